/*
 * Builds a fixed-size dialog of push buttons whose clicks change a HexKeypad, which holds the
 * entry, and then show that entry in the title bar. "Enter" marks the entry as the result and
 * closes the dialog; ask() runs the dialog and reads the result afterwards.
 */
#include "sfrmpad.h"

#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int kKeySize = 32;
constexpr int kSpacing = 2;
// 4 keys of 32 and 3 gaps of 2 make 134 pixels.
constexpr int kRowWidth = HexKeypad::kKeysPerRow * kKeySize + (HexKeypad::kKeysPerRow - 1) * kSpacing;
constexpr int kClearWidth = kKeySize + kKeySize / 4;
// What the arrow, "CLR" and two gaps leave: 134 - 32 - 40 - 4 = 58.
constexpr int kEnterWidth = kRowWidth - kKeySize - kClearWidth - 2 * kSpacing;
constexpr int kArrowSize = 16;

// A black arrow pointing left, 16 by 16 pixels.
QIcon leftArrow()
{
    QPixmap pixmap(kArrowSize, kArrowSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPointF head[] = {{1, 8}, {8, 2}, {8, 6}, {15, 6}, {15, 10}, {8, 10}, {8, 14}};
    painter.drawPolygon(head, 7);
    return QIcon(pixmap);
}

} // namespace

sfrmPad::sfrmPad(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("sfrmPad"));
    setModal(true);
    setBackgroundRole(QPalette::Mid);
    setAutoFillBackground(true);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(kSpacing);
    grid->setContentsMargins(4, 4, 4, 4);
    const QString &digits = HexKeypad::digits();
    for (int n = 0; n < digits.size(); ++n) {
        const QChar digit = digits.at(n);
        QPushButton *key = addKey(QStringLiteral("cmd") + digit, QString(digit));
        // "A" has n = 10 and lands in row 2, column 2, counted from 0.
        grid->addWidget(key, n / HexKeypad::kKeysPerRow, n % HexKeypad::kKeysPerRow);
        // digit is captured by value, as the loop variable is gone when the click comes.
        connect(key, &QPushButton::clicked, this, [this, digit] {
            m_keypad.digit(digit);
            showEntry();
        });
    }
    // The last row, as wide as the digits above: the arrow, "CLR" a little wider, "Enter" the rest.
    QPushButton *back = addKey(QStringLiteral("cmdBack"), QString());
    back->setIcon(leftArrow());
    back->setIconSize(QSize(kArrowSize, kArrowSize));
    QPushButton *clear = addKey(QStringLiteral("cmdCLR"), QStringLiteral("CLR"));
    clear->setFixedWidth(kClearWidth);
    QPushButton *enter = addKey(QStringLiteral("cmdEnter"), QStringLiteral("Enter"));
    enter->setFixedWidth(kEnterWidth);
    auto *lastRow = new QHBoxLayout;
    lastRow->setSpacing(kSpacing);
    lastRow->addWidget(back);
    lastRow->addWidget(clear);
    lastRow->addWidget(enter);
    // The 16 digits fill grid rows 0 to 3, so this one is row 4, across all columns.
    grid->addLayout(lastRow, 4, 0, 1, HexKeypad::kKeysPerRow);

    connect(back, &QPushButton::clicked, this, [this] {
        m_keypad.backspace();
        showEntry();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_keypad.clear();
        showEntry();
    });
    connect(enter, &QPushButton::clicked, this, [this] {
        // Without this, result() would stay empty although the dialog was accepted.
        m_keypad.enter();
        accept();
    });

    showEntry();
    setFixedSize(sizeHint());
}

QPushButton *sfrmPad::addKey(const QString &name, const QString &text)
{
    auto *key = new QPushButton(text, this);
    key->setObjectName(name);
    // Buttons in a dialog are auto-default unless told otherwise, and the Enter key could then
    // press one.
    key->setAutoDefault(false);
    key->setFocusPolicy(Qt::NoFocus);
    key->setFixedSize(kKeySize, kKeySize);
    return key;
}

void sfrmPad::showEntry()
{
    // The title bar shows the entry; an empty title would fall back to the program's name.
    setWindowTitle(m_keypad.entry().isEmpty() ? QStringLiteral(" ") : m_keypad.entry());
}

// The return value of exec() isn't needed, since result() is empty without "Enter". Confirming an
// empty entry gives the same empty string as closing the window, so a caller can't tell the two
// apart.
QString sfrmPad::ask(QWidget *parent)
{
    sfrmPad pad(parent);
    pad.exec();
    return pad.result();
}
