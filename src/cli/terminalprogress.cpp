/*
 * Draws one line on standard error and redraws it in place with a carriage return, until finish
 * ends it with a newline. Whether it draws at all is settled once, in the constructor: a terminal
 * is needed and quiet must be off.
 */
#include "terminalprogress.h"

#include "cliio.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kBarWidth = 30;
}

TerminalProgress::TerminalProgress(const QString &label, const QString &unit)
    : m_label(label)
    , m_unit(unit)
    , m_enabled(cliio::stderrIsTerminal() && !cliio::quiet())
{
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

Progress TerminalProgress::progress()
{
    Progress progress;
    if (m_enabled)
        progress.onStep = [this](qint64 done, qint64 total) {
            // An unknown total (0) shows as 0 % rather than dividing by zero; 50 of 408 gives 12.
            show(done, total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : 0);
        };
    return progress;
}

void TerminalProgress::show(qint64 count, int percent)
{
    if (!m_enabled)
        return;
    // Redrawn only when a figure changes, so a fast job is not slowed by its own bar.
    if (percent == m_lastPercent && count == m_lastCount)
        return;
    m_lastPercent = percent;
    m_lastCount = count;
    // Integer division rounds down: 99 % fills 29 of the 30 places, and the bar is full only at
    // 100.
    const int filled = std::clamp(percent, 0, 100) * kBarWidth / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(kBarWidth - filled, ' ');
    std::fprintf(stderr, "\r%s [%s] %lld %s %3d%%", m_label.toLocal8Bit().constData(), bar.constData(),
                 static_cast<long long>(count), m_unit.toLocal8Bit().constData(), percent);
    std::fflush(stderr);
    m_drawn = true;
}

void TerminalProgress::finish()
{
    if (!m_drawn)
        return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    m_drawn = false;
}
