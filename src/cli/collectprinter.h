// What orvixctl prints of a collection's events: problems and notes on standard error, the bar of
// a single upload, and the watch's one line per upload on standard output.
#pragma once

#include "collectevent.h"
#include "terminalprogress.h"

#include <memory>

class CollectPrinter : public CollectListener
{
public:
    enum class Lines {
        None,      // upload: its summary is printed at the end
        PerUpload, // watch: one line for each upload
    };
    enum class Bar {
        Hidden,
        Shown, // one port only: the bar is on standard error
    };

    enum class Form {
        Text,
        Json, // watch --json: one JSON object a line instead of the start and upload lines
    };

    CollectPrinter(Lines lines, Bar bar, Form form = Form::Text);

    void collectEvent(const CollectEvent &event) override;

private:
    void json(const CollectEvent &event, const QString &what) const;

    Lines m_lines;
    Form m_form;
    std::unique_ptr<TerminalProgress> m_bar;
};

// The watch's line on a port's start, or on why it cannot be watched now: "COM1 /dev/ttyS0 watching",
// "COM2 /dev/ttyS1 no such device".
QString portLine(const CollectEvent &event, const QString &what);

// "2026-12-31T08:41:07 COM1 ORVIX001 500 records -> a.raw, a.csv; erased"
QString watchLine(const CollectEvent &finished);
