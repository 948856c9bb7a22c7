// Printing through QPrintDialog and QPrinter.
#pragma once

#include "printing.h"

#include <QPrinter>

class QtPrinting : public Printing
{
public:
    std::optional<PrintChoice> choose(bool hasSelection) override;
    bool print(const QStringList &texts) override;

    // The printer that print() uses; a test points it at a PDF file.
    QPrinter &printer() { return m_printer; }

private:
    QPrinter m_printer;
};
