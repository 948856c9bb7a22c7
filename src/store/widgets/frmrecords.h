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
class RecordStore;
class RecordsModel;

class frmRecords : public SettingPage
{
    Q_OBJECT

public:
    frmRecords(AppState &state, const Seams &seams, QWidget *parent = nullptr);
    ~frmRecords() override;

    // Opens the store the utility writes to (when not yet open) and shows it afresh.
    void activate() override;

    // What the controls ask for.
    RecordFilter filter() const;

private:
    void buildControls();
    bool openStore();
    void refresh();
    void exportCsv();

    std::unique_ptr<RecordStore> m_store;
    RecordsModel *m_model = nullptr;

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
