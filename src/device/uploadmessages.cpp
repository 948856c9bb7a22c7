/*
 * Builds the boxes shown around an upload, a link check, a port failure and a conversion. An empty
 * DeviceMessage means there is nothing to tell, and callers can test its text for that.
 * uploadMessage covers outcomes that brought no stream, while uploadNotice covers streams that
 * were cut off, too long or incomplete; rawUploadEnd then picks the closing box from that notice
 * and the verdict.
 */
#include "uploadmessages.h"

namespace {

QString portFailure(int portNumber, const QString &why)
{
    // Without a reason the sentence ends early, so no colon is left dangling.
    if (why.isEmpty())
        return QStringLiteral("COM%1 could not be opened.").arg(portNumber);
    // The reason goes in last, so a percent mark inside it is not taken for a placeholder.
    return QStringLiteral("COM%1 could not be opened: %2.").arg(portNumber).arg(why);
}

QString lineLost(qsizetype bytes)
{
    return QStringLiteral("The connection to the scanner was lost during the upload; %1 bytes were received.")
        .arg(bytes);
}

// What follows the first line of an incomplete upload's notice.
QString incompleteTail(const QString &archivedName)
{
    // Stays empty without an archive name, so the notice claims a kept copy only when there is
    // one; the advice follows either way.
    QString tail;
    if (!archivedName.isEmpty())
        tail += QStringLiteral("\r\nWhat came is kept in the archive as %1.").arg(archivedName);
    return tail + QStringLiteral("\r\nDo not erase the scanner; upload again.");
}

} // namespace

DeviceMessage uploadNotice(UploadOutcome outcome, const UploadVerdict &verdict, qsizetype bytesReceived,
                           const QString &archivedName)
{
    QString first;
    // The outcome is tested before the verdict: a lost line or an overlong stream gets its own
    // first line whatever the record count says.
    if (outcome == UploadOutcome::LineLost)
        first = lineLost(bytesReceived);
    else if (outcome == UploadOutcome::TooLong)
        first = QStringLiteral("Not an upload: more than %1 bytes came.").arg(bytesReceived);
    else if (verdict.completeness == Completeness::Incomplete)
        first = QStringLiteral("The upload is incomplete: %1 of %2 records arrived.")
                    .arg(verdict.terminators)
                    .arg(verdict.headerCount);
    else
        return {};
    return {first + incompleteTail(archivedName), MsgIcon::Information, kUploadTitle};
}

DeviceMessage rawUploadEnd(const DeviceMessage &notice, const UploadVerdict &verdict)
{
    // A notice outranks both closings below, so an incomplete upload is never reported as O.K.
    if (!notice.text.isEmpty())
        return notice;
    if (!verdict.isUpload())
        return {kNoUploadReceived, MsgIcon::Information, kUploadTitle};
    return {kUploadOk, MsgIcon::None, kAppTitle};
}

namespace {

// "The upload could not be kept in WHERE: REASON." and the advice, as one box.
DeviceMessage notKeptIn(const QString &where, const QString &reason)
{
    // The reason is a phrase of the system's; the sentence ends after it.
    const QString sentence = reason.endsWith(u'.') ? reason : reason + u'.';
    // Both values go in with one arg call, so a "%1" within the system's reason stays as it is.
    return {QStringLiteral("The upload could not be kept in %1: %2\r\nSave it before you erase the scanner.")
                .arg(where, sentence),
            MsgIcon::Information, kUploadTitle};
}

} // namespace

DeviceMessage archiveFailure(const QString &reason)
{
    return notKeptIn(QStringLiteral("the archive"), reason);
}

DeviceMessage recordsFailure(const QString &reason)
{
    return notKeptIn(QStringLiteral("the records database"), reason);
}

DeviceMessage uploadMessage(UploadOutcome outcome, int portNumber, const QString &portError)
{
    // The three outcomes that carry a stream give an empty message here; uploadNotice speaks for
    // them.
    switch (outcome) {
    case UploadOutcome::Received:
    case UploadOutcome::LineLost:
    case UploadOutcome::TooLong:
        break;
    case UploadOutcome::NoLink:
        return linkCheckFailure(LinkCheckFor::Upload);
    case UploadOutcome::NoFirstByte:
        return {kUploadNoAnswer, MsgIcon::Information, kUploadTitle};
    case UploadOutcome::PortError:
        return portErrorMessage(portNumber, portError);
    }
    return {};
}

DeviceMessage portErrorMessage(int portNumber, const QString &portError)
{
    // Shared by uploads and password changes, hence the application's title rather than that of
    // one action.
    return {portFailure(portNumber, portError), MsgIcon::Information, kAppTitle};
}

DeviceMessage linkCheckFailure(LinkCheckFor action)
{
    // Upload leaves the switch for the last return, which differs from the clock's only in its
    // title.
    switch (action) {
    case LinkCheckFor::Upload:
        break;
    case LinkCheckFor::ChangePassword:
        return {kChangePasswordCommFailed, MsgIcon::Information, kChangePasswordTitle};
    case LinkCheckFor::RealTimeClock:
        return {kUploadCommFailed, MsgIcon::Information, kRealTimeClockTitle};
    }
    return {kUploadCommFailed, MsgIcon::Information, kUploadTitle};
}

DeviceMessage conversionFailure(const Conversion &conversion)
{
    QString text;
    // Each failure text holds one %1, filled after the switch: an errorAt of 12 ends in "(byte
    // 12).". Converted returns at once, as it has no text to fill.
    switch (conversion.outcome) {
    case ConversionOutcome::Converted:
        return {};
    case ConversionOutcome::HeaderCut:
        text = QStringLiteral("The record count in the header is incomplete (byte %1).");
        break;
    case ConversionOutcome::BadFirstTimestamp:
        text = QStringLiteral("The data does not start with a valid timestamp (byte %1).");
        break;
    case ConversionOutcome::FirstTimestampCut:
        text = QStringLiteral("The data ends inside its first timestamp (byte %1).");
        break;
    case ConversionOutcome::EmptyFirstRecord:
        text = QStringLiteral("The first record is empty (byte %1).");
        break;
    }
    return {text.arg(conversion.errorAt), MsgIcon::Information, kAppTitle};
}
