// How far an upload has come, for the terminal's bar: the bytes so far, and the records so far
// against the count the stream's header announces.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class UploadMeter
{
public:
    void add(QByteArrayView bytes);

    qint64 bytes() const { return m_bytes; }
    // The records' share that has come, 0 to 100; 0 until the header is known.
    int percent() const;

private:
    qint64 m_bytes = 0;
    QByteArray m_header;
    int m_announced = -1;
    qint64 m_records = 0;
    bool m_afterComma = false;
};
