/*
 * Runs a page that starts and stops a collection over the listed ports and shows what becomes of
 * each. Preferences fill the controls and name the added devices, from which rebuildTiles makes
 * the tiles. Collection events come in through m_listener, update the port's status and tile, and
 * add a line to the event list. The end of an upload also asks the store worker for today's
 * counts, which arrive later and go into the same status. Statuses are keyed by port label and
 * kept apart from the tiles, so a rebuilt tile starts from what its port last showed.
 */
#include "frmcollect.h"

#include "appstate.h"
#include "clock.h"
#include "collecteventtext.h"
#include "collecttile.h"
#include "filedialogs.h"
#include "linehold.h"
#include "messageboxes.h"
#include "portlisting.h"
#include "recordstore.h"
#include "seams.h"
#include "storeworker.h"
#include "timefilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kEraseCaption = QStringLiteral("Erase each scanner after a safe upload");
const QString kTitle = QStringLiteral("Collection");
// A run of days at 16 cradles stays a list, not a heap.
constexpr int kMostEventLines = 2000;

} // namespace

frmCollect::frmCollect(AppState &state, const Seams &seams, std::unique_ptr<Collector> collector,
                       std::shared_ptr<StoreWorker> worker, QWidget *parent)
    : SettingPage(state, seams, parent)
    , m_collector(std::move(collector))
    , m_worker(std::move(worker))
    , m_listener(this, [this](const CollectEvent &event) { showCollectEvent(event); })
{
    setObjectName(QStringLiteral("frmCollect"));
    // The order matters: loadPreferences writes into the controls, and rebuildTiles reads the
    // added devices from the loaded preferences.
    buildControls();
    loadPreferences();
    refreshDevices();
    rebuildTiles();
    showRunning();
}

frmCollect::~frmCollect()
{
    // The collector reports to m_listener, a member of this page, so a running collection is
    // stopped before the members are destroyed.
    if (m_collector && m_collector->running())
        m_collector->stop();
}

void frmCollect::buildControls()
{
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_start->setObjectName(QStringLiteral("cmdStart"));
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    m_erase = new QCheckBox(kEraseCaption, this);
    m_erase->setObjectName(QStringLiteral("chkErase"));

    auto *folderLabel = new QLabel(QStringLiteral("Output folder:"), this);
    m_outDir = new QLineEdit(this);
    m_outDir->setObjectName(QStringLiteral("txtOutDir"));
    folderLabel->setBuddy(m_outDir);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("cmdBrowse"));
    m_browse->setToolTip(QStringLiteral("Choose the output folder"));
    m_browse->setFixedWidth(m_browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);

    m_text = new QCheckBox(QStringLiteral("Also write text"), this);
    m_text->setObjectName(QStringLiteral("chkText"));
    m_csv = new QCheckBox(QStringLiteral("Also write CSV"), this);
    m_csv->setObjectName(QStringLiteral("chkCsv"));
    auto *intervalLabel = new QLabel(QStringLiteral("Interval:"), this);
    m_interval = new QDoubleSpinBox(this);
    m_interval->setObjectName(QStringLiteral("spnInterval"));
    // The spin box clamps to this range, so a stored interval outside it is shown as the nearest
    // bound.
    m_interval->setRange(kShortestIntervalSeconds, kLongestIntervalSeconds);
    m_interval->setDecimals(1);
    m_interval->setSingleStep(0.5);
    m_interval->setSuffix(QStringLiteral(" s"));
    m_interval->setToolTip(QStringLiteral("Time between two looks for a scanner in the cradle"));
    intervalLabel->setBuddy(m_interval);

    auto *deviceLabel = new QLabel(QStringLiteral("Add port:"), this);
    m_device = new QComboBox(this);
    m_device->setObjectName(QStringLiteral("cboDevice"));
    m_device->setEditable(true);
    // Pressing Enter in the box must not add the typed text to its list; a device is taken on
    // through addPort.
    m_device->setInsertPolicy(QComboBox::NoInsert);
    m_device->setToolTip(QStringLiteral("A serial device of this computer, or the path of one"));
    deviceLabel->setBuddy(m_device);
    m_addPort = new QPushButton(QStringLiteral("Add"), this);
    m_addPort->setObjectName(QStringLiteral("cmdAddPort"));

    // Made without a parent because the scroll area takes ownership in setWidget below.
    m_tileArea = new QWidget;
    m_tileArea->setObjectName(QStringLiteral("tiles"));
    m_tileLayout = new QVBoxLayout(m_tileArea);
    m_tileLayout->setContentsMargins(0, 0, 0, 0);
    m_tileLayout->setSpacing(3);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrTiles"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_tileArea);

    auto *eventsLabel = new QLabel(QStringLiteral("Events:"), this);
    m_events = new QListWidget(this);
    m_events->setObjectName(QStringLiteral("lstEvents"));
    m_events->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Long lines wrap rather than hide their end.
    m_events->setWordWrap(true);
    // Lays the items out again when the list is resized, so wrapped lines fit the new width.
    m_events->setResizeMode(QListView::Adjust);
    m_events->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_copy = new QPushButton(QStringLiteral("Copy"), this);
    m_copy->setObjectName(QStringLiteral("cmdCopy"));
    m_copy->setToolTip(QStringLiteral("Copy the selected events, or all of them"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addSpacing(8);
    buttons->addWidget(m_erase);
    buttons->addStretch();

    auto *folder = new QHBoxLayout;
    folder->addWidget(folderLabel);
    folder->addWidget(m_outDir, 1);
    folder->addWidget(m_browse);

    auto *options = new QHBoxLayout;
    options->addWidget(m_text);
    options->addWidget(m_csv);
    options->addStretch();
    options->addWidget(intervalLabel);
    options->addWidget(m_interval);

    auto *device = new QHBoxLayout;
    device->addWidget(deviceLabel);
    device->addWidget(m_device, 1);
    device->addWidget(m_addPort);

    auto *eventsHead = new QHBoxLayout;
    eventsHead->addWidget(eventsLabel);
    eventsHead->addStretch();
    eventsHead->addWidget(ownWindowButton());
    eventsHead->addWidget(m_copy);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->setSpacing(4);
    page->addLayout(buttons);
    page->addLayout(folder);
    page->addLayout(options);
    page->addLayout(device);
    page->addWidget(scroll, 2);
    page->addLayout(eventsHead);
    page->addWidget(m_events, 1);

    connect(m_start, &QPushButton::clicked, this, &frmCollect::startPressed);
    connect(m_stop, &QPushButton::clicked, this, &frmCollect::stopPressed);
    connect(m_browse, &QPushButton::clicked, this, &frmCollect::chooseFolder);
    connect(m_addPort, &QPushButton::clicked, this, &frmCollect::addPort);
    connect(m_copy, &QPushButton::clicked, this, &frmCollect::copyEvents);
    // toggled is also emitted when code changes a box, which is why loadPreferences blocks these
    // three. The folder and interval use editingFinished instead, so a half-typed value is not
    // stored at each key.
    connect(m_erase, &QCheckBox::toggled, this, &frmCollect::remember);
    connect(m_text, &QCheckBox::toggled, this, &frmCollect::remember);
    connect(m_csv, &QCheckBox::toggled, this, &frmCollect::remember);
    connect(m_outDir, &QLineEdit::editingFinished, this, &frmCollect::remember);
    connect(m_interval, &QDoubleSpinBox::editingFinished, this, &frmCollect::remember);
}

void frmCollect::loadPreferences()
{
    m_preferences = CollectPreferences::load(m_seams.store);
    // Set before the controls' signals would store them half-loaded.
    const QSignalBlocker blockErase(m_erase), blockText(m_text), blockCsv(m_csv);
    m_erase->setChecked(m_preferences.eraseAfter);
    m_text->setChecked(m_preferences.alsoText);
    m_csv->setChecked(m_preferences.alsoCsv);
    // Neither setText nor setValue emits editingFinished, so these two controls need no signal
    // blocker.
    m_outDir->setText(m_preferences.outDir);
    m_interval->setValue(m_preferences.intervalSeconds);
}

void frmCollect::remember()
{
    // Copies the controls over the preferences and saves them all, so the controls must be filled
    // before this runs. The added devices have no control here: addPort and removePort change them
    // in m_preferences first.
    m_preferences.eraseAfter = m_erase->isChecked();
    m_preferences.alsoText = m_text->isChecked();
    m_preferences.alsoCsv = m_csv->isChecked();
    const QString outDir = m_outDir->text().trimmed();
    // A folder of nothing but spaces counts as empty, and the default is stored in its place. The
    // field itself is not rewritten.
    m_preferences.outDir = outDir.isEmpty() ? CollectPreferences::defaultOutDir() : outDir;
    m_preferences.intervalSeconds = m_interval->value();
    m_preferences.save(m_seams.store);
}

void frmCollect::activate()
{
    // A port mapped since the page was last in front shows up; a running collection keeps its ports.
    if (!m_collector || !m_collector->running()) {
        refreshDevices();
        rebuildTiles();
    }
    // Another program may have uploaded meanwhile, or the day turned.
    QStringList labels;
    for (const CollectPortSpec &port : std::as_const(m_ports))
        labels.append(port.label);
    // Asks for all the ports, where rebuildTiles asks only for those without counts for today.
    readCounts(labels);
}

void frmCollect::refreshDevices()
{
    // Clearing and refilling the list replaces the edit text, so a path being typed is kept aside
    // and put back. At the first call that text is empty, which leaves no device preselected.
    const QString typed = m_device->currentText();
    m_device->clear();
    for (const PortInfo &port : systemPorts(m_seams.store))
        m_device->addItem(port.device);
    m_device->setCurrentText(typed);
}

void frmCollect::rebuildTiles()
{
    const QList<CollectPortSpec> ports = collectPorts(m_seams.store, m_preferences.addedDevices);
    // Label and device must match in the same order, and the lists must be equally long, for the
    // tiles to stand. The layout count covers the first call: with no ports, the new list equals
    // the still empty m_ports, yet the notice below has to be made.
    const auto same = [](const CollectPortSpec &a, const CollectPortSpec &b) {
        return a.label == b.label && a.device == b.device;
    };
    // Tiles that stand keep what they show; a COM number mapped to another device since is
    // collected on that one.
    if (m_tileLayout->count() > 0 && std::equal(ports.begin(), ports.end(), m_ports.begin(), m_ports.end(), same))
        return;

    for (auto &[label, tile] : m_tiles)
        delete tile;
    // showCollectEvent and showCounts look tiles up here, so no pointer to a deleted tile may
    // remain.
    m_tiles.clear();
    while (QLayoutItem *item = m_tileLayout->takeAt(0))
        delete item;
    m_ports = ports;
    QStringList unread;
    for (const CollectPortSpec &port : m_ports) {
        // The lookup creates a status for a port seen for the first time. Ports without counts for
        // today are gathered here and asked about once the tiles stand.
        if (!m_status[port.label].countsOn(today()).day.isValid())
            unread.append(port.label);
        // A port added by its device has that device as its label; the others carry a name of
        // their own and get no Remove button.
        const bool added = port.label == port.device;
        auto *tile = new CollectTile(port.label, port.device, added, m_tileArea);
        // The device is captured by value because m_ports is replaced at the next rebuild, while
        // the tile may still be sending.
        if (added)
            connect(tile, &CollectTile::removeRequested, this, [this, device = port.device] { removePort(device); });
        m_tiles[port.label] = tile;
        tile->showStatus(m_status[port.label], today());
        m_tileLayout->addWidget(tile);
    }
    if (m_ports.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No port yet: map a COM number with orvixctl ports --map, "
                                               "or add a port by its device above."),
                                m_tileArea);
        none->setObjectName(QStringLiteral("lblNoPorts"));
        none->setWordWrap(true);
        m_tileLayout->addWidget(none);
    }
    // Takes up the spare height so the tiles stay at the top. It also leaves the layout with an
    // item, which lets the next call compare port lists.
    m_tileLayout->addStretch();
    // New tiles need their Remove buttons set, and Start depends on whether m_ports is empty.
    showRunning();
    // Comes last because without a worker the counts are shown at once, and showCounts must find
    // the tiles.
    readCounts(unread);
}

void frmCollect::addPort()
{
    const QString device = m_device->currentText().trimmed();
    // The comparison is by exact text, so two spellings of one device count as two. A refused
    // entry stays in the box.
    if (device.isEmpty() || m_preferences.addedDevices.contains(device))
        return;
    // Appended before remember, which saves m_preferences, and before rebuildTiles, which makes
    // the port list from it.
    m_preferences.addedDevices.append(device);
    remember();
    rebuildTiles();
    // Ready for the next one.
    m_device->clearEditText();
}

void frmCollect::removePort(const QString &device)
{
    // The ports must not change under a running collection. The Remove buttons are disabled then
    // as well.
    if (m_collector && m_collector->running())
        return;
    m_preferences.addedDevices.removeAll(device);
    // For an added port the device is also the label, hence the key here. Added again later, it
    // begins with a fresh status.
    m_status.erase(device);
    remember();
    // Deleting the tile from inside its own button's click is left to the event loop.
    QMetaObject::invokeMethod(this, &frmCollect::rebuildTiles, Qt::QueuedConnection);
}

void frmCollect::chooseFolder()
{
    const std::optional<QString> folder = m_seams.files.chooseFolder(m_outDir->text());
    if (!folder || folder->isEmpty())
        return;
    // Setting the text emits no editingFinished, so remember has to be called by hand.
    m_outDir->setText(QDir::toNativeSeparators(*folder));
    remember();
}

void frmCollect::startPressed()
{
    if (!m_collector || m_collector->running() || m_ports.isEmpty())
        return;
    // Takes in an edit that has not finished and so sent no signal; the folder check and the start
    // below read m_preferences, not the controls.
    remember();
    // mkpath also succeeds when the folder already exists. On failure the page returns before any
    // status or flag has changed.
    if (!QDir().mkpath(m_preferences.outDir)) {
        m_seams.boxes.show(QStringLiteral("The output folder cannot be made:\r\n") + m_preferences.outDir,
                           MsgButtons::Ok, MsgIcon::Error, kTitle);
        return;
    }
    // The flag stays set after a stop until here; left set, it would have this run's events
    // described as if a stop had been asked for.
    m_stopAsked = false;
    for (auto &[label, status] : m_status)
        status.started();
    // The busy box of another page names the port as its tile does.
    for (const CollectPortSpec &port : std::as_const(m_ports))
        nameCollectedLine(port.device, port.label);
    // The events name ports by label, so m_ports and the tiles must hold still from here on:
    // activate skips its rebuild, removePort returns early, and showRunning disables Add.
    m_collector->start(m_ports, m_preferences.settings(m_state.loginPassword), m_listener);
    showRunning();
}

void frmCollect::stopPressed()
{
    if (!m_collector || !m_collector->running())
        return;
    // The events of the stop come after it, through the event loop: they are told as stopped.
    m_stopAsked = true;
    for (const CollectPortSpec &port : std::as_const(m_ports))
        m_status[port.label].stopAsked();
    m_collector->stop();
    showRunning();
}

int frmCollect::portsRunning() const
{
    // Counts all the listed ports or none: with three ports of which one has failed, the answer
    // stays 3 while the collector runs.
    return m_collector && m_collector->running() ? int(m_ports.size()) : 0;
}

void frmCollect::endBackgroundWork()
{
    // Goes the way of the Stop button, so the ports are marked as stopped on request. With nothing
    // running it does nothing.
    stopPressed();
}

void frmCollect::showRunning()
{
    const bool running = m_collector && m_collector->running();
    // Without a collector both Start and Stop stay disabled.
    m_start->setEnabled(m_collector && !running && !m_ports.isEmpty());
    m_stop->setEnabled(running);
    // The settings are handed over once, at the start, so their controls are closed until the
    // collection ends.
    for (QWidget *choice :
         std::initializer_list<QWidget *>{m_erase, m_outDir, m_browse, m_text, m_csv, m_interval, m_device, m_addPort})
        choice->setEnabled(!running);
    for (auto &[label, tile] : m_tiles)
        tile->setRemoveEnabled(!running);
}

void frmCollect::showCollectEvent(const CollectEvent &event)
{
    // Uses find because indexing would add a null tile for an unknown port. Such an event still
    // gets its line in the list.
    const auto tile = m_tiles.find(event.port);
    if (tile != m_tiles.end()) {
        PortStatus &status = m_status[event.port];
        status.apply(event);
        tile->second->showStatus(status, today());
    }
    addEventLine(event);
    // The upload is committed before its end is told: the database counts it now.
    if (event.kind == CollectEvent::Kind::Finished)
        readCounts({event.port});
    // A port that ended by itself (every port failed) leaves nothing running.
    if (event.kind == CollectEvent::Kind::Stopped || event.kind == CollectEvent::Kind::Failed)
        showRunning();
}

void frmCollect::addEventLine(const CollectEvent &event)
{
    // The wording depends on whether a stop was asked for. An empty text means the event has no
    // line in the list, so no time is stored for it either.
    const QString line = describeCollectEvent(event, m_stopAsked);
    if (line.isEmpty())
        return;
    // In time order: an event told late (an upload's end, after its erase) goes where its time is.
    const QDateTime at = event.time.isValid() ? event.time : m_seams.clock.now();
    // m_eventTimes is kept sorted, one time per list row. upper_bound puts an event after those of
    // equal time: with 10:00, 10:02 and 10:02 held, a new 10:02 goes to row 3 and a late 10:01 to
    // row 1.
    const auto later = std::upper_bound(m_eventTimes.begin(), m_eventTimes.end(), at);
    // Worked out before the insertion, which may invalidate the iterator. The same row then serves
    // the list, keeping times and lines in step.
    const int row = int(later - m_eventTimes.begin());
    m_eventTimes.insert(later, at);
    m_events->insertItem(row, line);
    // Drops the earliest line and its time together. In a full list, an event older than all the
    // others lands in row 0 and is dropped at once.
    while (m_events->count() > kMostEventLines) {
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete m_events->takeItem(0);
        m_eventTimes.erase(m_eventTimes.begin());
    }
    m_events->scrollToBottom();
}

void frmCollect::copyEvents()
{
    QStringList lines;
    // Serves only to tell whether anything is selected. The lines are gathered row by row, so the
    // copy keeps the order of the list whatever the order of selection.
    const QList<QListWidgetItem *> selected = m_events->selectedItems();
    for (int row = 0; row < m_events->count(); ++row) {
        QListWidgetItem *item = m_events->item(row);
        if (selected.isEmpty() || item->isSelected())
            lines.append(item->text());
    }
    if (lines.isEmpty())
        return;
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QDate frmCollect::today() const
{
    // Days come from the same clock as the count queries and the times of undated events, so they
    // are compared on one basis.
    return m_seams.clock.now().date();
}

void frmCollect::readCounts(const QStringList &labels)
{
    // Usual after a rebuild in which the ports already had their counts for today.
    if (labels.isEmpty())
        return;
    const QDateTime now = m_seams.clock.now();
    // Carries a valid day along with the reason, so the tile says the counts are not known instead
    // of showing them as still being counted.
    const auto notKnown = [day = now.date()](const QString &why) { return DayCounts{day, 0, 0, 0, why}; };
    if (!m_worker) {
        for (const QString &label : labels)
            showCounts(label, notKnown(QStringLiteral("no records database is in use")));
        return;
    }
    // A port's scanners are those that uploaded on it today, through this page or any other
    // program; the counts are theirs, wherever their uploads came.
    RecordFilter uploadedToday;
    uploadedToday.since = *storeTimeOf(QStringLiteral("today"), TimeBound::Since, now);
    // Given the page as context, Qt runs the continuation in the page's thread and drops it if the
    // page is destroyed first. Labels and time are captured by value because this call has
    // returned by then.
    m_worker->uploads(uploadedToday)
        .then(this, [this, labels, now, notKnown](const Result<std::vector<StoredUpload>> &uploads) {
            for (const QString &label : labels) {
                if (!uploads.ok()) {
                    showCounts(label, notKnown(storeFailureText(uploads.failure())));
                    continue;
                }
                QStringList scanners;
                // Lists each scanner once: uploads on this port from A, A and B give A and B.
                for (const StoredUpload &upload : uploads.value()) {
                    if (upload.port == label && !scanners.contains(upload.scanner))
                        scanners.append(upload.scanner);
                }
                // Passes the same moment as the first query, so both steps mean the same day even
                // when midnight falls between them.
                m_worker->countToday(scanners, now)
                    .then(this, [this, label, day = now.date(), notKnown](const Result<RecordTally> &tally) {
                        if (!tally.ok()) {
                            showCounts(label, notKnown(storeFailureText(tally.failure())));
                            return;
                        }
                        const RecordTally &counted = tally.value();
                        // The counts carry the day they were asked for, not the day the answer
                        // arrives.
                        showCounts(label,
                                   DayCounts{day, counted.records, counted.uploads, counted.incompleteUploads, {}});
                    });
            }
        });
}

void frmCollect::showCounts(const QString &label, const DayCounts &counts)
{
    // An answer can come after the port's tile is gone; the status then takes the counts and
    // nothing is drawn.
    PortStatus &status = m_status[label];
    status.setCounts(counts);
    if (const auto tile = m_tiles.find(label); tile != m_tiles.end())
        tile->second->showStatus(status, today());
}
