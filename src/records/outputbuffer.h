// Bytes written through a cursor into one array, sized once for the most they can come to.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstring>

class OutputBuffer
{
public:
    // Room for capacity bytes, after front bytes held free for a heading that is known only at
    // the end. The pages beyond what is written are never touched.
    void start(qsizetype capacity, qsizetype front = 0)
    {
        m_front = front;
        m_bytes.resize(front + capacity);
        m_at = m_bytes.data() + front;
        m_end = m_bytes.data() + m_bytes.size();
    }
    // Makes sure n more bytes fit. Sized right, this stays a comparison; a wrong size costs a
    // copy, never a write past the end.
    void reserve(qsizetype n)
    {
        if (m_end - m_at < n)
            grow(n);
    }
    // Only after reserve().
    void put(char c) { *m_at++ = c; }
    void put(QByteArrayView bytes)
    {
        std::memcpy(m_at, bytes.data(), size_t(bytes.size()));
        m_at += bytes.size();
    }
    char *cursor() { return m_at; }
    void advance(qsizetype n) { m_at += n; }

    // What was written, the heading in front; the room left at the end stays for a caller's
    // closing bytes.
    QByteArray finish(QByteArrayView heading = {})
    {
        m_bytes.resize(m_at - m_bytes.data());
        if (heading.size() > m_front)
            return heading.toByteArray() + m_bytes.sliced(m_front);
        const qsizetype start = m_front - heading.size();
        std::memcpy(m_bytes.data() + start, heading.data(), size_t(heading.size()));
        // Leading bytes go without moving the rest.
        m_bytes.remove(0, start);
        return std::move(m_bytes);
    }

private:
    void grow(qsizetype n)
    {
        const qsizetype used = m_at - m_bytes.data();
        m_bytes.resize(std::max(2 * m_bytes.size(), used + n));
        m_at = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }

    QByteArray m_bytes;
    qsizetype m_front = 0;
    char *m_at = nullptr;
    char *m_end = nullptr;
};
