#include "elidedlabel.h"

#include <QResizeEvent>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_fullText(text)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(text);
    elide();
}

void ElidedLabel::setFullText(const QString &text, const QString &toolTip)
{
    const QString tip = toolTip.isEmpty() ? text : toolTip;
    // Set again unchanged, a label would still tell a screen reader of a change.
    if (text == m_fullText && tip == this->toolTip())
        return;
    m_fullText = text;
    setToolTip(tip);
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, qMax(width(), 1));
    if (shown != text())
        setText(shown);
}
