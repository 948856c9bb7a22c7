// The one-line texts of collection events, shared by orvixctl watch and the Collection page.
#pragma once

#include <QString>

struct CollectEvent;

// "1,240": counts as people read them, whatever the locale.
QString groupedCount(qint64 count);

// One line for the event list and for orvixctl watch: time, port, and what happened. A finished
// upload reads "2026-12-31T08:41:07 COM1 ORVIX001 500 records -> a.raw, a.csv; erased". The
// outcome after ";" is "erased", or "not erased: <reason>" when the event carries a reason. Progress
// has no line of its own (empty): it only moves a tile's bar.
QString describeCollectEvent(const CollectEvent &event);
