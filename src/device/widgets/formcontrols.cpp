/*
 * Supplies the shared parts of the dialogs drawn in twips: fonts chosen from lists of families, a
 * fixed dialog's basics, the OK and Cancel pair, and the character code of a key press. Sizes and
 * corners go through windowlayout::pixels. Nothing is kept between calls, and the buttons made
 * here belong to their dialog as Qt children.
 */
#include "formcontrols.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>

namespace formcontrols {

namespace {

// The long option captions of the upload page keep clear of its status frame with any of these.
const QStringList kSansSerif{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                             QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                             QStringLiteral("DejaVu Sans Condensed")};
const QStringList kArial{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                         QStringLiteral("DejaVu Sans Condensed")};

// Qt takes the first listed family it finds installed; the style hint steers its choice when it
// finds none.
QFont fontOf(const QStringList &families, qreal points, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

constexpr int kButtonWidthTwips = 1215;
constexpr int kButtonHeightTwips = 375;

} // namespace

void setUpFixedDialog(QDialog &dialog, const QString &name, const QString &caption, int widthTwips, int heightTwips)
{
    dialog.setObjectName(name);
    dialog.setWindowTitle(caption);
    dialog.setFont(arial(9.75, true));
    dialog.setFixedSize(windowlayout::pixels(widthTwips), windowlayout::pixels(heightTwips));
}

OkCancel addOkCancel(QDialog &dialog, QPoint okTwips, QPoint cancelTwips)
{
    const QSize size(windowlayout::pixels(kButtonWidthTwips), windowlayout::pixels(kButtonHeightTwips));
    auto button = [&](const QString &caption, const QString &name, QPoint twips) {
        auto *made = placed(new QPushButton(caption, &dialog), name, twips.x(), twips.y());
        made->resize(size);
        return made;
    };
    const OkCancel buttons{button(QStringLiteral("OK"), QStringLiteral("cmdOK"), okTwips),
                           button(QStringLiteral("Cancel"), QStringLiteral("cmdCancel"), cancelTwips)};
    buttons.ok->setDefault(true);
    // OK is left unconnected, so the caller decides whether a press may close the dialog.
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

QFont sansSerif(qreal points, bool bold)
{
    return fontOf(kSansSerif, points, bold);
}

QFont arial(qreal points, bool bold)
{
    return fontOf(kArial, points, bold);
}

std::optional<int> typedCode(const QKeyEvent &event)
{
    constexpr int kBackspace = 8;
    switch (event.key()) {
    case Qt::Key_Backspace:
        return kBackspace;
    // Some of these carry a control character as text, Tab a 9 and Escape a 27, so they are sorted
    // out before the text is read.
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return std::nullopt;
    default:
        if (event.text().isEmpty())
            return std::nullopt;
        // Typing "a" gives 97; two characters at once give -1, which no character has.
        return event.text().size() == 1 ? event.text().at(0).unicode() : -1;
    }
}

} // namespace formcontrols
