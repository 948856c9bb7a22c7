#include "hexboxfilter.h"

#include "hexdigits.h"
#include "messageboxes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

HexBoxFilter::HexBoxFilter(QLineEdit *box, MessageBoxes &boxes, std::function<void()> passed)
    : QObject(box)
    , m_box(box)
    , m_boxes(boxes)
    , m_passed(std::move(passed))
{
    box->installEventFilter(this);
}

bool HexBoxFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress && !m_forwarding)
        return typed(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

// True when the key is dealt with here and must not reach the box as it came.
bool HexBoxFilter::typed(QKeyEvent *key)
{
    // Keys that type no character (arrows, Delete) and the focus keys are not the filter's business.
    const QString text = key->text();
    if (text.isEmpty() || text == QChar(0x7F) || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;

    QString arriving;
    for (const QChar c : text) {
        const QChar upper = barcode::typedHexKey(c);
        if (barcode::hexKeyRejected(upper)) {
            m_boxes.show(barcode::kFormatErrorText, MsgButtons::Ok, MsgIcon::Information, barcode::kFormatErrorTitle);
            m_box->setFocus();
            return true;
        }
        arriving += upper;
    }
    if (m_passed)
        m_passed();
    if (arriving == text)
        return false;
    QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), arriving, key->isAutoRepeat(), key->count());
    m_forwarding = true;
    QCoreApplication::sendEvent(m_box, &upper);
    m_forwarding = false;
    return true;
}
