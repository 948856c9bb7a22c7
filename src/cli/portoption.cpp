#include "portoption.h"

#include "cliio.h"
#include "portnames.h"
#include "qtserialport.h"
#include "userstore.h"

#include <QRegularExpression>

namespace {
// What a store that cannot be read maps: nothing, whatever part of it a parser might make out.
class NoMappings : public UserStore
{
public:
    QString value(const QString &, const QString &) const override { return {}; }
    void setValue(const QString &, const QString &, const QString &) override {}
};

// The store that maps COM numbers; an unreadable one is said once and not used.
const UserStore &mappingStore(const UserStore &store)
{
    static const NoMappings none;
    static bool warned = false;
    const QString why = store.unreadable();
    if (why.isEmpty())
        return store;
    if (!warned)
        cliio::error(why + QStringLiteral("; COM numbers fall back to /dev/ttyS<n-1>"));
    warned = true;
    return none;
}
} // namespace

std::optional<PortTarget> resolvePort(const QString &given, const UserStore &store, QString *error)
{
    static const QRegularExpression comNumber(QStringLiteral("^(?:COM)?([0-9]+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comNumber.match(given);
    if (match.hasMatch()) {
        const int number = match.captured(1).toInt();
        if (number < 1 || number > kHighestComNumber) {
            *error = QStringLiteral("COM numbers run from 1 to %1, not %2").arg(kHighestComNumber).arg(given);
            return std::nullopt;
        }
        return PortTarget{given, portDeviceName(number, mappingStore(store)), number};
    }
    if (given.contains(QLatin1Char('/')))
        return PortTarget{given, given};
    *error = QStringLiteral("'%1' is neither a COM number nor a device path").arg(given);
    return std::nullopt;
}

std::unique_ptr<SerialPort> portFor(const PortTarget &target)
{
    return std::make_unique<QtSerialPort>([device = target.device](int) { return device; });
}
