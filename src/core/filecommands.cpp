#include "filecommands.h"

#include "appstate.h"
#include "filedialogs.h"
#include "messageboxes.h"
#include "proposedfilename.h"
#include "seams.h"
#include "settingsfile.h"

namespace {
constexpr int kDataFilesEntry = 2;
}

FileCommands::FileCommands(AppState &state, const Seams &seams, const QString &programFolder)
    : m_state(state)
    , m_seams(seams)
    , m_programFolder(programFolder)
{
}

FileDialogRequest FileCommands::saveRequest(const QString &filter) const
{
    return {filter, kDataFilesEntry, proposedFileName(m_seams.clock)};
}

AfterCommand FileCommands::runDefault()
{
    MessageBoxes &boxes = m_seams.boxes;
    if (m_state.settingsChanged) {
        if (boxes.show(kDefaultQuestion, MsgButtons::YesNo, MsgIcon::Information, kNewTitle) != MsgAnswer::Yes)
            return AfterCommand::KeepRunning;
        // Ending here would throw away the very changes the user was asked about; the image
        // is untouched by a failed read, so the run goes on with it.
        if (!settingsfile::readFactoryDefaults(m_programFolder, m_state)) {
            boxes.show(kCannotChangeToDefault, MsgButtons::Ok, MsgIcon::Error, kAppTitle);
            return AfterCommand::KeepRunning;
        }
        // The flag stays set: the factory values are not saved anywhere yet.
        boxes.show(kFactoryDefaultRestored, MsgButtons::Ok, MsgIcon::None, kNewTitle);
        return AfterCommand::KeepRunning;
    }
    if (!settingsfile::readFactoryDefaults(m_programFolder, m_state)) {
        boxes.show(kCannotChangeToDefault, MsgButtons::Ok, MsgIcon::Error, kAppTitle);
        return AfterCommand::KeepRunning;
    }
    boxes.show(kDefaultRestored, MsgButtons::Ok, MsgIcon::None, kNewTitle);
    m_state.settingsChanged = false;
    return AfterCommand::FirstBarcodeTab;
}

AfterCommand FileCommands::runOpen()
{
    MessageBoxes &boxes = m_seams.boxes;
    const std::optional<QString> path = m_seams.files.openFile({kFileCommandsFilter, kDataFilesEntry, QString()});
    if (!path) {
        boxes.show(kFileNotOpened, MsgButtons::Ok, MsgIcon::Error, kOpenTitle);
        return AfterCommand::KeepRunning;
    }
    if (path->isEmpty())
        return AfterCommand::KeepRunning;
    switch (settingsfile::read(*path, m_state.image)) {
    case settingsfile::ReadOutcome::Read:
        boxes.show(kDone, MsgButtons::Ok, MsgIcon::None, kOpenTitle);
        m_state.settingsChanged = false;
        break;
    case settingsfile::ReadOutcome::WrongLength:
        boxes.show(kCannotOpenFile, MsgButtons::Ok, MsgIcon::Error, kOpenTitle);
        break;
    case settingsfile::ReadOutcome::ReadError:
        boxes.show(kFileNotOpened, MsgButtons::Ok, MsgIcon::Error, kOpenTitle);
        break;
    }
    return AfterCommand::KeepRunning;
}

AfterCommand FileCommands::runSave()
{
    MessageBoxes &boxes = m_seams.boxes;
    const std::optional<QString> path = m_seams.files.saveFile(saveRequest(kFileCommandsFilter));
    if (path && path->isEmpty())
        return AfterCommand::KeepRunning;
    if (path && settingsfile::write(*path, m_state.image, boxes)) {
        boxes.show(kDone, MsgButtons::Ok, MsgIcon::None, kSaveTitle);
        m_state.settingsChanged = false;
    } else {
        boxes.show(kDataNotSaved, MsgButtons::Ok, MsgIcon::Error, kSaveTitle);
    }
    return AfterCommand::KeepRunning;
}

AfterCommand FileCommands::runExit()
{
    MessageBoxes &boxes = m_seams.boxes;
    if (!m_state.settingsChanged)
        return AfterCommand::EndProgram;
    switch (boxes.show(kSaveQuestion, MsgButtons::YesNoCancel, MsgIcon::Information, kAppTitle)) {
    case MsgAnswer::Yes:
        break;
    case MsgAnswer::No:
        return AfterCommand::EndProgram;
    default:
        return AfterCommand::KeepRunning;
    }
    const std::optional<QString> path = m_seams.files.saveFile(saveRequest(kFileCommandsFilter));
    // Cancel in the dialog ends without saving, as the user chose to leave.
    if (!path || path->isEmpty())
        return AfterCommand::EndProgram;
    if (settingsfile::write(*path, m_state.image, boxes)) {
        boxes.show(kDone, MsgButtons::Ok, MsgIcon::None, kSaveTitle);
        return AfterCommand::EndProgram;
    }
    // The user asked to keep the changes; ending now would lose them.
    boxes.show(kDataNotSaved, MsgButtons::Ok, MsgIcon::Error, kSaveTitle);
    return AfterCommand::KeepRunning;
}

bool FileCommands::mayClose()
{
    MessageBoxes &boxes = m_seams.boxes;
    if (!m_state.settingsChanged)
        return true;
    switch (boxes.show(kSaveQuestion, MsgButtons::YesNoCancel, MsgIcon::Information, kAppTitle)) {
    case MsgAnswer::Yes:
        break;
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
    const std::optional<QString> path = m_seams.files.saveFile(saveRequest(kClosingFilter));
    if (!path) {
        boxes.show(kDataNotSaved, MsgButtons::Ok, MsgIcon::Information, kAppTitle);
        return false;
    }
    if (path->isEmpty())
        return true;
    if (settingsfile::write(*path, m_state.image, boxes)) {
        boxes.show(kDone, MsgButtons::Ok, MsgIcon::None, kSaveTitle);
        return true;
    }
    boxes.show(kDataNotSaved, MsgButtons::Ok, MsgIcon::Error, kSaveTitle);
    return false;
}
