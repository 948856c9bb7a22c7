// MessageBoxes shown as real QMessageBox dialogs.
#pragma once

#include "messageboxes.h"

class QtMessageBoxes : public MessageBoxes
{
public:
    MsgAnswer show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title) override;
    void beep() override;
};
