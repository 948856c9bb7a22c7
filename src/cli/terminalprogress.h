// Progress on standard error: a bar with the count and the percentage on a terminal, nothing otherwise.
#pragma once

#include "progress.h"

#include <QString>

class TerminalProgress
{
public:
    // unit names what is counted ("bytes", "cells"); label goes before the bar.
    TerminalProgress(const QString &label, const QString &unit);
    ~TerminalProgress();

    // A progress that draws this bar with done of total; it must not outlive this object.
    Progress progress();
    // Draws the bar at percent, with count beside it.
    void show(qint64 count, int percent);
    // Ends the bar's line, if one was drawn.
    void finish();

private:
    QString m_label;
    QString m_unit;
    bool m_enabled = false;
    bool m_drawn = false;
    int m_lastPercent = -1;
    qint64 m_lastCount = -1;
};
