// What one port's tile shows, worked out from the collection events of that port.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct CollectEvent;

// What the records database counts of a port's scanners on one day.
struct DayCounts
{
    QDate day; // invalid: not read yet
    qint64 records = 0;
    qint64 uploads = 0;
    qint64 incompleteUploads = 0; // among uploads
    QString failure;              // why they could not be read; empty when they were
};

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
        Empty,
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
    // The user stopped the collection: what the stop cuts short is told as stopped, not failed.
    void stopAsked();
    // A run starts.
    void started();

    // The tile's line: while a scanner is in hand, what happens to it; after that the verdict on
    // its upload, kept until the port's next upload; before any, what the port does.
    QString sentence() const { return m_sentence; }
    Icon icon() const { return m_icon; }
    Tone tone() const { return m_tone; }
    // What the port does now, under a verdict that the sentence keeps; empty when the sentence says it.
    QString note() const { return m_verdictShown ? m_now : QString(); }
    Tone noteTone() const { return m_nowTone; }
    // The bar shows while uploading; a maximum of 0 is a bar that moves without a count.
    bool hasBar() const { return m_hasBar; }
    int barValue() const { return m_barValue; }
    int barMaximum() const { return m_barMaximum; }
    // The files of the last upload kept, archive copy excluded.
    QStringList lastFiles() const { return m_lastFiles; }
    // The counts read last, as the tile shows them on day: none of a day before it.
    void setCounts(const DayCounts &counts) { m_counts = counts; }
    DayCounts countsOn(const QDate &day) const;

private:
    // The scanner in hand: uploading, trying again, erasing.
    void busy(Icon icon, const QString &sentence);
    // What the port does with no scanner in hand; a verdict shown stays, with this under it.
    void now(Icon icon, Tone tone, const QString &what);
    void verdict(Icon icon, Tone tone, const QString &sentence);
    void showBar(int value, int maximum);
    void finish(const CollectEvent &event);

    QString m_sentence = QStringLiteral("Not collecting");
    Icon m_icon = Icon::Idle;
    Tone m_tone = Tone::Neutral;
    bool m_verdictShown = false;
    QString m_now;
    Tone m_nowTone = Tone::Neutral;
    bool m_hasBar = false;
    int m_barValue = 0;
    int m_barMaximum = 0;
    bool m_stopAsked = false;
    // Why the scanner in hand went wrong, as the collection said it on the way.
    QString m_problem;
    QStringList m_lastFiles;
    DayCounts m_counts;
};
