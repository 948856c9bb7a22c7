/*
 * Records the box, runs the hook and only then picks the answer, so onShow can still script it.
 */
#include "fakemessageboxes.h"

MsgAnswer FakeMessageBoxes::show(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title)
{
    shown.append({text, buttons, icon, title});
    if (onShow)
        onShow(shown.last());
    // An Ok box uses up no scripted answer.
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (!answers.isEmpty())
        return answers.takeFirst();
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
}
