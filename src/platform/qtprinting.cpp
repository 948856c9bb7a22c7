#include "qtprinting.h"

#include <QApplication>
#include <QPrintDialog>
#include <QTextDocument>

#include <algorithm>

std::optional<PrintChoice> QtPrinting::choose(bool hasSelection)
{
    QPrintDialog dialog(&m_printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintChoice choice;
    choice.copies = std::max(1, m_printer.copyCount());
    if (m_printer.printRange() == QPrinter::Selection)
        choice.flags |= PrintChoice::kSelection;
    if (m_printer.collateCopies())
        choice.flags |= PrintChoice::kCollate;
    if (!m_printer.outputFileName().isEmpty())
        choice.flags |= PrintChoice::kPrintToFile;
    // The copies are sent one after the other in the job itself.
    m_printer.setCopyCount(1);
    return choice;
}

bool QtPrinting::print(const QStringList &texts)
{
    // Plain text, one line end after each text, laid out and broken into pages by the document.
    QString whole;
    for (const QString &text : texts)
        whole += text + QLatin1Char('\n');
    QTextDocument document;
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    document.setDefaultFont(font);
    document.setPlainText(whole);
    document.print(&m_printer);
    return m_printer.printerState() != QPrinter::Error;
}
