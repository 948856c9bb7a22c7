/*
 * Rounds the records' share down, so 199 of 200 gives 99, capped at 100.
 */
#include "uploadmeter.h"

#include <algorithm>

int UploadMeter::percent() const
{
    const UploadVerdict verdict = m_tally.verdict();
    if (verdict.headerCount <= 0)
        return 0;
    return int(std::min<qint64>(100, verdict.terminators * 100 / verdict.headerCount));
}
