// What the login dialog lets into its password box and what it makes of each login.
#pragma once

#include "loginexchange.h"

#include <QString>
#include <optional>

inline const QString kLoginErrorTitle = QStringLiteral("Login Error");
inline const QString kLoginCommFailed =
    QStringLiteral("Communications failed to establish. Check physical connections \r\n"
                   "and make sure your Orvix scanner is powered up.");
inline const QString kLoginRefused =
    QStringLiteral("Orvix Scanner faild to authenticate your password and is exiting ....");
inline const QString kLoginRefusedFinal =
    QStringLiteral("Orvix faild to authenticate your password \r\nand is exiting ....");

// What the dialog does after a login; every message is a warning titled "Login Error".
struct LoginVerdict
{
    enum class Clear {
        Keep,
        BeforeMessage,
        AfterMessage
    };

    QString message; // empty: nothing to show
    Clear clear = Clear::Keep;
    bool close = false;
};

class LoginSession
{
public:
    // Refusals the user may have before the dialog gives up.
    static constexpr int kRefusalsAllowed = 3;
    static constexpr int kBackspace = 8;
    static constexpr int kHighestPort = 16;

    // A typed character code (8 for Backspace) against the box's current length.
    // Refused keys are to be dropped with a beep.
    bool keyAccepted(int code, qsizetype boxLength);
    // A click in a full box lets exactly one more character in.
    void boxClicked(qsizetype boxLength);

    LoginVerdict judge(LoginOutcome outcome);

    // The COM number in the port box, or nothing when it holds no usable one.
    static std::optional<int> portNumberFrom(const QString &text);

    bool succeeded() const { return m_succeeded; }
    int refusals() const { return m_refusals; }

private:
    bool m_succeeded = false;
    int m_refusals = 0;
    bool m_oneMoreAllowed = false;
};
