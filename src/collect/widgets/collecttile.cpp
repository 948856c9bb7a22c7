#include "collecttile.h"

#include "collecteventtext.h"
#include "elidedlabel.h"
#include "meterbar.h"
#include "portstatus.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 24;
constexpr int kStripeWidth = 5;

QStyle::StandardPixmap iconFor(PortStatus::Icon icon)
{
    switch (icon) {
    case PortStatus::Icon::Idle:
        return QStyle::SP_MediaStop;
    case PortStatus::Icon::Waiting:
        return QStyle::SP_BrowserReload;
    case PortStatus::Icon::Unavailable:
        return QStyle::SP_MessageBoxWarning;
    case PortStatus::Icon::Uploading:
        return QStyle::SP_ArrowDown;
    case PortStatus::Icon::Erasing:
        return QStyle::SP_TrashIcon;
    case PortStatus::Icon::Done:
        return QStyle::SP_DialogApplyButton;
    case PortStatus::Icon::Empty:
        return QStyle::SP_MessageBoxInformation;
    case PortStatus::Icon::Incomplete:
        return QStyle::SP_MessageBoxWarning;
    case PortStatus::Icon::Failed:
        return QStyle::SP_MessageBoxCritical;
    }
    return QStyle::SP_MediaStop;
}

// Dark enough to read as text on the window's light background.
QColor colourFor(PortStatus::Tone tone, const QPalette &palette)
{
    switch (tone) {
    case PortStatus::Tone::Neutral:
        return palette.color(QPalette::WindowText);
    case PortStatus::Tone::Busy:
        return QColor(0x1f, 0x4e, 0xa8);
    case PortStatus::Tone::Good:
        return QColor(0x1b, 0x7a, 0x2e);
    case PortStatus::Tone::Warning:
        return QColor(0xb3, 0x5c, 0x00);
    case PortStatus::Tone::Bad:
        return QColor(0xb0, 0x12, 0x12);
    }
    return palette.color(QPalette::WindowText);
}

QString counted(qint64 count, const QString &one, const QString &many)
{
    return groupedCount(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

QString todayText(const DayCounts &counts)
{
    if (!counts.failure.isEmpty())
        return QStringLiteral("Today: not known");
    if (!counts.day.isValid())
        return QStringLiteral("Today: counting...");
    QString text = QStringLiteral("Today: ")
                   + counted(counts.records, QStringLiteral("record"), QStringLiteral("records")) + QStringLiteral(", ")
                   + counted(counts.uploads, QStringLiteral("upload"), QStringLiteral("uploads"));
    if (counts.incompleteUploads > 0)
        text += QStringLiteral(" (%1 incomplete)").arg(groupedCount(counts.incompleteUploads));
    return text;
}

} // namespace

// Holds the sentence outside the tile's layout: a busy port's sentence changes several times a second,
// and each change would lay the whole tile out again for a line that stays one line high. The tile
// lays itself out again when the sentence may take another number of lines.
class SentenceHolder : public QWidget
{
public:
    SentenceHolder(QLabel *label, QWidget *parent)
        : QWidget(parent)
        , m_label(label)
    {
        label->setParent(this);
    }
    void followLabel()
    {
        QSizePolicy policy = m_label->sizePolicy();
        policy.setHeightForWidth(m_label->wordWrap());
        setSizePolicy(policy);
        updateGeometry();
    }
    QSize sizeHint() const override { return m_label->sizeHint(); }
    QSize minimumSizeHint() const override { return m_label->minimumSizeHint(); }
    bool hasHeightForWidth() const override { return m_label->wordWrap(); }
    int heightForWidth(int width) const override { return m_label->heightForWidth(width); }

protected:
    void resizeEvent(QResizeEvent *) override { m_label->setGeometry(rect()); }

private:
    QLabel *m_label;
};

CollectTile::CollectTile(const QString &label, const QString &device, bool removable, QWidget *parent)
    : QFrame(parent)
    , m_label(label)
{
    setObjectName(QStringLiteral("tile_") + label);
    setFrameShape(QFrame::StyledPanel);

    m_stripe = new QFrame(this);
    m_stripe->setObjectName(QStringLiteral("stripe"));
    m_stripe->setFixedWidth(kStripeWidth);
    m_stripe->setAutoFillBackground(true);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("lblIcon"));
    m_icon->setFixedSize(kIconSize, kIconSize);

    // A port added by device is named by its path, which can be longer than the tile is wide: it
    // is shortened in the middle, whole in its tool tip, and the counts beside it stay in view.
    const bool byDevice = label == device;
    QLabel *port = nullptr;
    if (byDevice) {
        auto *elided = new ElidedLabel(label, this);
        elided->setFullText(label, device);
        port = elided;
    } else {
        port = new QLabel(label, this);
        port->setToolTip(device);
    }
    port->setObjectName(QStringLiteral("lblPort"));
    QFont bold = port->font();
    bold.setBold(true);
    port->setFont(bold);
    auto *path = new ElidedLabel(byDevice ? QString() : device, this);
    path->setObjectName(QStringLiteral("lblDevice"));
    path->setVisible(!byDevice);

    m_sentence = new QLabel(this);
    m_sentence->setObjectName(QStringLiteral("lblSentence"));
    m_sentence->setWordWrap(true);
    m_sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sentenceHolder = new SentenceHolder(m_sentence, this);
    m_sentenceHolder->followLabel();

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setWordWrap(true);
    m_note->hide();

    m_bar = new MeterBar(this);
    m_bar->setObjectName(QStringLiteral("barUpload"));
    m_bar->hide();

    m_files = new ElidedLabel(QString(), this);
    m_files->setObjectName(QStringLiteral("lblFiles"));
    m_files->hide();
    m_today = new QLabel(this);
    m_today->setObjectName(QStringLiteral("lblToday"));
    m_today->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(port, byDevice ? 1 : 0);
    if (!byDevice)
        head->addWidget(path, 1);
    head->addWidget(m_today);
    if (removable) {
        m_remove = new QPushButton(QStringLiteral("Remove"), this);
        m_remove->setObjectName(QStringLiteral("cmdRemove"));
        m_remove->setToolTip(QStringLiteral("Take this port off the page"));
        connect(m_remove, &QPushButton::clicked, this, &CollectTile::removeRequested);
        head->addWidget(m_remove);
    }

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addLayout(head);
    lines->addWidget(m_sentenceHolder);
    lines->addWidget(m_note);
    lines->addWidget(m_bar);
    lines->addWidget(m_files);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 6, 4);
    row->addWidget(m_stripe);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addLayout(lines, 1);
}

void CollectTile::showStatus(const PortStatus &status, const QDate &today)
{
    // Every label and bar is set only when what it shows changes: each setting costs a layout and
    // a repaint, and with a screen reader on, a message to it as well.
    if (!m_shownTone || *m_shownTone != status.tone()) {
        m_shownTone = status.tone();
        const QColor colour = colourFor(status.tone(), palette());
        QPalette stripe = m_stripe->palette();
        stripe.setColor(QPalette::Window,
                        status.tone() == PortStatus::Tone::Neutral ? palette().color(QPalette::Mid) : colour);
        m_stripe->setPalette(stripe);
        QPalette text = m_sentence->palette();
        text.setColor(QPalette::WindowText, colour);
        m_sentence->setPalette(text);
        // The sentences of a busy port are short and change with every showing: as one line of
        // plain text they cost no text layout at each change. The others wrap and can be selected.
        const bool busy = status.tone() == PortStatus::Tone::Busy;
        m_sentence->setWordWrap(!busy);
        m_sentence->setTextInteractionFlags(busy ? Qt::NoTextInteraction : Qt::TextSelectableByMouse);
        m_sentenceHolder->followLabel();
    }
    if (!m_shownIcon || *m_shownIcon != status.icon()) {
        m_shownIcon = status.icon();
        m_icon->setPixmap(style()->standardIcon(iconFor(status.icon())).pixmap(kIconSize, kIconSize));
    }
    if (m_sentence->text() != status.sentence()) {
        m_sentence->setText(status.sentence());
        // One line while busy; a verdict can wrap onto more.
        if (status.tone() != PortStatus::Tone::Busy)
            m_sentenceHolder->followLabel();
    }

    const QString note = status.note();
    if (!m_shownNoteTone || *m_shownNoteTone != status.noteTone()) {
        m_shownNoteTone = status.noteTone();
        QPalette text = m_note->palette();
        text.setColor(QPalette::WindowText, colourFor(status.noteTone(), palette()));
        m_note->setPalette(text);
    }
    if (m_note->text() != note)
        m_note->setText(note);
    showIfChanged(m_note, !note.isEmpty());

    showIfChanged(m_bar, status.hasBar());
    if (status.hasBar()) {
        if (m_bar->maximum() != status.barMaximum())
            m_bar->setMaximum(status.barMaximum());
        if (m_bar->value() != status.barValue())
            m_bar->setValue(status.barValue());
    }

    const QStringList files = status.lastFiles();
    if (files != m_shownFiles) {
        m_shownFiles = files;
        QStringList names;
        for (const QString &file : files)
            names.append(file == QStringLiteral("-") ? file : QFileInfo(file).fileName());
        m_files->setFullText(names.isEmpty() ? QString() : QStringLiteral("Last: ") + names.join(QStringLiteral(", ")),
                             files.join(QLatin1Char('\n')));
        showIfChanged(m_files, !names.isEmpty());
    }
    const DayCounts counts = status.countsOn(today);
    const QString text = todayText(counts);
    if (m_today->text() != text)
        m_today->setText(text);
    // Why the database could not count them, for whoever looks.
    if (m_today->toolTip() != counts.failure)
        m_today->setToolTip(counts.failure);
}

void CollectTile::showIfChanged(QWidget *widget, bool shown)
{
    if (widget->isVisibleTo(this) != shown)
        widget->setVisible(shown);
}

void CollectTile::setRemoveEnabled(bool enabled)
{
    if (m_remove && m_remove->isEnabled() != enabled)
        m_remove->setEnabled(enabled);
}
