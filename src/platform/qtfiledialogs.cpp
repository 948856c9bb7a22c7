/*
 * Opening and saving share runDialog(), which differs between them only in its modes, while
 * choosing a folder sets up a dialog of its own. Filters arrive as one string of name and pattern
 * pairs and are turned into Qt's list first. A cancelled dialog gives nothing, but an accepted one
 * without a selection gives an empty string.
 */
#include "qtfiledialogs.h"

#include <QApplication>
#include <QFileDialog>

QStringList qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over whole pairs; a last name without a pattern is dropped, so "All (*.*)|*.*|Data"
    // gives one filter. An empty string gives none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i);
        const QString pattern = parts.at(i + 1);
        // Qt reads the patterns from the parentheses; add them where the name has none.
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (%1)").arg(pattern);
        filters << name;
    }
    return filters;
}

namespace {

std::optional<QString> runDialog(const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    // AnyFile lets the user name a file that does not exist yet, which saving needs.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The callers ask their own overwrite question where there is one.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    // Counted from 1, so 2 picks filters.at(1); a number out of range leaves the dialog's own
    // choice.
    if (request.selectedFilter >= 1 && request.selectedFilter <= filters.size())
        dialog.selectNameFilter(filters.at(request.selectedFilter - 1));
    if (!request.proposedName.isEmpty())
        dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

std::optional<QString> QtFileDialogs::openFile(const FileDialogRequest &request)
{
    return runDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtFileDialogs::saveFile(const FileDialogRequest &request)
{
    return runDialog(request, QFileDialog::AcceptSave);
}

std::optional<QString> QtFileDialogs::chooseFolder(const QString &start)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Only where the dialog opens; the user may move on to another folder.
    dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList folders = dialog.selectedFiles();
    return folders.isEmpty() ? QString() : folders.first();
}
