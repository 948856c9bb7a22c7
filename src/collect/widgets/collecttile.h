// One port's tile on the Collection page: icon, colour and sentence, what the port does under a
// verdict, the bar, the last files and today's counts.
#pragma once

#include "portstatus.h"

#include <QFrame>
#include <optional>

class ElidedLabel;
class SentenceHolder;
class QLabel;
class MeterBar;
class QPushButton;

class CollectTile : public QFrame
{
    Q_OBJECT

public:
    // removable: a port added by device, which the tile offers to take off the page.
    CollectTile(const QString &label, const QString &device, bool removable, QWidget *parent = nullptr);

    void showStatus(const PortStatus &status, const QDate &today);
    void setRemoveEnabled(bool enabled);

    QString label() const { return m_label; }

signals:
    void removeRequested();

private:
    void showIfChanged(QWidget *widget, bool shown);

    QString m_label;
    QFrame *m_stripe = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_sentence = nullptr;
    SentenceHolder *m_sentenceHolder = nullptr;
    QLabel *m_note = nullptr;
    MeterBar *m_bar = nullptr;
    ElidedLabel *m_files = nullptr;
    QLabel *m_today = nullptr;
    QPushButton *m_remove = nullptr;
    std::optional<PortStatus::Tone> m_shownTone;
    std::optional<PortStatus::Icon> m_shownIcon;
    std::optional<PortStatus::Tone> m_shownNoteTone;
    QStringList m_shownFiles;
};
