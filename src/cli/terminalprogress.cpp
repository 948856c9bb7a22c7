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
    , m_enabled(cliio::stderrIsTerminal())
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
        progress.onStep = [this](qint64 done, qint64 total) { draw(done, total); };
    return progress;
}

void TerminalProgress::draw(qint64 done, qint64 total)
{
    const int permille = total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0;
    // Redrawn only when the figure changes, so a fast job is not slowed by its own bar.
    if (permille == m_lastPermille && done != total)
        return;
    m_lastPermille = permille;
    const int filled = permille * kBarWidth / 1000;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char(' '));
    std::fprintf(stderr, "\r%s [%s] %lld %s %3d%%", m_label.toLocal8Bit().constData(), bar.toLatin1().constData(),
                 static_cast<long long>(done), m_unit.toLocal8Bit().constData(), permille / 10);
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
