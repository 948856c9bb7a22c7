// Signals as bytes on a pipe: the handler only writes the signal's number, the serving loop
// reads it and acts outside the handler.
#pragma once

#include <QList>
#include <QString>
#include <initializer_list>

class SignalPipe
{
public:
    SignalPipe() = default;
    ~SignalPipe();
    SignalPipe(const SignalPipe &) = delete;
    SignalPipe &operator=(const SignalPipe &) = delete;

    // Catches the given signals from now on; one pipe for the whole program.
    bool install(std::initializer_list<int> signalNumbers, QString *error);
    // Readable when a signal has come.
    int fd() const { return m_read; }
    // The signals caught since the last call, in the order they came.
    QList<int> take();

private:
    int m_read = -1;
    int m_write = -1;
};
