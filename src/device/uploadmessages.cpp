#include "uploadmessages.h"

namespace {

QString portFailure(int portNumber, const QString &why)
{
    if (why.isEmpty())
        return QStringLiteral("COM%1 could not be opened.").arg(portNumber);
    return QStringLiteral("COM%1 could not be opened: %2.").arg(portNumber).arg(why);
}

QString lineLost(qsizetype bytes)
{
    return QStringLiteral("The connection to the scanner was lost during the upload; %1 bytes were received.")
        .arg(bytes);
}

} // namespace

DeviceMessage uploadMessage(UploadOutcome outcome, qsizetype bytesReceived, int portNumber, const QString &portError)
{
    switch (outcome) {
    case UploadOutcome::Received:
        break;
    case UploadOutcome::NoLink:
        return linkCheckFailure(LinkCheckFor::Upload);
    case UploadOutcome::NoFirstByte:
        return {kUploadNoAnswer, MsgIcon::Information, kUploadTitle};
    case UploadOutcome::LineLost:
        return {lineLost(bytesReceived), MsgIcon::Information, kUploadTitle};
    case UploadOutcome::PortError:
        return portErrorMessage(portNumber, portError);
    }
    return {};
}

DeviceMessage portErrorMessage(int portNumber, const QString &portError)
{
    return {portFailure(portNumber, portError), MsgIcon::Information, kAppTitle};
}

DeviceMessage linkCheckFailure(LinkCheckFor action)
{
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
