/*
 * Holds the decisions behind the change-password dialog as functions without state. judgeBoxes
 * checks the typed text before anything is sent and refusal turns a failed check into a Verdict;
 * answered does the same for the scanner's reply. The dialog carries out the returned pause,
 * message and closing.
 */
#include "passwordchangeform.h"

#include "frames.h"

namespace passwordform {

namespace {

constexpr int kWrongCurrentWaitMs = 400;
constexpr int kNewDiffersWaitMs = 500;
constexpr int kRefusedWaitMs = 300;

DeviceMessage invalidPassword()
{
    return {kInvalidPassword, MsgIcon::Information, kAppTitle};
}

} // namespace

bool keyAccepted(int code, qsizetype boxLength)
{
    if (code == kBackspace)
        return true;
    return frames::isPasswordCharacter(code) && boxLength < frames::kPasswordLength;
}

bool currentMatches(const QByteArray &typed, const QByteArray &loginPassword)
{
    // Only the typed side is filled, so loginPassword must arrive already filled: a typed "abc"
    // matches "abc" with five blanks, not a bare "abc".
    return frames::filledPassword(typed) == loginPassword;
}

BoxesVerdict judgeBoxes(const QByteArray &current, const QByteArray &newPassword, const QByteArray &confirmation,
                        const QByteArray &loginPassword)
{
    // The first failing check decides, so a wrong current password wins over differing new ones
    // and gets the 400 ms pause instead of 500.
    if (!currentMatches(current, loginPassword))
        return BoxesVerdict::WrongCurrent;
    if (newPassword != confirmation)
        return BoxesVerdict::NewDiffers;
    // The confirmation needs no check of its own, being equal to the new password by now.
    if (!frames::isWholePassword(newPassword))
        return BoxesVerdict::NotAPassword;
    return BoxesVerdict::Ready;
}

Verdict refusal(BoxesVerdict verdict)
{
    switch (verdict) {
    case BoxesVerdict::Ready:
        break;
    case BoxesVerdict::WrongCurrent:
        return {kWrongCurrentWaitMs, invalidPassword(), Verdict::Dialog::StayCleared};
    case BoxesVerdict::NewDiffers:
    case BoxesVerdict::NotAPassword:
        return {kNewDiffersWaitMs, invalidPassword(), Verdict::Dialog::StayCleared};
    }
    return {};
}

Verdict answered(PasswordChangeOutcome outcome, int portNumber, const QString &portError)
{
    switch (outcome) {
    case PasswordChangeOutcome::Changed:
        // The one verdict that replaces the login password; later comparisons must use the new
        // one.
        return {0, {kPasswordChanged, MsgIcon::Information, kPasswordChangedTitle}, Verdict::Dialog::Close, true};
    case PasswordChangeOutcome::Refused:
        return {kRefusedWaitMs, invalidPassword(), Verdict::Dialog::StayCleared};
    case PasswordChangeOutcome::NoAnswer:
        return {0, {kChangePasswordCommFailed, MsgIcon::Information, kAppTitle}, Verdict::Dialog::Close};
    case PasswordChangeOutcome::OtherAnswer:
        break;
    case PasswordChangeOutcome::PortError:
        return {0, portErrorMessage(portNumber, portError), Verdict::Dialog::Close};
    }
    return {};
}

} // namespace passwordform
