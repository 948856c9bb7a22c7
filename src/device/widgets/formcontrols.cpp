#include "formcontrols.h"

#include <QStringList>

namespace formcontrols {

namespace {

// The long option captions of the upload page keep clear of its status frame with any of these.
const QStringList kSansSerif{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                             QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                             QStringLiteral("DejaVu Sans Condensed")};
const QStringList kArial{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                         QStringLiteral("DejaVu Sans Condensed")};

QFont fontOf(const QStringList &families, qreal points, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

QFont sansSerif(qreal points, bool bold)
{
    return fontOf(kSansSerif, points, bold);
}

QFont arial(qreal points, bool bold)
{
    return fontOf(kArial, points, bold);
}

} // namespace formcontrols
