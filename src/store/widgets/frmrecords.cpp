/*
 * Builds a page of search controls over a table of stored records and keeps the two in step. A
 * change of a search control runs refresh(), which turns the controls into a RecordFilter and
 * hands it to the model as a new search; the model's signals then size the columns and write the
 * status line. The worker serves the database's name, the list of scanners and the rows of an
 * export, the last two through replies handled later. Without a worker there is no model either,
 * and activate() puts the reason in the status line.
 */
#include "frmrecords.h"

#include "datebox.h"
#include "elidedlabel.h"
#include "filedialogs.h"
#include "recordsoutput.h"
#include "recordssearchmodel.h"
#include "recordsshown.h"
#include "recordstore.h"
#include "safewrite.h"
#include "seams.h"
#include "storeworker.h"
#include "timefilter.h"
#include "windowlayout.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

constexpr int kPageWidthTwips = 8250;
constexpr int kPageHeightTwips = 6450;
// This is the first item of the scanner box, and filter() knows it by its index 0, not by its
// text.
const QString kAllScanners = QStringLiteral("All scanners");
const QString kExportFilter = QStringLiteral("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
const QString kExportName = QStringLiteral("records.csv");
// The order matters: refresh() casts the box's index straight to CountBy, and showMatching() uses
// the index plus one to find the names in kRowNames. A new caption needs its place in all three.
const char *const kCountByCaptions[] = {"by barcode", "by scanner", "by day", "by hour"};
// What a row of each view is: the records, or the groups of a count by barcode, scanner, day, hour.
const char *const kRowNames[][2] = {
    {"record", "records"}, {"barcode", "barcodes"}, {"scanner", "scanners"}, {"day", "days"}, {"hour", "hours"}};
// Rows the table asks for at a time as it scrolls: a few screens.
constexpr int kRowsAPage = 200;

// The start of that day in local time, written in the form storeTime() gives.
QString midnight(const QDate &date)
{
    return storeTime(QDateTime(date, QTime(0, 0)));
}

} // namespace

frmRecords::frmRecords(AppState &state, const Seams &seams, std::shared_ptr<StoreWorker> worker, QWidget *parent)
    : SettingPage(state, seams, parent)
    , m_worker(std::move(worker))
{
    setObjectName(QStringLiteral("frmRecords"));
    buildControls();
    resize(windowlayout::pixels(kPageWidthTwips), windowlayout::pixels(kPageHeightTwips));
}

frmRecords::~frmRecords() = default;

void frmRecords::buildControls()
{
    m_label1 = new QLabel(QStringLiteral("Records"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont large = m_label1->font();
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    m_label1->setFont(large);
    m_lblDatabase = new ElidedLabel(QString(), this);
    m_lblDatabase->setObjectName(QStringLiteral("lblDatabase"));
    m_lblDatabase->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_txtBarcode = new QLineEdit(this);
    m_txtBarcode->setObjectName(QStringLiteral("txtBarcode"));
    m_txtBarcode->setPlaceholderText(QStringLiteral("Barcode (% any, _ one character)"));
    m_txtBarcode->setClearButtonEnabled(true);
    m_cboScanner = new QComboBox(this);
    m_cboScanner->setObjectName(QStringLiteral("cboScanner"));
    m_cboScanner->addItem(kAllScanners);

    m_chkSince = new QCheckBox(QStringLiteral("From"), this);
    m_chkSince->setObjectName(QStringLiteral("chkSince"));
    m_dtpSince = new DateBox(QDate::currentDate(), this);
    m_dtpSince->setObjectName(QStringLiteral("dtpSince"));
    m_chkUntil = new QCheckBox(QStringLiteral("To"), this);
    m_chkUntil->setObjectName(QStringLiteral("chkUntil"));
    m_dtpUntil = new DateBox(QDate::currentDate(), this);
    m_dtpUntil->setObjectName(QStringLiteral("dtpUntil"));

    m_chkRepeats = new QCheckBox(QStringLiteral("With repeats"), this);
    m_chkRepeats->setObjectName(QStringLiteral("chkRepeats"));
    m_chkIncomplete = new QCheckBox(QStringLiteral("With incomplete"), this);
    m_chkIncomplete->setObjectName(QStringLiteral("chkIncomplete"));

    m_optList = new QRadioButton(QStringLiteral("Records"), this);
    m_optList->setObjectName(QStringLiteral("optList"));
    m_optList->setChecked(true);
    m_optCount = new QRadioButton(QStringLiteral("Count"), this);
    m_optCount->setObjectName(QStringLiteral("optCount"));
    m_cboCountBy = new QComboBox(this);
    m_cboCountBy->setObjectName(QStringLiteral("cboCountBy"));
    // The boxes are filled before the signals are connected further down, so building the page
    // starts no search.
    for (const char *caption : kCountByCaptions)
        m_cboCountBy->addItem(QString::fromLatin1(caption));

    // The table sees the model through this proxy, which changes only how times and numbers are
    // shown. Without a worker the proxy has no source, and the table stays empty.
    auto *shown = new RecordsShown(this);
    if (m_worker) {
        m_model = new RecordsSearchModel(m_worker->location(), kRowsAPage, this);
        shown->setSourceModel(m_model);
    }
    m_grdRecords = new QTableView(this);
    m_grdRecords->setObjectName(QStringLiteral("grdRecords"));
    m_grdRecords->setModel(shown);
    // Tab leaves the table for the next control; the arrow keys go from cell to cell.
    m_grdRecords->setTabKeyNavigation(false);
    m_grdRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdRecords->verticalHeader()->hide();
    m_grdRecords->verticalHeader()->setDefaultSectionSize(m_grdRecords->fontMetrics().height() + 6);
    // Each column as wide as what it shows; a window of its own leaves the rest empty.
    m_grdRecords->horizontalHeader()->setStretchLastSection(false);

    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setWordWrap(true);
    m_cmdExport = new QPushButton(QStringLiteral("Export..."), this);
    m_cmdExport->setObjectName(QStringLiteral("cmdExport"));

    // A row each: the title and the database, the search, the dates, the view and what it takes in.
    auto *rows = new QVBoxLayout(this);
    // Adds a line of widgets, with a stretch before the widget numbered stretchAt, or after the
    // last one when stretchAt is their count; -1 adds none. The dates' row has four widgets and
    // passes 4, so they sit to the left; the view's row passes 3, which pushes the two last boxes
    // to the right.
    const auto row = [rows](std::initializer_list<QWidget *> widgets, int stretchAt = -1) {
        auto *line = new QHBoxLayout;
        int at = 0;
        for (QWidget *widget : widgets) {
            if (at++ == stretchAt)
                line->addStretch(1);
            line->addWidget(widget);
        }
        if (stretchAt >= at)
            line->addStretch(1);
        rows->addLayout(line);
        return line;
    };
    // setStretch() counts layout items. This row has no stretch item, so 1 is the database label,
    // which takes the spare width.
    row({m_label1, m_lblDatabase})->setStretch(1, 1);
    row({m_txtBarcode, m_cboScanner});
    row({m_chkSince, m_dtpSince, m_chkUntil, m_dtpUntil}, 4);
    row({m_optList, m_optCount, m_cboCountBy, m_chkRepeats, m_chkIncomplete}, 3);
    rows->addWidget(m_grdRecords, 1);
    row({m_lblStatus, ownWindowButton(), m_cmdExport})->setStretch(0, 1);

    connect(m_txtBarcode, &QLineEdit::textChanged, this, &frmRecords::refresh);
    connect(m_cboScanner, &QComboBox::currentIndexChanged, this, &frmRecords::refresh);
    connect(m_cboCountBy, &QComboBox::currentIndexChanged, this, &frmRecords::refresh);
    for (DateBox *date : {m_dtpSince, m_dtpUntil})
        connect(date, &DateBox::dateChanged, this, &frmRecords::refresh);
    // m_optList needs no connection: the two radio buttons exclude each other, so choosing either
    // toggles m_optCount, and a switch starts one search instead of two.
    for (QAbstractButton *button :
         std::initializer_list<QAbstractButton *>{m_chkSince, m_chkUntil, m_chkRepeats, m_chkIncomplete, m_optCount})
        connect(button, &QAbstractButton::toggled, this, &frmRecords::refresh);
    connect(m_cmdExport, &QPushButton::clicked, this, &frmRecords::exportCsv);
    if (m_model) {
        // The first rows are in: the columns take their width from them.
        connect(m_model, &RecordsSearchModel::searched, m_grdRecords, &QTableView::resizeColumnsToContents);
        connect(m_model, &RecordsSearchModel::matchingKnown, this, &frmRecords::showMatching);
        // The model's message goes straight into the status line, in place of "Searching...".
        connect(m_model, &RecordsSearchModel::failed, m_lblStatus, &QLabel::setText);
    }
}

RecordFilter frmRecords::filter() const
{
    RecordFilter filter;
    // "49%" goes into like and "4901" into barcode; only one of the two fields is set here.
    const QString barcode = m_txtBarcode->text();
    // A pattern when it asks for one; else the barcode itself, which the index finds at once.
    if (barcode.contains(QLatin1Char('%')) || barcode.contains(QLatin1Char('_')))
        filter.like = barcode;
    else
        filter.barcode = barcode;
    // Index 0 is the entry for all scanners, and -1 means no entry is chosen; both leave the
    // scanner out of the filter.
    if (m_cboScanner->currentIndex() > 0)
        filter.scanner = m_cboScanner->currentText();
    if (m_chkSince->isChecked())
        filter.since = midnight(m_dtpSince->date());
    // The limit is the midnight after the day chosen, so that the whole of that day is taken in: a
    // To of 2026-06-01 gives 2026-06-02 at 00:00.
    if (m_chkUntil->isChecked())
        filter.until = midnight(m_dtpUntil->date().addDays(1));
    filter.withRepeats = m_chkRepeats->isChecked();
    filter.withIncomplete = m_chkIncomplete->isChecked();
    return filter;
}

void frmRecords::activate()
{
    if (!m_worker) {
        QString problem;
        // Called for the reason it writes into problem; the location it returns is not used.
        chooseStoreLocation(QString(), m_seams.store, &problem);
        m_lblDatabase->setFullText(QString());
        m_lblStatus->setText(problem);
        return;
    }
    m_lblDatabase->setFullText(m_worker->name());
    // New uploads may have brought new scanners.
    m_worker->scanners().then(this, [this](const Result<QStringList> &scanners) {
        // On a failure the list stays as it was, with the choice in it.
        if (!scanners.ok())
            return;
        // Read before clear(), which loses the choice. It is looked up again by its text, because
        // its index may have moved.
        const QString chosen = m_cboScanner->currentText();
        // Without this, clearing and refilling the box would each fire currentIndexChanged and
        // start a search. It holds to the end of this function, so a search that is needed has to
        // be started by hand below.
        const QSignalBlocker quiet(m_cboScanner);
        m_cboScanner->clear();
        m_cboScanner->addItem(kAllScanners);
        m_cboScanner->addItems(scanners.value());
        const int at = m_cboScanner->findText(chosen);
        // findText() gives -1 for a scanner that is gone, and max() turns that into 0, the entry
        // for all scanners.
        m_cboScanner->setCurrentIndex(std::max(0, at));
        // The scanner chosen is no longer there: the search is of every scanner now.
        if (at < 0)
            refresh();
    });
    // The search does not wait for the list of scanners. A second one follows only when the chosen
    // scanner turns out to be gone.
    refresh();
}

void frmRecords::refresh()
{
    // The box for the grouping follows the choice of view even without a model, so this comes
    // before the return.
    const bool counting = m_optCount->isChecked();
    m_cboCountBy->setEnabled(counting);
    if (!m_model)
        return;
    m_model->search(SearchRequest{filter(), counting, CountBy(m_cboCountBy->currentIndex())});
    // Stays until matchingKnown or failed brings the next text.
    m_lblStatus->setText(QStringLiteral("Searching..."));
}

void frmRecords::showMatching(qint64 rows)
{
    // 0 stands for the records, and 1 onwards for the groupings. "by day" has index 2, so kind is
    // 3, and 1234 rows read "1,234 days match", a single one "1 day matches", none "No days
    // match".
    const int kind = m_optCount->isChecked() ? 1 + m_cboCountBy->currentIndex() : 0;
    const char *const *names = kRowNames[kind];
    if (rows == 0) {
        m_lblStatus->setText(QStringLiteral("No %1 match").arg(QLatin1String(names[1])));
        return;
    }
    m_lblStatus->setText(QStringLiteral("%1 %2 %3")
                             .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(rows),
                                  QLatin1String(names[rows == 1 ? 0 : 1]),
                                  rows == 1 ? QStringLiteral("matches") : QStringLiteral("match")));
}

void frmRecords::exportCsv()
{
    // With no worker to read from, a click shows the reason once more.
    if (!m_worker) {
        activate();
        return;
    }
    FileDialogRequest request;
    request.filter = kExportFilter;
    request.proposedName = kExportName;
    const std::optional<QString> path = m_seams.files.saveFile(request);
    if (!path)
        return;
    // One export at a time; the rows are read on the store's thread.
    m_cmdExport->setEnabled(false);
    m_lblStatus->setText(QStringLiteral("Exporting..."));
    // Only the filter is passed on, not the choice between records and count, so the file holds
    // records even while the table shows a count. The path is copied into the handler, which runs
    // after this function has returned.
    m_worker->recordRows(filter(), RowsForm::Csv).then(this, [this, path = *path](const Result<QByteArray> &csv) {
        // Comes before the outcome is looked at, so a failed export frees the button as well.
        m_cmdExport->setEnabled(true);
        QString error;
        if (!csv.ok())
            error = storeFailureText(csv.failure());
        // safeWrite() runs only when the rows were read, so error holds the message of the one
        // step that failed.
        if (!csv.ok() || !safeWrite(path, csv.value(), &error)) {
            m_lblStatus->setText(QStringLiteral("Not exported: %1").arg(error));
            return;
        }
        m_lblStatus->setText(QStringLiteral("Exported to %1").arg(path));
    });
}
