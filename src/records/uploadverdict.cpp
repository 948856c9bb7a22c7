/*
 * Bytes go piece by piece into a tally that saves the fixed-length header and counts the comma-CR
 * pairs behind it, and the verdict weighs that count against the header's digits. Little more than
 * the header, the count and one flag is carried between pieces, so a stream may be cut anywhere
 * and judged at any point. Judging a whole stream is the same tally fed once.
 */
#include "uploadverdict.h"

#include "controlchars.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kHeaderLength = 14;
constexpr qsizetype kCountStart = 9; // after STX and the eight characters of the machine ID
constexpr qsizetype kCountLength = 5;
constexpr char kComma = ',';

// Terminators in piece, which follows a byte that was a comma when afterComma is set.
qsizetype countTerminators(QByteArrayView piece, bool afterComma)
{
    qsizetype count = 0;
    const char *data = piece.data();
    const qsizetype size = piece.size();
    // A pair split between two pieces is counted here, because the loop starts at index 1 to have
    // a byte to look back at.
    if (afterComma && size > 0 && data[0] == ascii::CR)
        ++count;
    for (qsizetype at = 1; at < size;) {
        const void *cr = std::memchr(data + at, ascii::CR, size_t(size - at));
        if (!cr)
            break;
        at = static_cast<const char *>(cr) - data;
        if (data[at - 1] == kComma)
            ++count;
        ++at;
    }
    return count;
}

} // namespace

void UploadTally::add(QByteArrayView bytes)
{
    m_size += bytes.size();
    if (m_header.size() < kHeaderLength) {
        // Pieces of 10 and 20 bytes give the header 10, then 4; the other 16 are searched.
        const qsizetype take = std::min(kHeaderLength - m_header.size(), bytes.size());
        m_header.append(bytes.first(take));
        bytes = bytes.sliced(take);
    }
    // Going on would call back() on an empty view.
    if (bytes.isEmpty())
        return;
    m_terminators += countTerminators(bytes, m_afterComma);
    m_afterComma = bytes.back() == kComma;
}

UploadVerdict UploadTally::verdict() const
{
    if (m_header.size() < kHeaderLength || m_header.front() != ascii::STX)
        return {};
    int count = 0;
    for (char c : m_header.sliced(kCountStart, kCountLength)) {
        if (c < '0' || c > '9')
            return {};
        count = count * 10 + (c - '0');
    }
    const Completeness completeness = m_terminators >= count ? Completeness::Complete : Completeness::Incomplete;
    return {completeness, count, m_terminators};
}

UploadVerdict judgeUpload(QByteArrayView stream)
{
    UploadTally tally;
    tally.add(stream);
    return tally.verdict();
}

UploadVerdict atBestIncomplete(UploadVerdict verdict)
{
    if (verdict.complete())
        verdict.completeness = Completeness::Incomplete;
    return verdict;
}
