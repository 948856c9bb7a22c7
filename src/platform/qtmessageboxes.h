// MessageBoxes shown as real QMessageBox dialogs.
#pragma once

#include "messageboxes.h"

class QFontMetrics;

class QtMessageBoxes : public MessageBoxes
{
public:
    MsgAnswer show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title) override;
    void beep() override;

    // What the title bar needs for the title with the bar's icon and buttons beside it; no box is
    // narrower, so that its title is never cut.
    static int titleBarWidth(const QFontMetrics &metrics, const QString &title);
};
