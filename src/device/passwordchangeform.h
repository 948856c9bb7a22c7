// The change-password dialog's rules: what its boxes take, when the typed passwords are refused,
// and what the dialog does with the scanner's answer.
#pragma once

#include "passwordchange.h"
#include "uploadmessages.h"

#include <QByteArray>
#include <QString>

inline const QString kInvalidPassword = QStringLiteral("Invalid password.  Try again. ");
inline const QString kPasswordChanged = QStringLiteral("Your password has been changed. ");
inline const QString kPasswordChangedTitle = QStringLiteral("Change  Password Confirmation");

namespace passwordform {

constexpr int kBackspace = 8;
// Before the refusal of a current password that differs, told as the focus enters the new box.
constexpr int kWrongCurrentOnFocusWaitMs = 300;

// A typed character code (8 for Backspace) against the box's current length: letters and digits
// up to 8 characters, Backspace always. Refused keys are dropped with a beep.
bool keyAccepted(int code, qsizetype boxLength);

// The current password box's text filled to 8 characters, against the login password; case counts.
bool currentMatches(const QByteArray &typed, const QByteArray &loginPassword);

enum class BoxesVerdict {
    Ready,        // the frame can go out
    WrongCurrent, // the current password differs from the login password
    NewDiffers,   // the new password and its confirmation differ; case counts
    NotAPassword, // the new password holds what no key could type (pasted)
};
BoxesVerdict judgeBoxes(const QByteArray &current, const QByteArray &newPassword, const QByteArray &confirmation,
                        const QByteArray &loginPassword);

// What the dialog does after an OK press: a pause, then a message, then the boxes or the dialog.
struct Verdict
{
    enum class Dialog {
        Close,       // closed before the message
        StayCleared, // stays open; all three boxes emptied and the focus in the current one
        StayAsItIs,  // stays open, untouched
    };

    int waitMs = 0;
    DeviceMessage message; // empty text: nothing to tell
    Dialog dialog = Dialog::StayAsItIs;
    // The login password becomes the new one, so that the rest of the run uses it.
    bool replacesLoginPassword = false;
};
Verdict refusal(BoxesVerdict verdict);
Verdict answered(PasswordChangeOutcome outcome, int portNumber, const QString &portError);

} // namespace passwordform
