#include "uploadexchange.h"

#include "barcycle.h"
#include "clock.h"
#include "frames.h"
#include "linkcheck.h"
#include "portopen.h"
#include "serialport.h"

UploadExchange::UploadExchange(SerialPort &port, Clock &clock)
    : m_port(port)
    , m_clock(clock)
{
}

UploadResult UploadExchange::run(int portNumber, const QByteArray &password)
{
    UploadResult result = exchange(portNumber, password);
    m_port.close();
    return result;
}

UploadResult UploadExchange::exchange(int portNumber, const QByteArray &password)
{
    const LinkCheckResult link =
        LinkCheck(m_port, m_clock).run(portNumber, password, LinkCheck::Waiting::Discard, LinkCheck::Afterwards::Close);
    if (link.outcome == LinkCheckOutcome::PortError)
        return {UploadOutcome::PortError, {}};
    if (link.outcome == LinkCheckOutcome::NoReply)
        return {UploadOutcome::NoLink, {}};

    if (!openPort(m_port, portNumber))
        return {UploadOutcome::PortError, {}};
    m_port.write(frames::dataRequestFrame(password));
    if (!awaitFirstByte())
        return {UploadOutcome::NoFirstByte, {}};

    if (onReceiving)
        onReceiving();
    QByteArray stream;
    const bool lineHeld = receive(stream);
    return {lineHeld ? UploadOutcome::Received : UploadOutcome::LineLost, stream};
}

bool UploadExchange::awaitFirstByte()
{
    const qint64 start = m_clock.msecs();
    for (;;) {
        const qint64 waiting = m_port.bytesWaiting();
        // A port that is gone will bring nothing; there is no point waiting out the 5 s.
        if (!m_port.isOpen())
            return false;
        if (waiting > 0)
            return true;
        if (m_clock.msecs() - start > kFirstByteTimeoutMs)
            return false;
        m_clock.pollStep();
    }
}

bool UploadExchange::receive(QByteArray &stream)
{
    BarCycle bar(progress);
    bar.set(0);
    QByteArray block;
    block.reserve(kBlockBufferSize + 2 * kBlockThreshold);
    // Counted from the first byte rather than from the request, so that a scanner slow to start
    // is not cut off before its first block.
    qint64 lastBlockMs = m_clock.msecs();
    bool lineHeld = true;
    for (;;) {
        // Looked at after the count, which is where a failing port closes itself.
        const qint64 waiting = m_port.bytesWaiting();
        if (!m_port.isOpen()) {
            lineHeld = false;
            break;
        }
        if (waiting > kBlockThreshold) {
            block += m_port.readAll();
            if (block.size() > kBlockBufferSize) {
                stream += block;
                block.clear();
            }
            bar.advance();
            lastBlockMs = m_clock.msecs();
            bar.serve();
            continue;
        }
        if (m_clock.msecs() - lastBlockMs > kSilenceMs)
            break;
        m_clock.pollStep();
    }
    stream += block;
    stream += m_port.readAll();
    return lineHeld;
}
