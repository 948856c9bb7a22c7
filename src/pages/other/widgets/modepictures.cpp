/*
 * Paints the scanner's display for a job mode from the mode's entry in the table. modePicture()
 * divides the area into equal rows, sets the pen to suit the row's background and lets drawLine()
 * put the text and symbols on it. The symbols take their colour from that pen, so a highlighted
 * row comes out inverted without code of its own.
 */
#include "modepictures.h"

#include "scanmodes.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

namespace {

using scanmodes::DisplayLine;

const QString kDateTimeText = QStringLiteral("YY/MM/DD HH:MM:SS");
const QString kItemText = QStringLiteral("Item No.:");
const QString kQuantityText = QStringLiteral("Q'ty  :");
const QString kSiteText = QStringLiteral("Site  :");

constexpr int kTextIndent = 6;
constexpr int kGlyphHeight = 11;
// Bar widths of the scan prompt, a tiny barcode; every second one is a gap.
constexpr int kPromptBars[] = {2, 1, 1, 1, 3, 1, 1, 2, 2, 1, 1, 1, 3, 1, 2};

// An unsmoothed monospace font, as the scanner's dot-matrix display shows.
QFont displayFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Right-aligned.
void drawScanPrompt(QPainter &painter, int right, int middle)
{
    // The widths are added up first because the drawing runs from left to right but must end at
    // the right edge: they make 23 pixels, so with right at 187 the first bar starts at 164.
    int width = 0;
    for (int bar : kPromptBars)
        width += bar;
    int x = right - width;
    bool dark = true;
    for (int bar : kPromptBars) {
        if (dark)
            painter.fillRect(x, middle - kGlyphHeight / 2, bar, kGlyphHeight, painter.pen().color());
        x += bar;
        dark = !dark;
    }
}

// The quantity keys: up, enter and down, right-aligned.
void drawQuantityKeys(QPainter &painter, int right, int middle)
{
    const QColor ink = painter.pen().color();
    painter.setBrush(ink);
    // Half is 5, and each key is centred 22 pixels left of the one after it: with right at 187,
    // down is centred at 182, enter at 160 and up at 138.
    const int half = kGlyphHeight / 2;
    const int down = right - half;
    painter.drawPolygon(QPolygon(
        {QPoint(down - half, middle - half / 2), QPoint(down + half, middle - half / 2), QPoint(down, middle + half)}));
    const int enter = down - 2 * kGlyphHeight;
    painter.drawPolyline(QPolygon(
        {QPoint(enter + half, middle - half), QPoint(enter + half, middle + 1), QPoint(enter - half + 2, middle + 1)}));
    painter.drawPolygon(QPolygon({QPoint(enter - half, middle + 1), QPoint(enter - half + 4, middle - 3),
                                  QPoint(enter - half + 4, middle + 5)}));
    const int up = enter - 2 * kGlyphHeight;
    painter.drawPolygon(QPolygon({QPoint(up - half, middle + half / 2 + 1), QPoint(up + half, middle + half / 2 + 1),
                                  QPoint(up, middle - half)}));
    // The brush stays set on the shared painter, and the frame that modePicture() draws last would
    // otherwise fill the whole picture with it.
    painter.setBrush(Qt::NoBrush);
}

void drawLine(QPainter &painter, DisplayLine line, const QRect &row)
{
    const int middle = row.center().y();
    const int right = row.right() - kTextIndent;
    const QRect textRect = row.adjusted(kTextIndent, 0, -kTextIndent, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    switch (line) {
    case DisplayLine::DateTime:
        painter.drawText(textRect, flags, kDateTimeText);
        break;
    case DisplayLine::ItemNumber:
        painter.drawText(textRect, flags, kItemText);
        drawScanPrompt(painter, right, middle);
        break;
    case DisplayLine::Quantity:
        painter.drawText(textRect, flags, kQuantityText);
        drawQuantityKeys(painter, right, middle);
        break;
    case DisplayLine::Site:
        painter.drawText(textRect, flags, kSiteText);
        drawScanPrompt(painter, right, middle);
        break;
    case DisplayLine::Empty:
        break;
    }
}

} // namespace

QPixmap modePicture(int index)
{
    if (!scanmodes::isMode(index))
        return {};
    const scanmodes::ScanMode &mode = scanmodes::scanModes()[index];

    QPixmap picture(kModePictureSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(displayFont());

    // Inside a one-pixel frame, the lines share the height, each below a rule.
    const QRect inner(1, 1, kModePictureSize.width() - 2, kModePictureSize.height() - 2);
    for (int n = 0; n < scanmodes::kDisplayLines; ++n) {
        // Multiplying before dividing spreads the rounding, so rows meet without gaps. The 101
        // pixels inside the frame give tops at 1, 26, 51 and 76 and a last bottom of 102, which
        // makes the fourth row 26 high and the others 25.
        const int top = inner.top() + n * inner.height() / scanmodes::kDisplayLines;
        const int bottom = inner.top() + (n + 1) * inner.height() / scanmodes::kDisplayLines;
        const QRect row(inner.left(), top, inner.width(), bottom - top);
        const bool inverted = mode.highlighted[n];
        if (inverted)
            painter.fillRect(row, Qt::black);
        // Has to be set before drawLine(), which passes the pen colour on to the symbols.
        painter.setPen(inverted ? Qt::white : Qt::black);
        drawLine(painter, mode.lines[n], row);
        // Drawn after the row's background, which would cover it. The first row needs no rule, as
        // the frame lies directly above it.
        if (n > 0) {
            painter.setPen(Qt::black);
            painter.drawLine(inner.left(), top, inner.right(), top);
        }
    }
    painter.setPen(Qt::black);
    // An outline one pixel wide covers one pixel more than the size given, so the size is reduced
    // by one to keep the right and bottom edges inside the picture.
    painter.drawRect(0, 0, kModePictureSize.width() - 1, kModePictureSize.height() - 1);
    return picture;
}
