/*
 * Keeps uploads as raw data files named by time and machine id, and trims the folder afterwards.
 * The oldest files go only after the new one is written, so a failed write costs no earlier
 * upload. Both id functions read the eight bytes after STX: one filters them for a file name, the
 * other decodes them as text.
 */
#include "uploadarchive.h"

#include "controlchars.h"
#include "freshfiles.h"
#include "rawdatafile.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

constexpr qsizetype kMachineIdLength = 8;
const QString kExtension = QStringLiteral(".raw");
const QString kPartial = QStringLiteral("-partial");
// Only the files this archive writes are ever removed.
const QRegularExpression kArchivedName(QStringLiteral("^\\d{8}-\\d{6}(-[A-Za-z0-9_-]+)?\\.raw$"));

} // namespace

QString machineIdForFileName(const QByteArray &stream)
{
    if (stream.size() <= kMachineIdLength || stream.front() != ascii::STX)
        return {};
    QString id;
    for (char c : stream.mid(1, kMachineIdLength)) {
        // An id of "AB 12/3 " gives AB123: no slash can reach the path, and the name still matches
        // kArchivedName.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            id += QLatin1Char(c);
    }
    return id;
}

QString machineIdOf(const QByteArray &stream)
{
    if (stream.size() <= kMachineIdLength || stream.front() != ascii::STX)
        return {};
    QByteArray id = stream.mid(1, kMachineIdLength);
    while (id.endsWith(' '))
        id.chop(1);
    // Bytes that are not valid UTF-8 are read as Latin-1, which has a character for every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(id);
    return utf8.hasError() ? QString::fromLatin1(id) : text;
}

QString UploadArchive::defaultFolder()
{
    // Named after the per-user store, not after the program, so the utility and orvixctl share it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Orvix850/uploads");
}

UploadArchive::UploadArchive(const QString &folder)
    : m_folder(folder)
{
}

// An incomplete upload is kept too, under the -partial ending. error may be null and is set only
// on failure.
bool UploadArchive::keep(const QByteArray &stream, const UploadVerdict &verdict, const QDateTime &now, QString *error)
{
    if (!verdict.isUpload()) {
        if (error)
            *error = QStringLiteral("the data is no upload");
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("the folder %1 could not be made").arg(m_folder);
        return false;
    }
    QString base = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString id = machineIdForFileName(stream);
    if (!id.isEmpty())
        base += QLatin1Char('-') + id;
    const QString ending = verdict.complete() ? kExtension : kPartial + kExtension;
    // Two uploads within one second both stay; so does whatever else holds the name.
    const Result<QStringList> written = writeFreshFiles(m_folder, base, {{ending, rawDataFile(stream)}});
    if (!written.ok()) {
        if (error)
            *error = written.failure().text;
        return false;
    }
    m_lastKept = written.value().first();
    removeOldest();
    return true;
}

void UploadArchive::removeOldest() const
{
    QDir dir(m_folder);
    // The names start with the date and time, so their order is the order of the uploads.
    QStringList archived = dir.entryList({QLatin1Char('*') + kExtension}, QDir::Files, QDir::Name);
    // The wildcard also finds other .raw files; they are neither counted nor removed. Names with
    // -2 or -partial do match, as the pattern takes hyphens.
    archived.removeIf([](const QString &name) { return !kArchivedName.match(name).hasMatch(); });
    // With three files more than kKept, the first three go.
    for (qsizetype n = 0; n < archived.size() - kKept; ++n)
        dir.remove(archived.at(n));
}
