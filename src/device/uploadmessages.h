// What the upload page tells the user: the fixed texts and which one each outcome gets.
#pragma once

#include "devicemessage.h"
#include "transmitmessage.h"
#include "uploadconversion.h"
#include "uploadexchange.h"

#include <QString>

inline const QString kUploadTitle = QStringLiteral("Upload Data From Orvix");
// The same words the transmit page uses when its erase goes unanswered.
inline const QString &kUploadCommFailed = kEraseNoAnswer;
inline const QString kUploadNoAnswer = QStringLiteral("Communications failed to establish.   \r\n"
                                                      "Check physical connections and  \r\n"
                                                      "try again.");
inline const QString kChangePasswordTitle = QStringLiteral("Change Password");
inline const QString kChangePasswordCommFailed = QStringLiteral(" Communications failed to establish. \r\n"
                                                                "Check physical connections and\r\n"
                                                                "make sure reader is powered up.");
inline const QString kRealTimeClockTitle = QStringLiteral("Enable/Disable Real Time Clock");

inline const QString kUploadingRawData = QStringLiteral("Uploading Raw Data...");
inline const QString kConvertingData = QStringLiteral("Converting Data...");
inline const QString kRawSaveQuestion = QStringLiteral("Raw data has been uploded. Save to a file? (Y/N) ");
inline const QString kUploadOk = QStringLiteral("Upload OK ");
inline const QString kNoUploadReceived =
    QStringLiteral("The scanner answered the data request with no upload; nothing was received.\r\n"
                   "Do not erase the scanner; upload again.");

// After an upload that brought nothing; Received, LineLost and TooLong go on without a message here
// (see uploadNotice). A port that cannot be opened is named with the reason its errorString() gives.
DeviceMessage uploadMessage(UploadOutcome outcome, int portNumber, const QString &portError);

// After an upload that brought bytes: nothing when it is complete by its count or no upload at
// all; otherwise how much came, where it is kept (archivedName, the archive file's name; empty
// when it is not there) and not to erase the scanner. A lost line, or a stream beyond the byte
// limit, says so first.
DeviceMessage uploadNotice(UploadOutcome outcome, const UploadVerdict &verdict, qsizetype bytesReceived,
                           const QString &archivedName);

// What a raw upload that brought bytes ends with, after the save question: its notice when it has
// one; the bytes being no upload at all (a NAK, garbage) said as such; else "Upload OK ".
DeviceMessage rawUploadEnd(const DeviceMessage &notice, const UploadVerdict &verdict);

// An archive that could not be written, with the system's reason.
DeviceMessage archiveFailure(const QString &reason);
// A records database that did not take the upload, with the store's reason.
DeviceMessage recordsFailure(const QString &reason);
// A port that cannot be opened, for every device action of the upload page and its dialogs.
DeviceMessage portErrorMessage(int portNumber, const QString &portError);

// The device actions whose link check fails with a message of their own.
enum class LinkCheckFor {
    Upload,
    ChangePassword,
    RealTimeClock,
};
DeviceMessage linkCheckFailure(LinkCheckFor action);

// A conversion that ended before its first record: what was wrong and where, in one sentence,
// with the information icon and the application title.
DeviceMessage conversionFailure(const Conversion &conversion);
