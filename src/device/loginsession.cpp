/*
 * Decides which keystrokes the password box takes and turns each login outcome into a message, a
 * clearing rule and whether to close. The refusal count and the one-character allowance last as
 * long as the object, so one session must serve all tries of a dialog.
 */
#include "loginsession.h"

#include "frames.h"

bool LoginSession::keyAccepted(int code, qsizetype boxLength)
{
    if (code == kBackspace)
        return true;
    if (!frames::isPasswordCharacter(code))
        return false;
    if (boxLength < frames::kPasswordLength)
        return true;
    // A full box takes a character only on the allowance from a click, which is spent here.
    if (!m_oneMoreAllowed)
        return false;
    m_oneMoreAllowed = false;
    return true;
}

void LoginSession::boxClicked(qsizetype boxLength)
{
    if (boxLength > frames::kPasswordLength - 1)
        m_oneMoreAllowed = true;
}

LoginVerdict LoginSession::judge(LoginOutcome outcome)
{
    using Clear = LoginVerdict::Clear;
    switch (outcome) {
    case LoginOutcome::Accepted:
        m_succeeded = true;
        return {{}, Clear::Keep, true};
    case LoginOutcome::Refused:
        ++m_refusals;
        // Counted before the comparison: refusals 1 to 3 keep the dialog open, the fourth closes
        // it.
        if (m_refusals <= kRefusalsAllowed)
            return {kLoginRefused, Clear::BeforeMessage, false};
        return {kLoginRefusedFinal, Clear::Keep, true};
    case LoginOutcome::NoAnswer:
    case LoginOutcome::OtherAnswer:
        return {kLoginCommFailed, Clear::AfterMessage, false};
    case LoginOutcome::PortError:
        break;
    }
    // The password was never judged, so the user keeps what was typed.
    return {kLoginCommFailed, Clear::Keep, false};
}

std::optional<int> LoginSession::portNumberFrom(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // Empty or non-numeric text leaves ok false. " 3 " gives 3; "COM3", 0 and 17 give nothing.
    if (!ok || number < 1 || number > kHighestPort)
        return std::nullopt;
    return number;
}
