// Asking and telling the user through fixed message boxes.
#pragma once

#include <QString>

enum class MsgButtons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class MsgIcon {
    None,
    Error,
    Warning,
    Information
};
enum class MsgAnswer {
    Ok,
    Cancel,
    Yes,
    No
};

// The title of every message box that names none.
inline const QString kAppTitle = QStringLiteral("Orvix850");

class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;

    virtual MsgAnswer show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title) = 0;
    virtual void beep() = 0;
};
