// The simulated scanner: takes the bytes the utility writes, answers as the scanner would, when it would.
#pragma once

#include "replyschedule.h"
#include "scannerfaults.h"
#include "scannerrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class ScannerModel
{
public:
    static constexpr int kLineRateBytesPerSecond = 1920;
    static constexpr int kDefaultEraseDelayMs = 1000;
    // The header has five digits for the count.
    static constexpr int kMaxRecords = 99999;
    static constexpr int kMachineIdLength = 8;
    // A hang-up comes this long after the last byte, so that a reader has taken every byte first.
    static constexpr int kHangUpDelayMs = 500;
    inline static const QByteArray kDefaultMachineId = QByteArrayLiteral("ORVIX001");

    ScannerModel();

    // Filled with blanks to 8 characters; the default, empty, is eight blanks.
    void setPassword(const QByteArray &password);
    QByteArray password() const { return m_password; }
    // Filled with blanks to 8 characters.
    void setMachineId(const QByteArray &id);
    QByteArray machineId() const { return m_machineId; }
    // The scanner's clock is the PC's time plus this many seconds.
    void setClockOffsetSecs(qint64 secs) { m_clockOffsetSecs = secs; }
    qint64 clockOffsetSecs() const { return m_clockOffsetSecs; }
    QDateTime scannerTime(const QDateTime &pcNow) const { return pcNow.addSecs(m_clockOffsetSecs); }

    void setRecords(const QList<ScannerRecord> &records) { m_records = records; }
    const QList<ScannerRecord> &records() const { return m_records; }

    static constexpr int kSettingsCells = 130;
    // The last accepted settings: 128 data bytes, the image checksum, the end marker 3; zeros before any.
    const QByteArray &settings() const { return m_settings; }
    int settingsAccepted() const { return m_settingsAccepted; }

    // Out of its cradle the scanner hears nothing and answers nothing; what it was still sending
    // is lost. Docked again, it answers as before.
    void setDocked(bool docked);
    bool docked() const { return m_docked; }

    ScannerFaults &faults() { return m_faults; }
    void setFullSpeed(bool fullSpeed);
    bool fullSpeed() const { return m_schedule.bytesPerSecond() == 0; }
    void setEraseDelayMs(int ms) { m_eraseDelayMs = ms; }

    // Bytes from the PC, written at atMs on the line's clock while the PC's clock showed pcNow.
    void receive(const QByteArray &bytes, qint64 atMs, const QDateTime &pcNow);
    // What has arrived at the PC by atMs; taken only once.
    QByteArray takeDue(qint64 atMs);
    std::optional<qint64> nextDueMs() const { return m_schedule.nextDueMs(); }
    bool hasPendingOutput() const { return !m_schedule.isEmpty(); }
    // Whether the line has gone away by atMs (the hang-up fault); nothing is heard after that.
    bool hasHungUp(qint64 atMs) const { return m_hangUpAtMs && atMs >= *m_hangUpAtMs; }
    std::optional<qint64> hangUpMs() const { return m_hangUpAtMs; }

    // The answer to a data request as things stand, without faults.
    QByteArray uploadStream() const;
    static QByteArray garbageAnswer();
    static constexpr char kExtraByte = '\0';

    // One call per frame received: the frame with its passwords masked, the answer queued (empty
    // when none), and what the scanner made of it.
    std::function<void(const QByteArray &frame, const QByteArray &answer, const QString &note)> onExchange;
    std::function<void(const QByteArray &cells)> onSettingsAccepted;

private:
    struct Answer
    {
        QByteArray bytes;
        QString note;
        qint64 delayMs = 0;
        bool upload = false;
    };

    void takeFrame(const QByteArray &frame, qint64 atMs, const QDateTime &pcNow);
    Answer answerTo(const QByteArray &frame, const QDateTime &pcNow);
    Answer answerCommand(const QByteArray &body, const QDateTime &pcNow);
    Answer answerSettings(const QByteArray &frame);
    // True when the line goes away after this answer.
    bool applyUploadFaults(Answer &answer);
    void schedule(const Answer &answer, qint64 atMs);
    // The endless upload's next records, queued once the line has taken the ones before.
    void continueEndlessUpload();
    QByteArray masked(const QByteArray &frame) const;

    QByteArray m_password;
    QByteArray m_machineId;
    qint64 m_clockOffsetSecs = 0;
    QList<ScannerRecord> m_records;
    QByteArray m_settings = QByteArray(kSettingsCells, 0);
    int m_settingsAccepted = 0;
    ScannerFaults m_faults;
    int m_eraseDelayMs = kDefaultEraseDelayMs;
    bool m_docked = true;
    bool m_cutOnceSpent = false;
    bool m_endlessUpload = false; // an endless upload is being sent
    qsizetype m_endlessNext = 0;  // the record it sends next
    std::optional<qint64> m_hangUpAtMs;

    QByteArray m_frame;
    ReplySchedule m_schedule;
};
