// Fetching the scanner's data: the link check, the data request, and the stream until the line falls silent.
#pragma once

#include "progress.h"
#include "uploadverdict.h"

#include <QByteArray>
#include <functional>

class Clock;
class HeldLine;
class SerialPort;

enum class UploadOutcome {
    Received,    // the stream came and the line fell silent for 3.5 s
    NoLink,      // the link check got fewer than two characters back
    NoFirstByte, // nothing came within 5 s of the data request
    LineLost,    // the port failed during the receive; the stream holds what came before
    TooLong,     // more than the byte limit came; the stream holds the bytes up to it, never complete
    PortError,   // the port could not be opened; the port's errorString() says why
};

struct UploadResult
{
    UploadOutcome outcome = UploadOutcome::PortError;
    // Every byte received, in order; empty unless the outcome is Received, LineLost or TooLong.
    QByteArray stream;
    // Whether the stream is all there by its header's count; never complete after a lost line.
    UploadVerdict verdict;
};

// One upload over a port and a clock; the port is closed whatever the outcome. The link check
// serves the event loop and so does each block received, so callers must keep a second run from
// starting. The waits for the first byte and between blocks do not.
class UploadExchange
{
public:
    static constexpr int kFirstByteTimeoutMs = 5000;
    static constexpr int kSilenceMs = 3500;
    // Half the scanner port's 2048-byte receive buffer: more than this waiting makes a block.
    static constexpr int kBlockThreshold = 1024;
    // Blocks gather up to this size before they join the stream.
    static constexpr int kBlockBufferSize = 8000;

    UploadExchange(HeldLine &line, Clock &clock);

    // The first byte has come: the receive begins.
    std::function<void()> onReceiving;
    // Goes round 0 to 100, one step a block; served after each block.
    Progress progress;
    // Every block as it is taken from the line, for a caller that counts what has come.
    std::function<void(QByteArrayView bytes)> onBlock;
    // When above 0, the receive also ends once the line has been quiet this long and the stream
    // is complete by its count, instead of waiting out the whole silence.
    int quietAfterCompleteMs = 0;
    // The receive ends as soon as this much has come: a line that sends without end is no scanner.
    qsizetype byteLimit = kUploadByteLimit;

    UploadResult run(const QByteArray &password);

private:
    UploadResult exchange(const QByteArray &password);
    bool awaitFirstByte();
    UploadOutcome receive(QByteArray &stream, UploadTally &tally);

    HeldLine &m_line;
    SerialPort &m_port;
    Clock &m_clock;
};
