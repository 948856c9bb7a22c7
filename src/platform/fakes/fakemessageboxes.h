// Message boxes for tests: every call recorded, answers from a script.
#pragma once

#include "messageboxes.h"

#include <QList>
#include <functional>

struct ShownMessage
{
    QString text;
    MsgButtons buttons;
    MsgIcon icon;
    QString title;

    bool operator==(const ShownMessage &) const = default;
};

class FakeMessageBoxes : public MessageBoxes
{
public:
    // Unscripted questions get the cautious answer: Cancel, or No for Yes/No.
    MsgAnswer show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title) override;
    void beep() override { ++beeps; }

    QList<MsgAnswer> answers;
    QList<ShownMessage> shown;
    int beeps = 0;
    // Runs inside every show(), after it is recorded.
    std::function<void(const ShownMessage &)> onShow;
};
