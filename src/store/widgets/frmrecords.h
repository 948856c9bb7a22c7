// The Records page: the kept records of every scanner, searched, filtered, counted and exported.
#pragma once

#include "recordfilter.h"
#include "settingpage.h"

#include <memory>

class DateBox;
class ElidedLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class RecordsSearchModel;
class StoreWorker;

class frmRecords : public SettingPage
{
    Q_OBJECT

public:
    // Reads the records database through worker, which the page keeps, and searches it on a
    // connection of its own; without a worker it says why there is no database.
    frmRecords(AppState &state, const Seams &seams, std::shared_ptr<StoreWorker> worker, QWidget *parent = nullptr);
    ~frmRecords() override;

    // Shows the store afresh: its scanners, and the search the controls ask for.
    void activate() override;

    // What the controls ask for.
    RecordFilter filter() const;

private:
    void buildControls();
    void refresh();
    void showMatching(qint64 rows);
    void exportCsv();

    const std::shared_ptr<StoreWorker> m_worker;
    RecordsSearchModel *m_model = nullptr;

    QLabel *m_label1 = nullptr;
    ElidedLabel *m_lblDatabase = nullptr;
    QLineEdit *m_txtBarcode = nullptr;
    QComboBox *m_cboScanner = nullptr;
    QCheckBox *m_chkSince = nullptr;
    DateBox *m_dtpSince = nullptr;
    QCheckBox *m_chkUntil = nullptr;
    DateBox *m_dtpUntil = nullptr;
    QCheckBox *m_chkRepeats = nullptr;
    QCheckBox *m_chkIncomplete = nullptr;
    QRadioButton *m_optList = nullptr;
    QRadioButton *m_optCount = nullptr;
    QComboBox *m_cboCountBy = nullptr;
    QTableView *m_grdRecords = nullptr;
    QLabel *m_lblStatus = nullptr;
    QPushButton *m_cmdExport = nullptr;
};
