// What the user is asked before a transmission and told after it.
#pragma once

#include "messageboxes.h"
#include "transmitexchange.h"

#include <QString>

// Has to be asked before the run starts, because the erase frame is the first thing sent.
inline const QString kTransmitQuestion = QStringLiteral("All data store in scanner will be erased. Are you sure ? ");
inline const QString kTransmitQuestionTitle = QStringLiteral("New");

inline const QString kTransmitOk = QStringLiteral("Transmit O.K. ");
inline const QString kTransmitOkTitle = QStringLiteral("Transmit Setting to Orvix Scanner");
// For an erase frame that got fewer than five bytes back within its 10 s.
inline const QString kEraseNoAnswer = QStringLiteral("Communications failed to establish.   \r\n"
                                                     "Check physical connections and  \r\n"
                                                     "make sure reader is powered up.");
inline const QString kEraseNoAnswerTitle = QStringLiteral("Erase Data in Orvix");
// Shared by an answer that is not ACK and a line that failed after opening.
inline const QString kTransmitCommError = QStringLiteral("Communication Error ! (2)");
// For the 6 s wait after the settings frame, when the erase has already been answered.
inline const QString kTransmitTimeOut = QStringLiteral("Device time out !(2) ");
inline const QString kTransmitErrorTitle = QStringLiteral("Transmit");

// Every outcome ends in one box with an OK button.
struct TransmitMessage
{
    QString text;
    // None for success, Information for a missing erase answer, Error for the rest.
    MsgIcon icon;
    QString title;
};

TransmitMessage transmitMessage(TransmitOutcome outcome);
