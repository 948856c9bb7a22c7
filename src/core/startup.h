// The start-up sequence: factory defaults, the run's first state, the login, then the main window or the end.
#pragma once

#include <QString>
#include <functional>

struct AppState;
class MessageBoxes;

inline const QString kCannotOpenDefaults = QStringLiteral("Cannot open file 'Default.mag', Program terminate ! ");

enum class StartupOutcome {
    ShowMainWindow,
    End
};

// Shows the login dialog modally; leaves state.loginSucceeded behind.
using LoginStep = std::function<void(AppState &state)>;

// Without readable factory defaults the run ends after one message, before the login.
StartupOutcome startUp(AppState &state, MessageBoxes &boxes, const QString &programFolder, const LoginStep &login);
