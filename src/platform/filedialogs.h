// Choosing a file to open or save, or a folder.
#pragma once

#include <QString>
#include <optional>

struct FileDialogRequest
{
    QString filter;         // "Name (*.x)|*.x|Other (*.y)|*.y"
    int selectedFilter = 1; // counted from 1
    QString proposedName;
};

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> openFile(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest &request) = 0;
    // An existing folder, the dialog opened at start.
    virtual std::optional<QString> chooseFolder(const QString &start) = 0;
};
