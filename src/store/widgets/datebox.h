// A date typed as 2026-06-01 or 20260601, or picked from a calendar.
#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;

// "2026-06-01", "20260601" and "2026-6-1": the date; anything else, or no such day, nothing.
std::optional<QDate> dateFromText(const QString &text);

class DateBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateBox(const QDate &date, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate &date);

signals:
    // A new date was typed whole, picked, or set.
    void dateChanged(const QDate &date);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void typed(const QString &text);
    void showDate();
    void pickFromCalendar();
    QIcon dropDownArrow() const;

    QDate m_date;
    QCalendarWidget *m_calendar = nullptr;
};
