/*
 * Reads records from text in two passes. parse turns each line into a record and notes where the
 * markers stand, then gives each marker a time from its neighbours, since the line % carries none.
 * The caller's list is replaced only once both passes are through; read adds the file handling and
 * puts the path before the error.
 */
#include "recordsfile.h"

#include "scannermodel.h"

#include <QFile>

namespace recordsfile {

namespace {

constexpr int kStampLength = 19; // YYYY-MM-DD HH:MM:SS
const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

bool parse(const QByteArray &text, QList<ScannerRecord> &records, QString *error)
{
    QList<ScannerRecord> parsed;
    QList<qsizetype> markers;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines.at(n);
        // Lets files with CR LF line ends through; a CR left on would be refused as data below.
        if (line.endsWith('\r'))
            line.chop(1);
        // Only the test is trimmed: blanks at the end of a record stay part of its data.
        if (line.trimmed().isEmpty())
            continue;
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        if (parsed.size() >= ScannerModel::kMaxRecords)
            return fail(QStringLiteral("more than %1 records").arg(ScannerModel::kMaxRecords));
        if (line == "%") {
            markers.append(parsed.size());
            parsed.append(ScannerRecord::marker({}));
            continue;
        }
        const QDateTime time = QDateTime::fromString(QString::fromLatin1(line.left(kStampLength)), kStampFormat);
        // The length test must come before at(), which may not read past the end. A comma with
        // nothing after it is accepted as empty data.
        if (!time.isValid() || line.size() <= kStampLength || line.at(kStampLength) != ',')
            return fail(QStringLiteral("expected YYYY-MM-DD HH:MM:SS,DATA or %"));
        if (time.date().year() < 2000 || time.date().year() > 2099)
            return fail(QStringLiteral("the year must lie between 2000 and 2099"));
        const QByteArray data = line.mid(kStampLength + 1);
        // A CR of its own would end the record early on the line.
        if (data.contains('\r'))
            return fail(QStringLiteral("a record cannot hold a carriage return"));
        parsed.append({time, ScannerRecord::kPlainLead, data});
    }
    // A marker takes the time of the record before it, or of the first one after it.
    for (qsizetype m : markers) {
        QDateTime time;
        // Markers are filled in order, so an earlier one already has its time here. Only a marker
        // at the very start needs the search forward.
        for (qsizetype k = m - 1; k >= 0 && !time.isValid(); --k)
            time = parsed.at(k).time;
        for (qsizetype k = m + 1; k < parsed.size() && !time.isValid(); ++k)
            time = parsed.at(k).time;
        // The fallback serves a file of nothing but markers.
        parsed[m].time = time.isValid() ? time : QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    }
    records = parsed;
    return true;
}

bool read(const QString &path, QList<ScannerRecord> &records, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (!parse(file.readAll(), records, error)) {
        if (error)
            *error = path + QStringLiteral(", ") + *error;
        return false;
    }
    return true;
}

} // namespace recordsfile
