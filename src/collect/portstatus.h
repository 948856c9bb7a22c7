// What one port's tile shows, worked out from the collection events of that port.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct CollectEvent;

class PortStatus
{
public:
    enum class Icon {
        Idle,        // not collecting
        Waiting,     // watching an empty cradle
        Unavailable, // the port cannot be opened now
        Uploading,
        Erasing,
        Done,
        Incomplete,
        Failed,
    };
    enum class Tone {
        Neutral,
        Busy,
        Good,
        Warning,
        Bad,
    };

    void apply(const CollectEvent &event);

    QString sentence() const { return m_sentence; }
    Icon icon() const { return m_icon; }
    Tone tone() const { return m_tone; }
    // The bar shows while uploading; a maximum of 0 is a bar that moves without a count.
    bool hasBar() const { return m_hasBar; }
    int barValue() const { return m_barValue; }
    int barMaximum() const { return m_barMaximum; }
    // The files of the last upload kept, archive copy excluded.
    QStringList lastFiles() const { return m_lastFiles; }
    // Uploads that came on the given day, and their records; none on another day.
    int uploadsOn(const QDate &day) const { return day == m_countDay ? m_uploads : 0; }
    qint64 recordsOn(const QDate &day) const { return day == m_countDay ? m_records : 0; }

private:
    void show(Icon icon, Tone tone, const QString &sentence);
    void showBar(int value, int maximum);
    void finish(const CollectEvent &event);
    void count(const CollectEvent &event);

    QString m_sentence = QStringLiteral("Not collecting");
    Icon m_icon = Icon::Idle;
    Tone m_tone = Tone::Neutral;
    bool m_hasBar = false;
    int m_barValue = 0;
    int m_barMaximum = 0;
    QStringList m_lastFiles;
    QDate m_countDay;
    int m_uploads = 0;
    qint64 m_records = 0;
};
