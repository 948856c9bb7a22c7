/*
 * Records each request before taking the next answer from one queue that all three dialogs share,
 * so a test must script the answers in call order.
 */
#include "fakefiledialogs.h"

std::optional<QString> FakeFileDialogs::next()
{
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

std::optional<QString> FakeFileDialogs::openFile(const FileDialogRequest &request)
{
    openRequests.append(request);
    return next();
}

std::optional<QString> FakeFileDialogs::saveFile(const FileDialogRequest &request)
{
    saveRequests.append(request);
    return next();
}

std::optional<QString> FakeFileDialogs::chooseFolder(const QString &start)
{
    folderStarts.append(start);
    return next();
}
