#include "frmtransmit.h"

#include "appstate.h"
#include "linehold.h"
#include "seams.h"
#include "serialport.h"
#include "transmitexchange.h"
#include "transmitmessage.h"
#include "windowlayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPortCount = 16;
// The size the page is made with, before the main window places it.
constexpr int kPageWidthTwips = 8250;
constexpr int kPageHeightTwips = 6450;

// A disabled frame of disabled options, shown for information only.
QGroupBox *optionFrame(const QString &name, const QString &title, const QStringList &options, int selected,
                       const QString &optionPrefix, QWidget *parent)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    auto *layout = new QVBoxLayout(frame);
    for (int i = 0; i < options.size(); ++i) {
        auto *option = new QRadioButton(options.at(i), frame);
        option->setObjectName(optionPrefix + QString::number(i));
        option->setChecked(i == selected);
        option->setEnabled(false);
        layout->addWidget(option);
    }
    layout->addStretch();
    frame->setEnabled(false);
    return frame;
}

} // namespace

frmTransmit::frmTransmit(AppState &state, const Seams &seams, QWidget *parent)
    : SettingPage(state, seams, parent)
    , m_port(seams.newPort())
    , m_clock(seams.clock)
    , m_boxes(seams.boxes)
{
    setObjectName(QStringLiteral("frmTransmit"));
    buildControls();
    resize(windowlayout::pixels(kPageWidthTwips), windowlayout::pixels(kPageHeightTwips));
}

frmTransmit::~frmTransmit() = default;

void frmTransmit::buildControls()
{
    m_label1 = new QLabel(QStringLiteral("Transmit :"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont large = m_label1->font();
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    m_label1->setFont(large);

    m_label3 = new QLabel(QStringLiteral("Processing ......"), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    QFont bold = m_label3->font();
    bold.setBold(true);
    m_label3->setFont(bold);
    m_label3->setStyleSheet(QStringLiteral("color: green;"));
    m_label3->hide();

    m_progressBar1 = new QProgressBar(this);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setRange(0, TransmitExchange::kProgressMaximum);
    m_progressBar1->setValue(0);
    m_progressBar1->hide();

    m_sstab1 = new QTabWidget(this);
    m_sstab1->setObjectName(QStringLiteral("SSTab1"));
    auto *tab = new QWidget(m_sstab1);
    m_sstab1->addTab(tab, QStringLiteral("Tab 0"));

    auto *label2 = new QLabel(QStringLiteral("Comm Port :"), tab);
    label2->setObjectName(QStringLiteral("Label2"));
    m_sport = new QComboBox(tab);
    m_sport->setObjectName(QStringLiteral("SPort"));
    for (int n = 1; n <= kPortCount; ++n)
        m_sport->addItem(QString::number(n));
    m_sport->setEnabled(false);

    auto *frame1 =
        optionFrame(QStringLiteral("Frame1"), QStringLiteral("Baud Rate"),
                    {QStringLiteral("38400"), QStringLiteral("19200"), QStringLiteral("9600"), QStringLiteral("4800"),
                     QStringLiteral("2400"), QStringLiteral("1200"), QStringLiteral("600")},
                    1, QStringLiteral("Option1_"), tab);
    auto *frame2 = optionFrame(QStringLiteral("Frame2"), QStringLiteral("Data"), {QStringLiteral("8")}, 0,
                               QStringLiteral("Option2_"), tab);
    auto *frame4 = optionFrame(QStringLiteral("Frame4"), QStringLiteral("Parity"),
                               {QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd")}, 0,
                               QStringLiteral("Option4_"), tab);

    m_command2 = new QPushButton(QStringLiteral("Transmit"), tab);
    m_command2->setObjectName(QStringLiteral("Command2"));

    auto *portRow = new QHBoxLayout;
    portRow->addWidget(label2);
    portRow->addWidget(m_sport);
    portRow->addStretch();
    auto *frames = new QHBoxLayout;
    frames->addWidget(frame1);
    auto *smallFrames = new QVBoxLayout;
    smallFrames->addWidget(frame2);
    smallFrames->addWidget(frame4);
    frames->addLayout(smallFrames);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_command2);
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->addLayout(portRow);
    tabLayout->addLayout(frames);
    tabLayout->addLayout(buttonRow);

    // The label and the bar share one row that keeps its height, so the tab strip never moves.
    QSizePolicy keepRow = m_progressBar1->sizePolicy();
    keepRow.setRetainSizeWhenHidden(true);
    m_progressBar1->setSizePolicy(keepRow);
    auto *statusRow = new QGridLayout;
    statusRow->addWidget(m_label3, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    statusRow->addWidget(m_progressBar1, 0, 0);

    auto *page = new QVBoxLayout(this);
    page->addWidget(m_label1);
    page->addLayout(statusRow);
    page->addWidget(m_sstab1, 1);

    connect(m_sstab1, &QTabWidget::tabBarClicked, this, &frmTransmit::tabClicked);
    connect(m_command2, &QPushButton::clicked, this, &frmTransmit::transmit);
}

void frmTransmit::showEvent(QShowEvent *event)
{
    SettingPage::showEvent(event);
    if (!m_loaded)
        load();
}

void frmTransmit::load()
{
    // Without a scanner that took the password there is nothing to transmit to.
    if (!m_state.loginSucceeded) {
        close();
        return;
    }
    showPortNumber();
    m_loaded = true;
}

void frmTransmit::activate()
{
    if (!m_loaded || !m_state.rs232View)
        return;
    m_sstab1->setCurrentIndex(0);
    m_sstab1->setTabText(0, QString());
}

void frmTransmit::showPortNumber()
{
    m_sport->setCurrentIndex(m_sport->findText(QString::number(m_state.portNumber)));
}

int frmTransmit::portBoxNumber() const
{
    return m_sport->currentText().toInt();
}

void frmTransmit::tabClicked()
{
    m_sstab1->setCurrentIndex(0);
    showPortNumber();
}

void frmTransmit::transmit()
{
    // The waits below serve the event loop; a second click must not start a second run.
    if (m_transmitting)
        return;
    const int portNumber = portBoxNumber();
    m_port->bindTo(portNumber);
    // Another page's exchange may be serving the event loop too.
    std::optional<HeldLine> line = holdLine(*m_port, m_boxes);
    if (!line)
        return;
    if (m_boxes.show(kTransmitQuestion, MsgButtons::OkCancel, MsgIcon::Information, kTransmitQuestionTitle)
        != MsgAnswer::Ok)
        return;

    m_transmitting = true;
    m_command2->setEnabled(false);

    TransmitExchange exchange(*line, m_clock);
    exchange.onEraseAnswerAwaited = [this](bool awaiting) { m_label3->setVisible(awaiting); };
    exchange.onSending = [this, portNumber] { m_state.portNumber = portNumber; };
    exchange.progress.onStep = [this](qint64 done, qint64) {
        m_progressBar1->setValue(int(done));
        m_progressBar1->show();
    };
    const TransmitOutcome outcome = exchange.run(m_state.loginPassword, m_state.image);

    const TransmitMessage message = transmitMessage(outcome);
    m_boxes.show(message.text, MsgButtons::Ok, message.icon, message.title);

    m_label3->hide();
    m_progressBar1->hide();
    m_command2->setEnabled(true);
    m_transmitting = false;
}
