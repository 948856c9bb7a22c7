// The start-up sequence: factory defaults, the run's first state, the login, then the main window or the end.
#pragma once

#include <QString>
#include <functional>

struct AppState;
class MessageBoxes;

inline const QString kCannotOpenDefaults = QStringLiteral("Cannot open file 'Default.mag', Program terminate ! ");

enum class StartupOutcome {
    ShowMainWindow,
    End,    // the login was cancelled: exit status 0
    Failed, // no factory defaults, or the scanner refused the password for good: exit status 1
};

// How the login dialog closed; whether it let the user in is in state.loginSucceeded.
enum class LoginEnd {
    Closed,
    RefusedForGood, // the last refusal the dialog allows
};

// Shows the login dialog modally; leaves state.loginSucceeded behind.
using LoginStep = std::function<LoginEnd(AppState &state)>;

// The program's exit status when start-up ends it.
inline int startupExitStatus(StartupOutcome outcome)
{
    return outcome == StartupOutcome::Failed ? 1 : 0;
}

// Without readable factory defaults the run ends after one message, before the login.
StartupOutcome startUp(AppState &state, MessageBoxes &boxes, const QString &programFolder, const LoginStep &login);
