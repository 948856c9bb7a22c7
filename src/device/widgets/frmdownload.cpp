/*
 * Runs the scanner action picked by a radio button when OK is pressed. okPressed disables OK,
 * binds the port, calls the chosen action and passes the bar state it ends with to returnToIdle,
 * which opens the page again. Both uploads go through upload(), which leaves the bytes in
 * m_state.heldStream and its findings in m_uploadNotice and m_uploadVerdict; saving and converting
 * read them from there, so they depend on an upload having come first. Each exchange holds the
 * line only for the scope of its own method, and the dialogs open after the link check has let go
 * of it.
 */
#include "frmdownload.h"

#include "appstate.h"
#include "barcycle.h"
#include "clock.h"
#include "data.h"
#include "erasemessages.h"
#include "filecommands.h"
#include "filedialogs.h"
#include "formcontrols.h"
#include "frmchangepwd.h"
#include "frmenadismid.h"
#include "frmenadisrtc.h"
#include "linehold.h"
#include "linkcheck.h"
#include "messageboxes.h"
#include "pacedbar.h"
#include "rawdatafile.h"
#include "safewrite.h"
#include "seams.h"
#include "serialport.h"
#include "servingsettle.h"
#include "uploadconversion.h"
#include "uploadexchange.h"
#include "uploadflags.h"
#include "uploadmessages.h"
#include "uploadrecorder.h"
#include "uploadsession.h"
#include "windowlayout.h"

#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kPageWidthTwips = 8085;
constexpr int kPageHeightTwips = 6000;
constexpr int kFrameWidthTwips = 2250;
constexpr int kFrameHeightTwips = 1200;
constexpr int kProgressWidthTwips = 4875;
constexpr int kProgressHeightTwips = 300;
constexpr int kOkWidthTwips = 1215;
constexpr int kOkHeightTwips = 435;
constexpr int kStatusWidthTwips = 3000;

const QString kTitle = QStringLiteral("Upload Data From Orvix");
const QString kStatusFrame = QStringLiteral("Upload Data Status");
const QString kRealTimeClock = QStringLiteral("Real Time Clock");
const QString kMachineId = QStringLiteral("Machine ID.");
// Each note ends with a line break.
const QString kRawNote = QStringLiteral("Full uploading (224KB) takes about 2 minutes.\n");
const QString kTextNote = QStringLiteral("Full uploading (224KB) will take about 10 minutes if the RTC is off.\n");
const QString kConvertNote =
    QStringLiteral("It requires nearly the same time as that of uploading data in text format.\n");

const QColor kUploadingColour(255, 0, 0);
const QColor kConvertingColour(0, 128, 0);

int px(int twips)
{
    return windowlayout::pixels(twips);
}

} // namespace

using formcontrols::placed;

// Passes no recorder, so uploads from a page made this way run with a null job.recorder and
// without the settle wait.
frmDownLoad::frmDownLoad(AppState &state, const Seams &seams, QWidget *parent)
    : frmDownLoad(state, seams, nullptr, parent)
{
}

// m_settle is made only when there is a recorder, and it tests the member because the parameter
// has been moved from by then. Members are initialised in the order of their declaration, so
// m_recorder has to be declared before m_settle.
frmDownLoad::frmDownLoad(AppState &state, const Seams &seams, std::unique_ptr<UploadRecorder> recorder, QWidget *parent)
    : SettingPage(state, seams, parent)
    , m_port(seams.newPort())
    , m_clock(seams.clock)
    , m_boxes(seams.boxes)
    , m_recorder(std::move(recorder))
    , m_settle(m_recorder ? std::make_unique<ServingSettle>() : nullptr)
{
    setObjectName(QStringLiteral("frmDownLoad"));
    resize(px(kPageWidthTwips), px(kPageHeightTwips));
    buildControls();
}

frmDownLoad::~frmDownLoad() = default;

void frmDownLoad::buildControls()
{
    m_label1 = new QLabel(kTitle, this);
    m_label1->setFont(formcontrols::sansSerif(13.5, true));
    placed(m_label1, QStringLiteral("Label1"), 390, 240);

    // Disabled, so that its boxes only show the flags.
    m_frame1 = new QGroupBox(kStatusFrame, this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFont(formcontrols::sansSerif(8.25, true));
    m_frame1->setGeometry(px(5640), px(240), px(kFrameWidthTwips), px(kFrameHeightTwips));
    m_frame1->setEnabled(false);
    m_check1 = new QCheckBox(kRealTimeClock, m_frame1);
    m_check2 = new QCheckBox(kMachineId, m_frame1);
    // The frame's bold is for its caption only.
    QFont plain = font();
    plain.setBold(false);
    for (QCheckBox *box : {m_check1, m_check2})
        box->setFont(plain);
    placed(m_check1, QStringLiteral("Check1"), 300, 360);
    placed(m_check2, QStringLiteral("Check2"), 300, 750);

    const QFont optionFont = formcontrols::arial(11.25, false);
    // The option buttons share the page as parent, which makes them exclusive in Qt: checking one
    // unchecks the others. okPressed relies on this when it takes the first checked one.
    auto option = [&](const QString &name, const QString &caption, int topTwips) {
        auto *button = new QRadioButton(caption, this);
        button->setFont(optionFont);
        return placed(button, name, 780, topTwips);
    };
    auto note = [&](const QString &name, const QString &text, int topTwips) {
        auto *label = new QLabel(text, this);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Dark));
        label->setPalette(palette);
        return placed(label, name, 1080, topTwips);
    };
    m_optUDR = option(QStringLiteral("optUDR"), QStringLiteral("Upload Data from Orvix in Raw Data Format"), 900);
    m_label2 = note(QStringLiteral("Label2"), kRawNote, 1260);
    m_optDDtH = option(QStringLiteral("optDDtH"), QStringLiteral("Upload Data from Orvix in Text Format"), 1560);
    m_label3 = note(QStringLiteral("Label3"), kTextNote, 1920);
    m_optCRD = option(QStringLiteral("optCRD"), QStringLiteral("Convert Raw Data to Text File"), 2220);
    m_label4 = note(QStringLiteral("Label4"), kConvertNote, 2580);
    m_optEDiR = option(QStringLiteral("optEDiR"), QStringLiteral("Erase Data in Orvix"), 2940);
    m_optCP = option(QStringLiteral("optCP"), QStringLiteral("Change Password"), 3350);
    m_optEDRTC = option(QStringLiteral("optEDRTC"), QStringLiteral("Enable/Disable Real Time Clock"), 3865);
    m_optEDMID = option(QStringLiteral("optEDMID"), QStringLiteral("Enable/Disable Upload Data With Machine ID"), 4380);
    // Nothing to convert until a raw upload has finished in this run.
    m_optCRD->setEnabled(false);

    m_progressBarM = new QProgressBar(this);
    m_progressBarM->setObjectName(QStringLiteral("ProgressBarM"));
    m_progressBarM->setRange(0, BarCycle::kMaximum);
    m_progressBarM->setValue(0);
    m_progressBarM->setTextVisible(false);
    m_progressBarM->setGeometry(px(540), px(4980), px(kProgressWidthTwips), px(kProgressHeightTwips));
    m_pacedBar = new PacedBar(*m_progressBarM, m_clock);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setFont(formcontrols::arial(9.75, true));
    m_cmdOK->setDefault(true);
    m_cmdOK->setGeometry(px(5940), px(4920), px(kOkWidthTwips), px(kOkHeightTwips));

    m_lbd = new QLabel(this);
    m_lbd->setObjectName(QStringLiteral("LBD"));
    m_lbd->setFont(formcontrols::sansSerif(9.75, false));
    m_lbd->setAlignment(Qt::AlignCenter);
    // The height follows the font instead of a drawn size: one line plus 4 pixels, so a line
    // height of 16 gives 20.
    m_lbd->setGeometry(px(2310), px(5460), px(kStatusWidthTwips), QFontMetrics(m_lbd->font()).height() + 4);
    m_lbd->hide();

    connect(m_cmdOK, &QPushButton::clicked, this, &frmDownLoad::okPressed);
}

// A page gets a show event each time it is shown again; m_loaded keeps the loading to the first
// time that succeeds.
void frmDownLoad::showEvent(QShowEvent *event)
{
    SettingPage::showEvent(event);
    if (!m_loaded)
        load();
}

void frmDownLoad::load()
{
    m_progressBarM->setValue(0);
    readUploadFlags(m_state, m_seams.store);
    // Without a scanner that took the password there is nothing to talk to.
    if (!m_state.loginSucceeded) {
        close();
        return;
    }
    // Set only past the login check, so a page that closed itself for want of a login tries again
    // at its next showing.
    m_loaded = true;
}

// Puts the choice back to the text upload whatever was picked before, and ticks the flags from the
// shared state.
void frmDownLoad::activate()
{
    m_optDDtH->setChecked(true);
    showFlags();
}

void frmDownLoad::keyPressEvent(QKeyEvent *event)
{
    // While an action runs OK is disabled, and Enter goes on to the base class instead of starting
    // another one.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_cmdOK->isEnabled()) {
        m_cmdOK->click();
        return;
    }
    SettingPage::keyPressEvent(event);
}

void frmDownLoad::okPressed()
{
    // Disabled until the press is over, so that the events served meanwhile cannot press it again;
    // the line's lease keeps other windows' exchanges off it.
    if (!m_cmdOK->isEnabled())
        return;
    m_cmdOK->setEnabled(false);
    // The line of the COM port the login took.
    m_port->bindTo(m_state.portNumber);

    // The three actions that return nothing leave this value, so the bar ends empty after the
    // password, clock and machine ID dialogs.
    Bar bar = Bar::Empty;
    if (m_optUDR->isChecked())
        bar = uploadRawData();
    else if (m_optDDtH->isChecked())
        bar = uploadText();
    else if (m_optCRD->isChecked())
        bar = convertHeldStream();
    else if (m_optEDiR->isChecked())
        bar = eraseData();
    else if (m_optCP->isChecked())
        changePassword();
    else if (m_optEDRTC->isChecked())
        switchRealTimeClock();
    else if (m_optEDMID->isChecked())
        switchMachineId();
    returnToIdle(bar);
}

// Ends with a full bar once bytes have been kept, even if the user declines to save them or the
// upload was cut short; the message at the end of saveRawData tells the difference.
frmDownLoad::Bar frmDownLoad::uploadRawData()
{
    if (!upload())
        return Bar::Empty;
    saveRawData();
    return Bar::Full;
}

frmDownLoad::Bar frmDownLoad::uploadText()
{
    if (!upload())
        return Bar::Empty;
    // Told before the conversion, so the user knows of an incomplete upload before the viewer
    // opens. After a complete one the notice is empty and nothing shows.
    tell(m_uploadNotice);
    return convertHeldStream();
}

// Returns true when there are bytes to work with: a received stream judged to be an upload, or
// what came before the line was lost or the byte limit passed. On false the held stream, the
// notice and the verdict are still those of the last upload that brought something.
bool frmDownLoad::upload()
{
    std::optional<HeldLine> line = holdLine(*m_port, m_boxes);
    if (!line)
        return false;
    UploadJob job;
    job.setUpFor(FrontEnd::UploadPage, false);
    job.password = m_state.loginPassword;
    job.recorder = m_recorder.get();
    // The lambda uses m_settle through this page, which outlives the session because run() ends
    // inside this method.
    if (m_settle)
        job.settleWait = [this](const std::function<Outcome()> &settle) { return m_settle->wait(settle); };
    const PortTarget target{QString::number(m_state.portNumber), m_port->boundDevice(), m_state.portNumber};
    UploadSession session(*line, m_clock, UploadRequest{target, {}}, job);
    // Both handlers have to be in place before run(), the call during which they are used.
    session.onReceiving = [this] {
        showStatus(kUploadingRawData, kUploadingColour);
        m_progressBarM->setRange(0, BarCycle::kMaximum);
        m_progressBarM->setValue(0);
    };
    session.progress = barProgress();
    SessionResult result = session.run();

    // The held stream keeps its last content until an upload has come.
    switch (result.outcome) {
    case UploadOutcome::Received:
        if (result.verdict.isUpload())
            break;
        // A NAK or noise is no empty scanner: said as nothing received, and nothing else.
        tell({kNoUploadReceived, MsgIcon::Information, kUploadTitle});
        return false;
    // These go on without asking isUpload(): a partial stream is kept and can be saved or
    // converted, and the notice built below says that it is not all.
    case UploadOutcome::LineLost:
    case UploadOutcome::TooLong:
        break;
    default:
        tell(uploadMessage(result.outcome, m_state.portNumber, m_port->errorString()));
        return false;
    }
    // The stream is moved out of the result here, so the byte count for the notice is taken from
    // heldStream.
    m_state.heldStream = std::move(result.stream);
    // Kept before any question is asked; what was not kept is told, and the upload goes on.
    if (!result.archiveFailure.isEmpty())
        tell(archiveFailure(result.archiveFailure));
    // The reason is dereferenced only after the test has shown that there is one.
    if (result.stored == false && result.grounds.recordsNotCommitted)
        tell(recordsFailure(*result.grounds.recordsNotCommitted));
    // Only the file name goes into the notice: an archive at "/data/a.raw" is named "a.raw". An
    // empty path gives an empty name, which the notice takes as not archived.
    m_uploadNotice =
        uploadNotice(result.outcome, result.verdict, m_state.heldStream.size(), QFileInfo(result.archive).fileName());
    m_uploadVerdict = result.verdict;
    return true;
}

void frmDownLoad::saveRawData()
{
    // Filled before the question, so the bar stands full while the box waits for its answer.
    m_progressBarM->setValue(m_progressBarM->maximum());
    if (m_boxes.show(kRawSaveQuestion, MsgButtons::YesNo, MsgIcon::Information, kAppTitle) == MsgAnswer::Yes) {
        const std::optional<QString> path = m_seams.files.saveFile({kTextFilesFilter, kTextFilesEntry, QString()});
        // Cancel goes on quietly; a failed write does not, and leaves any old file as it was.
        if (path && !path->isEmpty() && !safeWrite(*path, rawDataFile(m_state.heldStream)))
            m_boxes.show(kDataNotSaved, MsgButtons::Ok, MsgIcon::Error, kAppTitle);
    }
    // Opened whatever the answer was, since the conversion reads the held stream and not the saved
    // file.
    m_optCRD->setEnabled(true);
    m_lbd->hide();
    // An upload that is not all there is never called OK.
    tell(rawUploadEnd(m_uploadNotice, m_uploadVerdict));
}

// Serves both the text upload and the convert option, and works on the held stream without
// touching the line. The stream is only read, so it can be converted again.
frmDownLoad::Bar frmDownLoad::convertHeldStream()
{
    showStatus(kConvertingData, kConvertingColour);
    // The flags are taken now and not at the time of the upload, so switching one between a raw
    // upload and its conversion changes the options used. The year is the PC clock's.
    const UploadTextOptions options{m_state.realTimeClock, m_state.machineId, m_clock.now().date().year()};
    const Conversion conversion = convertUpload(m_state.heldStream, options, barProgress());
    m_pacedBar->flush();
    // The status text is still up while this message shows; returnToIdle hides it afterwards.
    if (conversion.outcome != ConversionOutcome::Converted) {
        tell(conversionFailure(conversion));
        return Bar::Empty;
    }
    m_lbd->hide();
    showUploadText(conversion.text);
    return Bar::Empty;
}

void frmDownLoad::showUploadText(const QByteArray &text)
{
    Data viewer(m_seams);
    viewer.setText(text);
    // Blocks until the viewer is closed. The press of OK is not over until then, so the button
    // stays disabled behind it.
    viewer.exec();
}

frmDownLoad::Bar frmDownLoad::eraseData()
{
    // Asked before the line is taken, so it is not held while the user decides. A No keeps the bar
    // as it stood, full for instance after a raw upload; the other ways out empty it.
    if (m_boxes.show(kEraseQuestion, MsgButtons::YesNo, MsgIcon::Information, kEraseQuestionTitle) != MsgAnswer::Yes)
        return Bar::Kept;
    std::optional<HeldLine> line = holdLine(*m_port, m_boxes);
    if (!line)
        return Bar::Empty;
    EraseExchange exchange(*line, m_clock);
    // The ten seconds serve nothing, but they paint.
    exchange.progress.onStep = [this](qint64 done, qint64 total) { m_pacedBar->step(done, total); };
    const EraseResult result = exchange.run(m_state.loginPassword);
    tell(eraseMessage(result.outcome, m_state.portNumber, m_port->errorString()));
    return Bar::Empty;
}

// The line held for the check is given up when linkCheckPassed returns. That has to come before
// the dialog opens, because the dialog takes the line itself through a port of its own.
void frmDownLoad::changePassword()
{
    if (!linkCheckPassed(LinkCheckFor::ChangePassword))
        return;
    frmChangePwd dialog(m_state, m_seams, this);
    showDialog(dialog);
}

void frmDownLoad::switchRealTimeClock()
{
    if (!linkCheckPassed(LinkCheckFor::RealTimeClock))
        return;
    // The signal has to be connected before showDialog(), which returns only once the dialog is
    // closed.
    frmEnaDisRTC dialog(m_state, m_seams, this);
    // Ticked before the dialog's message shows.
    connect(&dialog, &frmEnaDisRTC::realTimeClockEnabled, this, &frmDownLoad::showFlags);
    showDialog(dialog);
}

// With no signal connected, the machine ID tick changes only when returnToIdle shows the flags
// after the dialog has closed.
void frmDownLoad::switchMachineId()
{
    // Only a setting on this side: nothing goes to the scanner.
    frmEnaDisMID dialog(m_state, m_seams, this);
    showDialog(dialog);
}

// Tries the login password on the scanner before a dialog is opened. True means it passed; a
// missing reply is told in the words of the given action, a port error with the port's own reason,
// and both give false.
bool frmDownLoad::linkCheckPassed(LinkCheckFor action)
{
    std::optional<HeldLine> line = holdLine(*m_port, m_boxes);
    if (!line)
        return false;
    const LinkCheckResult link =
        LinkCheck(*line, m_clock).run(m_state.loginPassword, LinkCheck::Waiting::Keep, LinkCheck::Afterwards::Close);
    switch (link.outcome) {
    case LinkCheckOutcome::Passed:
        return true;
    case LinkCheckOutcome::NoReply:
        tell(linkCheckFailure(action));
        break;
    case LinkCheckOutcome::PortError:
        tell(portErrorMessage(m_state.portNumber, m_port->errorString()));
        break;
    }
    return false;
}

void frmDownLoad::showDialog(QDialog &dialog)
{
    dialog.exec();
}

// Common end of each press: Full sets the bar to its maximum, Empty to 0, and Kept leaves it
// alone. The flags are shown again because a dialog may have changed them.
void frmDownLoad::returnToIdle(Bar bar)
{
    if (bar != Bar::Kept)
        m_progressBarM->setValue(bar == Bar::Full ? m_progressBarM->maximum() : 0);
    m_cmdOK->setEnabled(true);
    m_lbd->hide();
    showFlags();
}

void frmDownLoad::showFlags()
{
    m_check1->setChecked(m_state.realTimeClock);
    m_check2->setChecked(m_state.machineId);
}

void frmDownLoad::showStatus(const QString &text, const QColor &colour)
{
    QPalette palette = m_lbd->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_lbd->setPalette(palette);
    m_lbd->setText(text);
    m_lbd->show();
    // update() would wait for the event loop; repaint() draws at once, so the text is seen even if
    // the work that follows serves no events for a while.
    m_lbd->repaint();
}

// Progress for the uploads and conversions, which run on the window's own thread. onServe handles
// waiting events in the middle of the work, clicks included, so it depends on okPressed having
// disabled OK first. onStep refers to this page, which must outlive the work.
Progress frmDownLoad::barProgress()
{
    Progress progress;
    progress.onStep = [this](qint64 done, qint64 total) { m_pacedBar->step(done, total); };
    progress.onServe = [] { QCoreApplication::processEvents(); };
    return progress;
}

// An empty text shows no box, so callers can pass a notice on without testing whether there is
// one.
void frmDownLoad::tell(const DeviceMessage &message)
{
    if (!message.text.isEmpty())
        m_boxes.show(message.text, MsgButtons::Ok, message.icon, message.title);
}
