// The upload page under test: its text viewer and maintenance dialogs replaced by records of
// what it would show, on the fake seams, with a login behind it.
#pragma once

#include "appstate.h"
#include "fakescannerport.h"
#include "findchild.h"
#include "frmdownload.h"
#include "linelease.h"
#include "scannermodel.h"
#include "testframes.h"
#include "testseams.h"
#include "uploadrecorder.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>

inline const QDateTime kScanned(QDate(2012, 5, 7), QTime(9, 3, 0));

// A marker, then three records of the same morning.
inline QList<ScannerRecord> threeRecords()
{
    return {ScannerRecord::marker(kScanned),
            {kScanned, 'A', "ABC-10"},
            {kScanned.addSecs(1), 'A', "ABC-11"},
            {kScanned.addSecs(2), 'A', "ABC-12"}};
}

// The page with its text viewer replaced by a record of what it would show.
class Page : public frmDownLoad
{
public:
    using frmDownLoad::frmDownLoad;

    QList<QByteArray> viewed;
    std::function<void()> whileViewed;
    // The object names of the maintenance dialogs opened, in order.
    QStringList dialogsShown;
    // Plays the user in an opened dialog; a dialog still open afterwards is cancelled.
    std::function<void(QDialog &)> inDialog;

protected:
    void showUploadText(const QByteArray &text) override
    {
        viewed << text;
        if (whileViewed)
            whileViewed();
    }
    void showDialog(QDialog &dialog) override
    {
        dialogsShown << dialog.objectName();
        dialog.show();
        if (inDialog)
            inDialog(dialog);
        if (dialog.isVisible())
            dialog.reject();
    }
};

// The seams, the shared state with a login behind it, and a page to make.
struct Env : TestSeams
{
    AppState state;
    std::unique_ptr<Page> page;

    Env()
    {
        state.loginSucceeded = true;
        state.portNumber = 2;
        store.setValue("Data", "RTC", "True");
        store.setValue("Data", "MID", "True");
    }
    // Loaded and brought to the front, as the main window does; every upload goes to recorder.
    Page &open(std::unique_ptr<UploadRecorder> recorder = nullptr)
    {
        page = std::make_unique<Page>(state, seams, std::move(recorder));
        page->show();
        page->activate();
        return *page;
    }
    template <class T = QWidget>
    T *control(const QString &name)
    {
        return child<T>(page.get(), name);
    }
    void press(const QString &option)
    {
        control<QRadioButton>(option)->setChecked(true);
        control<QPushButton>("cmdOK")->click();
    }
    bool idle()
    {
        return !LineLease::anyHeld() && control<QPushButton>("cmdOK")->isEnabled()
               && control<QLabel>("LBD")->isHidden();
    }
    int bar() { return control<QProgressBar>("ProgressBarM")->value(); }
};

// The simulated scanner on the page's port.
struct SimEnv : Env
{
    ScannerModel model;
    FakeScannerPort &port = nextPort<FakeScannerPort>(model, clock);

    SimEnv() { model.setRecords(threeRecords()); }
};

// A scanner played by the test: the link check and the data request each get their own answer.
struct ScriptEnv : Env
{
    FakeSerialPort &port = nextPort();
    QByteArray linkReply = kAck;
    QByteArray stream;

    ScriptEnv()
    {
        port.onWrite = [this](const QByteArray &frame) { port.deliver(frame.at(9) == 'P' ? linkReply : stream); };
    }
};
