/*
 * Keeps one date in m_date and treats the box's text as a view of it. Typing goes through typed(),
 * which parses the text and updates m_date but leaves the text alone; setDate(), which the
 * calendar uses too, updates m_date and rewrites the text through showDate(). Either way
 * dateChanged goes out only when the date differs from the one held. Text that is no whole date
 * lasts only until editing finishes or the focus leaves.
 */
#include "datebox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>

namespace {

const QString kShownFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

QIcon DateBox::dropDownArrow() const
{
    // The arrow a drop-down box has, in the style's own drawing.
    const int side = fontMetrics().height();
    // The pixmap is sized in device pixels and then told its ratio, so the painting below is in
    // logical ones: a font height of 16 at ratio 2 gives 32 by 32 pixels, with the arrow in the 8
    // by 8 square at (4, 4).
    QPixmap arrow(side * devicePixelRatio(), side * devicePixelRatio());
    arrow.setDevicePixelRatio(devicePixelRatio());
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(0, 0, side, side).adjusted(side / 4, side / 4, -side / 4, -side / 4);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
    return QIcon(arrow);
}

std::optional<QDate> dateFromText(const QString &text)
{
    // Only the dashes allow a month or day of one digit: "2026-6-1" matches here, while "202661"
    // matches neither pattern.
    static const QRegularExpression written(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match = written.match(trimmed);
    if (!match.hasMatch())
        match = digits.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    // Both patterns number their groups alike, so one line reads either match. A day such as
    // 2026-02-30 matches but gives an invalid QDate, hence the test after it.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

DateBox::DateBox(const QDate &date, QWidget *parent)
    : QLineEdit(parent)
    , m_date(date)
{
    setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    setToolTip(QStringLiteral("A date: 2026-06-01 or 20260601"));
    // Wide enough for the date and the calendar's button, not for a line of text.
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 3 * fontMetrics().height());
    QAction *calendar = addAction(dropDownArrow(), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Pick the date from a calendar"));
    connect(calendar, &QAction::triggered, this, &DateBox::pickFromCalendar);
    // textEdited comes from the user's edits and not from setText(), so showDate() never leads
    // back into typed().
    connect(this, &QLineEdit::textEdited, this, &DateBox::typed);
    connect(this, &QLineEdit::editingFinished, this, &DateBox::showDate);
    showDate();
}

void DateBox::setDate(const QDate &date)
{
    // Compared before m_date is overwritten. The text is rewritten even for the same date, which
    // clears half-typed text, and before the signal, so that listeners find text and date in
    // agreement.
    const bool changed = date != m_date;
    m_date = date;
    showDate();
    if (changed)
        emit dateChanged(m_date);
}

void DateBox::typed(const QString &text)
{
    // Taken as soon as it is a whole date; half a date waits for the rest.
    const std::optional<QDate> date = dateFromText(text);
    // The text stays as typed, so the cursor does not jump. On the way to "2026-1-12" the text
    // "2026-1-1" is a whole date already, so dateChanged goes out for the 1st and then for the
    // 12th.
    if (date && *date != m_date) {
        m_date = *date;
        emit dateChanged(m_date);
    }
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    // What is left half typed, or is no date, goes back to the date the box holds.
    showDate();
    QLineEdit::focusOutEvent(event);
}

void DateBox::showDate()
{
    const QString shown = m_date.toString(kShownFormat);
    // setText() moves the cursor to the end and drops the undo history, so it is left out when the
    // text is right already.
    if (text() != shown)
        setText(shown);
}

void DateBox::pickFromCalendar()
{
    // Made at the first use and kept for the next; the box owns it as its parent. As a popup it is
    // a window of its own, which is why it is placed in global coordinates below.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &date) {
            m_calendar->hide();
            setDate(date);
        });
    }
    m_calendar->setSelectedDate(m_date);
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}
