// FileDialogs shown as QFileDialog.
#pragma once

#include "filedialogs.h"

class QtFileDialogs : public FileDialogs
{
public:
    std::optional<QString> openFile(const FileDialogRequest &request) override;
    std::optional<QString> saveFile(const FileDialogRequest &request) override;
    std::optional<QString> chooseFolder(const QString &start) override;
};

// "All (*.*)|*.*|Data (*.msr)|*.msr" as the list of Qt name filters.
QStringList qtNameFilters(const QString &filter);
