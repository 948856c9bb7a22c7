#include "proposedfilename.h"

#include "clock.h"

QString proposedFileName(const Clock &clock)
{
    const QDateTime now = clock.now();
    // The short date yyyy/MM/dd without its slashes and its first two characters.
    return QStringLiteral("M") + now.date().toString(QStringLiteral("yyMMdd"))
           + QString::number(now.time().msecsSinceStartOfDay() / 1000).left(4);
}
