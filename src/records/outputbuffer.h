// Bytes written through a cursor into one array, sized once for the most they can come to.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstring>
#include <sys/mman.h>

// A large array filled once takes far fewer page faults in pages of 2 MB.
inline void preferLargePages(QByteArray &bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr quintptr kLargePage = 2 * 1024 * 1024;
    const quintptr from = (quintptr(bytes.data()) + kLargePage - 1) & ~(kLargePage - 1);
    const quintptr to = (quintptr(bytes.data()) + quintptr(bytes.size())) & ~(kLargePage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(bytes);
#endif
}

class OutputBuffer
{
public:
    // Room for capacity bytes, after front bytes held free for a heading that is known only at
    // the end. The pages beyond what is written are never touched.
    void start(qsizetype capacity, qsizetype front = 0)
    {
        m_front = front;
        m_bytes.resize(front + capacity);
        preferLargePages(m_bytes);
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
        copy(m_at, bytes.data(), bytes.size());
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
        if (!heading.isEmpty())
            std::memcpy(m_bytes.data() + start, heading.data(), size_t(heading.size()));
        // Leading bytes go without moving the rest.
        m_bytes.remove(0, start);
        return std::move(m_bytes);
    }

private:
    // Fields are short: two overlapping copies of a fixed size each, which the compiler turns into
    // a few moves, rather than a call to memcpy for every field.
    static void copy(char *to, const char *from, qsizetype n)
    {
        if (n >= 16 && n <= 32) {
            std::memcpy(to, from, 16);
            std::memcpy(to + n - 16, from + n - 16, 16);
        } else if (n >= 8 && n < 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n > 32) {
            std::memcpy(to, from, size_t(n));
        } else {
            for (qsizetype at = 0; at < n; ++at)
                to[at] = from[at];
        }
    }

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
