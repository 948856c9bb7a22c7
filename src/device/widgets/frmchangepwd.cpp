/*
 * Compares the current password with m_state.loginPassword on the PC, then sends the old and the
 * new one over a held line when OK is pressed. An event filter on the three boxes refuses keys and
 * follows the focus: entering the new box either opens the confirm box or sends the user back.
 * okPressed judges all boxes together, runs the exchange and hands the verdict to follow, which
 * waits, tells, clears or closes. The login password in the shared state is replaced only when the
 * verdict says so.
 */
#include "frmchangepwd.h"

#include "appstate.h"
#include "clock.h"
#include "formcontrols.h"
#include "frames.h"
#include "linehold.h"
#include "messageboxes.h"
#include "passwordchange.h"
#include "passwordchangeform.h"
#include "seams.h"
#include "serialport.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Two blanks, as the scanner's users know it.
const QString kCaption = QStringLiteral("Change  Password");
constexpr int kWidthTwips = 4860;
constexpr int kHeightTwips = 2385;
constexpr int kBoxWidthTwips = 1455;
constexpr int kBoxHeightTwips = 405;

QByteArray typed(const QLineEdit *box)
{
    // The key filter lets only letters and digits in, so Latin-1 loses nothing.
    return box->text().toLatin1();
}

} // namespace

frmChangePwd::frmChangePwd(AppState &state, const Seams &seams, QWidget *parent)
    : QDialog(parent, formcontrols::kFixedDialog)
    , m_state(state)
    , m_port(seams.newPort())
    , m_clock(seams.clock)
    , m_boxes(seams.boxes)
{
    formcontrols::setUpFixedDialog(*this, QStringLiteral("frmChangePwd"), kCaption, kWidthTwips, kHeightTwips);
    buildControls();
}

frmChangePwd::~frmChangePwd() = default;

void frmChangePwd::buildControls()
{
    using formcontrols::placed;
    const QFont boxFont = formcontrols::arial(15, false);
    const QSize boxSize(windowlayout::pixels(kBoxWidthTwips), windowlayout::pixels(kBoxHeightTwips));
    auto row = [&](QLabel *&label, const QString &labelName, const QString &caption, QLineEdit *&box,
                   const QString &boxName, int topTwips) {
        label = placed(new QLabel(caption, this), labelName, 600, topTwips);
        box = new QLineEdit(this);
        box->setFont(boxFont);
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
        // Typing is the only way in, so the key filter sees every character.
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAcceptDrops(false);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->installEventFilter(this);
        // placed() gives the box its natural size, so the drawn size has to be set after it.
        placed(box, boxName, 3120, topTwips);
        box->resize(boxSize);
        label->setBuddy(box);
    };
    row(m_label1, QStringLiteral("Label1"), QStringLiteral("Current Password:"), m_txtCurrentPwd,
        QStringLiteral("txtCurrentPwd"), 210);
    row(m_label2, QStringLiteral("Label2"), QStringLiteral("New Password:"), m_txtNewPwd, QStringLiteral("txtNewPwd"),
        690);
    row(m_label3, QStringLiteral("Label3"), QStringLiteral("Confirm New Password:"), m_txtConfirmNewPwd,
        QStringLiteral("txtConfirmNewPwd"), 1170);
    // Opened only once the current password has been found right.
    m_txtConfirmNewPwd->setEnabled(false);

    const formcontrols::OkCancel buttons = formcontrols::addOkCancel(*this, {720, 1770}, {3120, 1770});
    m_cmdOK = buttons.ok;
    m_cmdCancel = buttons.cancel;

    setTabOrder(m_txtCurrentPwd, m_txtNewPwd);
    setTabOrder(m_txtNewPwd, m_txtConfirmNewPwd);
    setTabOrder(m_txtConfirmNewPwd, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmChangePwd::okPressed);
}

void frmChangePwd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_txtCurrentPwd->setFocus();
}

bool frmChangePwd::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box != m_txtCurrentPwd && box != m_txtNewPwd && box != m_txtConfirmNewPwd)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && keyRefused(box, static_cast<QKeyEvent *>(event))) {
        m_boxes.beep();
        return true;
    }
    // A disabled box takes no focus, so the current box opens the new one as soon as it is entered
    // itself. The focus event still goes on to the box.
    if (event->type() == QEvent::FocusIn) {
        if (box == m_txtCurrentPwd)
            m_txtNewPwd->setEnabled(true);
        else if (box == m_txtNewPwd)
            newBoxEntered();
    }
    return QDialog::eventFilter(watched, event);
}

// A key without a code passes; a code, including 8 for Backspace and -1 for several characters, is
// judged together with the number of characters already in the box.
bool frmChangePwd::keyRefused(const QLineEdit *box, const QKeyEvent *event)
{
    const std::optional<int> code = formcontrols::typedCode(*event);
    return code && !passwordform::keyAccepted(*code, box->text().size());
}

// Checks the current password at the moment the new box gets the focus. A match opens the confirm
// box; a mismatch shuts both lower boxes, empties the current one and moves the focus there before
// the wait and the message.
void frmChangePwd::newBoxEntered()
{
    if (m_refusing)
        return;
    if (passwordform::currentMatches(typed(m_txtCurrentPwd), m_state.loginPassword)) {
        m_txtNewPwd->setEnabled(true);
        m_txtConfirmNewPwd->setEnabled(true);
        return;
    }
    // Set before anything moves the focus: the new box is opened again during the refusal, and
    // entering it while the wait runs must not start a second one.
    m_refusing = true;
    m_txtNewPwd->setEnabled(false);
    m_txtConfirmNewPwd->setEnabled(false);
    m_txtCurrentPwd->clear();
    // The focus entering the current box opens the new box again, for the next try.
    m_txtCurrentPwd->setFocus();
    m_clock.waitMs(passwordform::kWrongCurrentOnFocusWaitMs);
    tell({kInvalidPassword, MsgIcon::Information, kAppTitle});
    m_refusing = false;
}

void frmChangePwd::okPressed()
{
    // The waits below serve the event loop; a second press meanwhile does nothing.
    if (m_pressing)
        return;
    m_pressing = true;
    // The guard also covers the early returns, so OK works again after refused boxes or a line
    // that could not be held.
    const auto pressOver = qScopeGuard([this] { m_pressing = false; });
    const QByteArray current = typed(m_txtCurrentPwd);
    const QByteArray wanted = typed(m_txtNewPwd);
    // The current password is judged again, since its box may have been edited after the focus
    // check, or OK pressed without the new box ever being entered.
    const passwordform::BoxesVerdict boxes =
        passwordform::judgeBoxes(current, wanted, typed(m_txtConfirmNewPwd), m_state.loginPassword);
    if (boxes != passwordform::BoxesVerdict::Ready) {
        follow(passwordform::refusal(boxes));
        return;
    }
    // The filled form is both what goes to the scanner and what loginPassword keeps, so later
    // exchanges use the password exactly as it was sent.
    const QByteArray newPassword = frames::filledPassword(wanted);
    m_port->bindTo(m_state.portNumber);
    std::optional<HeldLine> line = holdLine(*m_port, m_boxes);
    if (!line)
        return;
    const PasswordChangeResult result =
        PasswordChangeExchange(*line, m_clock).run(frames::filledPassword(current), newPassword);
    const passwordform::Verdict verdict =
        passwordform::answered(result.outcome, m_state.portNumber, m_port->errorString());
    // From here on every frame of the run carries the new password.
    if (verdict.replacesLoginPassword)
        m_state.loginPassword = newPassword;
    follow(verdict);
}

void frmChangePwd::follow(const passwordform::Verdict &verdict)
{
    using Dialog = passwordform::Verdict::Dialog;
    // The dialog is closed before its message shows. It still exists then, because exec() cannot
    // return until this handler has ended. A wait in a closing verdict is not used.
    if (verdict.dialog == Dialog::Close) {
        done(verdict.replacesLoginPassword ? Accepted : Rejected);
        tell(verdict.message);
        return;
    }
    if (verdict.waitMs > 0)
        m_clock.waitMs(verdict.waitMs);
    tell(verdict.message);
    // Cleared only after the message has been answered; the other staying verdict leaves what was
    // typed.
    if (verdict.dialog == Dialog::StayCleared)
        clearBoxes();
}

void frmChangePwd::clearBoxes()
{
    m_txtCurrentPwd->clear();
    m_txtNewPwd->clear();
    m_txtConfirmNewPwd->clear();
    m_txtCurrentPwd->setFocus();
}

void frmChangePwd::tell(const DeviceMessage &message)
{
    if (!message.text.isEmpty())
        m_boxes.show(message.text, MsgButtons::Ok, message.icon, message.title);
}
