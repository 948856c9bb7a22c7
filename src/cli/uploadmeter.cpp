#include "uploadmeter.h"

#include <algorithm>

namespace {
// STX, the machine ID, then the five digits of the record count.
constexpr qsizetype kHeaderLength = 14;
constexpr qsizetype kCountStart = 9;
} // namespace

void UploadMeter::add(QByteArrayView bytes)
{
    m_bytes += bytes.size();
    if (m_announced < 0) {
        m_header += bytes.first(std::min<qsizetype>(bytes.size(), kHeaderLength - m_header.size()));
        if (m_header.size() == kHeaderLength) {
            bool ok = false;
            m_announced = m_header.mid(kCountStart).trimmed().toInt(&ok);
            if (!ok)
                m_announced = 0;
        }
    }
    // Every record ends with "," CR; a block may end between the two.
    for (char c : bytes) {
        if (c == '\r' && m_afterComma)
            ++m_records;
        m_afterComma = c == ',';
    }
}

int UploadMeter::percent() const
{
    if (m_announced <= 0)
        return 0;
    return int(std::min<qint64>(100, m_records * 100 / m_announced));
}
