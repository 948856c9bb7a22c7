#include "porttarget.h"

#include <QFileInfo>

QString describe(const PortTarget &target)
{
    if (target.comNumber > 0)
        return QStringLiteral("COM%1 (%2)").arg(target.comNumber).arg(target.device);
    return target.device;
}

QString portFileName(const PortTarget &target)
{
    if (target.comNumber > 0)
        return QStringLiteral("COM%1").arg(target.comNumber);
    return QFileInfo(target.device).fileName();
}
