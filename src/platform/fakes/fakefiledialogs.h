// File dialogs for tests: requests recorded, answers from a script.
#pragma once

#include "filedialogs.h"

#include <QList>
#include <QStringList>

class FakeFileDialogs : public FileDialogs
{
public:
    // Without a scripted answer the dialog is cancelled.
    std::optional<QString> openFile(const FileDialogRequest &request) override;
    std::optional<QString> saveFile(const FileDialogRequest &request) override;
    std::optional<QString> chooseFolder(const QString &start) override;

    QList<std::optional<QString>> answers;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QStringList folderStarts;

private:
    std::optional<QString> next();
};
