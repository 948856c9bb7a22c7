#include "frmpword.h"

#include "appstate.h"
#include "formcontrols.h"
#include "frames.h"
#include "linehold.h"
#include "messageboxes.h"
#include "screencentre.h"
#include "seams.h"
#include "serialport.h"
#include "windowlayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("Orvix850 Utility: Login");
const QString kPortTip = QStringLiteral("Type or select a COM port # from the list.");
constexpr int kListedPorts = 12;
constexpr int kWidthTwips = 4680;
constexpr int kHeightTwips = 2355;

} // namespace

frmPword::frmPword(AppState &state, const Seams &seams, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_state(state)
    , m_port(seams.newPort())
    , m_clock(seams.clock)
    , m_boxes(seams.boxes)
{
    setObjectName(QStringLiteral("frmPword"));
    setWindowTitle(kCaption);
    setFixedSize(windowlayout::pixels(kWidthTwips), windowlayout::pixels(kHeightTwips));
    buildControls();

    m_combo1->setCurrentText(QString::number(m_state.portNumber));
    m_state.loginSucceeded = false;
    m_state.rs232View = true;
}

frmPword::~frmPword() = default;

void frmPword::buildControls()
{
    m_label1 = new QLabel(QStringLiteral("Comm Port :"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));

    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setEditable(true);
    m_combo1->setInsertPolicy(QComboBox::NoInsert);
    for (int n = 1; n <= kListedPorts; ++n)
        m_combo1->addItem(QString::number(n));
    m_combo1->setToolTip(kPortTip);

    m_lbEYP = new QLabel(QStringLiteral("Enter Your Password:"), this);
    m_lbEYP->setObjectName(QStringLiteral("lbEYP"));

    m_txtUserName = new QLineEdit(this);
    m_txtUserName->setObjectName(QStringLiteral("txtUserName"));
    m_txtUserName->setEchoMode(QLineEdit::Password);
    m_txtUserName->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    // Typing is the only way in, so the key filter sees every character.
    m_txtUserName->setContextMenuPolicy(Qt::NoContextMenu);
    m_txtUserName->setAcceptDrops(false);
    m_txtUserName->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_txtUserName->installEventFilter(this);
    m_label1->setBuddy(m_combo1);
    m_lbEYP->setBuddy(m_txtUserName);

    m_label2 = new QLabel(QStringLiteral("Ver. 1.00"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *fields = new QGridLayout;
    fields->addWidget(m_label1, 0, 0);
    fields->addWidget(m_combo1, 0, 1, Qt::AlignLeft);
    fields->addWidget(m_lbEYP, 1, 0);
    fields->addWidget(m_txtUserName, 1, 1);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_label2, 0, Qt::AlignBottom);
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    setTabOrder(m_combo1, m_txtUserName);
    setTabOrder(m_txtUserName, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmPword::logIn);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmPword::reject);
}

void frmPword::done(int result)
{
    m_state.loginSucceeded = m_session.succeeded();
    QDialog::done(result);
}

void frmPword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    centreOnScreen(*this);
}

bool frmPword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtUserName) {
        if (event->type() == QEvent::KeyPress)
            return passwordKey(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::MouseButtonPress)
            m_session.boxClicked(m_txtUserName->text().size());
    }
    return QDialog::eventFilter(watched, event);
}

// Judges the keys that type a character; moving, Delete and the dialog's own keys pass.
bool frmPword::passwordKey(QKeyEvent *event)
{
    const std::optional<int> code = formcontrols::typedCode(*event);
    if (!code || m_session.keyAccepted(*code, m_txtUserName->text().size()))
        return false;
    m_boxes.beep();
    return true;
}

void frmPword::logIn()
{
    if (m_port->isOpen())
        m_port->close();
    const QString portText = m_combo1->currentText();
    if (portText.isEmpty())
        return;

    const std::optional<int> portNumber = LoginSession::portNumberFrom(portText);
    // The key filter lets only letters and digits in, so Latin-1 loses nothing.
    const QByteArray password = m_txtUserName->text().toLatin1();
    if (portNumber)
        m_port->bindTo(*portNumber);
    std::optional<HeldLine> line = holdLine(*m_port, m_boxes);
    if (!line)
        return;
    const LoginReply reply = portNumber ? LoginExchange(*line, m_clock).run(password) : LoginReply{};
    const LoginVerdict verdict = m_session.judge(reply.outcome);

    if (m_session.succeeded()) {
        m_state.loginPassword = frames::filledPassword(password);
        m_state.portNumber = *portNumber;
    }
    if (verdict.clear == LoginVerdict::Clear::BeforeMessage)
        clearPassword();
    if (!verdict.message.isEmpty())
        m_boxes.show(verdict.message, MsgButtons::Ok, MsgIcon::Warning, kLoginErrorTitle);
    if (verdict.clear == LoginVerdict::Clear::AfterMessage)
        clearPassword();
    if (verdict.close) {
        if (m_session.succeeded())
            accept();
        else
            reject();
    }
}

void frmPword::clearPassword()
{
    m_txtUserName->clear();
    m_txtUserName->setFocus();
}
