// Printing for tests: the dialog's answer from a script, every job recorded.
#pragma once

#include "printing.h"

#include <QList>

class FakePrinting : public Printing
{
public:
    // Without a scripted choice the dialog is cancelled.
    std::optional<PrintChoice> choose(bool hasSelection) override
    {
        dialogs.append(hasSelection);
        return choice;
    }
    bool print(const QStringList &texts) override
    {
        jobs.append(texts);
        return !failing;
    }

    std::optional<PrintChoice> choice;
    bool failing = false;
    QList<bool> dialogs;
    QList<QStringList> jobs;
};
