// Printing plain text: the print dialog with its copies and flags, and one print job.
#pragma once

#include <QStringList>
#include <optional>

struct PrintChoice
{
    // The dialog's flags, as the print dialog reports them.
    static constexpr int kSelection = 0x01;
    static constexpr int kCollate = 0x10;
    static constexpr int kPrintToFile = 0x20;

    int copies = 1;
    int flags = 0;
};

class Printing
{
public:
    virtual ~Printing() = default;

    // The print dialog; nothing when the user cancelled.
    virtual std::optional<PrintChoice> choose(bool hasSelection) = 0;
    // Sends the texts in order, each followed by a line end, as one print job on the printer
    // last chosen; false when printing failed.
    virtual bool print(const QStringList &texts) = 0;
};
