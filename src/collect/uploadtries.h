// An upload asked for again while it is not all there: a stream short of its count, a line lost
// on the way, or no answer to the data request.
#pragma once

#include "uploadexchange.h"

#include <functional>

class Clock;

struct UploadTry
{
    UploadResult result;
    int number = 1; // counted from 1
};

// Whether a try is worth another one.
bool worthRetrying(const UploadResult &result);
// Whether a is a better try than b: complete, else the one with more records.
bool betterTry(const UploadResult &a, const UploadResult &b);

class UploadTries
{
public:
    static constexpr double kPauseSeconds = 2.0;

    UploadTries(UploadExchange &exchange, Clock &clock);

    // Every try, as it ends, before the next one begins.
    std::function<void(const UploadTry &)> onTry;
    // Before every try after the first, after the pause.
    std::function<void()> beforeRetry;
    // True once the collection is stopped: no try follows then.
    std::function<bool()> stopped;

    // Up to 1 + retries tries, until one is complete or a stop; the best of them.
    UploadTry run(const QByteArray &password, int retries);

private:
    UploadExchange &m_exchange;
    Clock &m_clock;
};
