// Serves the scanner model on a raw pseudo-terminal, in real time, until told to stop.
#pragma once

#include "systemclock.h"

#include <QByteArray>
#include <QString>

class ScannerModel;
class SignalPipe;

class PtyServer
{
public:
    explicit PtyServer(ScannerModel &model);
    ~PtyServer();
    PtyServer(const PtyServer &) = delete;
    PtyServer &operator=(const PtyServer &) = delete;

    bool open(QString *error);
    QString slavePath() const { return m_slavePath; }
    // Makes path a symbolic link to the terminal; an existing file that is not a link is left alone.
    bool link(const QString &path, QString *error);
    // Runs until SIGINT or SIGTERM or the line hangs up (a fault); false when the terminal fails.
    // SIGUSR1 takes the scanner out of its cradle, SIGUSR2 docks it again; each says so on standard
    // output ("undocked", "docked"), and so do the first bytes the PC sends while it is out ("unheard").
    bool serve(SignalPipe &signalPipe, QString *error);
    bool hungUp() const { return m_hungUp; }

private:
    bool readFromPc(QString *error);
    bool writeToPc(QString *error);
    void hangUp();
    // False when told to stop.
    bool takeSignals(SignalPipe &signalPipe);

    ScannerModel &m_model;
    int m_master = -1;
    // Held open so that the terminal lives on while the utility has its side closed.
    int m_slave = -1;
    QString m_slavePath;
    QString m_linkPath;
    QByteArray m_outgoing;
    bool m_hungUp = false;
    // "unheard" was said since the scanner last left its cradle.
    bool m_unheardTold = false;
    // The one clock for the model's due times: what it is fed and what it is asked for.
    SystemClock m_clock;
};
