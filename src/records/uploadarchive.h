// Every finished upload kept as a raw data file in the per-user data folder, the newest 100, so
// that nothing scanned is lost to a cancelled dialog before the scanner is erased.
#pragma once

#include "uploadverdict.h"

#include <QByteArray>
#include <QString>

class QDateTime;

// The stream's machine ID as a safe part of a file name: letters, digits, "-" and "_" only,
// since it comes from the scanner; empty when the stream has no header.
QString machineIdForFileName(const QByteArray &stream);
// The stream's machine ID as its header gives it, trailing blanks trimmed: the bytes as UTF-8 when
// they are that, else one byte a character. Scanner text: escape it before a terminal shows it.
// Empty when the stream has no header.
QString machineIdOf(const QByteArray &stream);

class UploadArchive
{
public:
    static constexpr int kKept = 100;

    // "Orvix850/uploads" in the user's data folder, the same for every program of the utility.
    static QString defaultFolder();

    explicit UploadArchive(const QString &folder = defaultFolder());

    // Writes the stream as "yyyyMMdd-HHmmss[-ID].raw", the ID being the stream's machine ID when
    // it has one, or "yyyyMMdd-HHmmss[-ID]-partial.raw" when the verdict is not complete, then
    // removes the oldest archived files beyond kKept. The file is made new: a name that is taken,
    // also by a link, gets "-2", "-3" before its ending. Keeps nothing that is not an upload. On
    // failure error says why, in the system's words.
    bool keep(const QByteArray &stream, const UploadVerdict &verdict, const QDateTime &now, QString *error = nullptr);

    QString folder() const { return m_folder; }
    // The file written by the last keep() that succeeded.
    QString lastKept() const { return m_lastKept; }

private:
    void removeOldest() const;

    QString m_folder;
    QString m_lastKept;
};
