/*
 * Repeats an upload exchange until the latest result is not worth repeating, the retries are spent
 * or a stop is seen, and returns the best try, which need not be the last.
 */
#include "uploadtries.h"

#include "clock.h"

bool worthRetrying(const UploadResult &result)
{
    switch (result.outcome) {
    case UploadOutcome::Received:
        return result.verdict.completeness == Completeness::Incomplete;
    case UploadOutcome::LineLost:
    case UploadOutcome::NoFirstByte:
        return true;
    case UploadOutcome::NoLink:
    case UploadOutcome::PortError:
    // A line that sends without end would do so again.
    case UploadOutcome::TooLong:
        break;
    }
    return false;
}

bool betterTry(const UploadResult &a, const UploadResult &b)
{
    // Completeness outranks being an upload, and both outrank the terminator count. Equal results
    // give false either way round, which run relies on to prefer the later one.
    if (a.verdict.complete() != b.verdict.complete())
        return a.verdict.complete();
    if (a.verdict.isUpload() != b.verdict.isUpload())
        return a.verdict.isUpload();
    return a.verdict.terminators > b.verdict.terminators;
}

UploadTries::UploadTries(UploadExchange &exchange, Clock &clock)
    : m_exchange(exchange)
    , m_clock(clock)
{
}

UploadTry UploadTries::run(const QByteArray &password, int retries)
{
    UploadTry best;
    for (int number = 1;; ++number) {
        if (number > 1) {
            m_clock.waitSeconds(float(kPauseSeconds));
            if (beforeRetry)
                beforeRetry();
        }
        const UploadTry current{m_exchange.run(password), number};
        if (onTry)
            onTry(current);
        // The last of equals wins: it is the freshest.
        if (number == 1 || !betterTry(best.result, current.result))
            best = current;
        // Checked after the try is told and weighed, so retries of 2 ends at number 3, and 0 still
        // makes one try.
        if (number > retries || !worthRetrying(current.result) || (stopped && stopped()))
            return best;
    }
}
