// The one-line texts of collection events: the Collection page's event list, and the reasons its
// tiles show.
#pragma once

#include <QString>

struct CollectEvent;

// "1,240": counts as people read them, whatever the locale.
QString groupedCount(qint64 count);

// The event's reason without the port it is about, which its line or tile names already:
// "COM3 (/dev/ttyUSB2): no answer to the link check" is "no answer to the link check", and
// "cannot open COM3 (/dev/ttyUSB2): busy" is "cannot open: busy". Control characters escaped.
QString reasonOf(const CollectEvent &event);

// One plain sentence for the event list, after the time and the port: "2026-12-31T08:41:07 COM1
// ORVIX001: 500 records, complete". Nothing (empty) for an event that only moves a tile's bar or
// that another line tells already. stopAsked: the user stopped the collection, so that what the
// stop cut short is told as stopped, never as a lost line. Scanner text is escaped for one line.
QString describeCollectEvent(const CollectEvent &event, bool stopAsked = false);
