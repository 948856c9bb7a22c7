// What the erase asks before it starts and tells when it is over.
#pragma once

#include "eraseexchange.h"
#include "transmitmessage.h"
#include "uploadmessages.h"

#include <QString>

inline const QString kEraseQuestion = QStringLiteral("All data in Orvix will be erased!!   \r\n"
                                                     "Are you sure? ");
// A capital "In" in the question, a small one in the answers.
inline const QString kEraseQuestionTitle = QStringLiteral("Erase Data In Orvix");
inline const QString &kEraseTitle = kEraseNoAnswerTitle;
inline const QString kErased = QStringLiteral(" No more data stored in reader. ");

// Empty text for an answer that is told nothing: anything but the ACK frame.
DeviceMessage eraseMessage(EraseOutcome outcome, int portNumber, const QString &portError);
