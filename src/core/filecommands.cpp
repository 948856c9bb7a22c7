/*
 * Runs the commands that replace, load or write the settings image, asking and reporting through
 * the dialogs held in Seams. Each command returns what the main window should do next rather than
 * doing it, while mayClose answers a close request with true or false. settingsChanged in the
 * shared AppState decides whether Default, Exit and closing ask first. Save, Exit and closing all
 * write the image through saveAndReport.
 */
#include "filecommands.h"

#include "appstate.h"
#include "factorydefaults.h"
#include "filedialogs.h"
#include "messageboxes.h"
#include "proposedfilename.h"
#include "seams.h"
#include "settingsfile.h"

#include <QFileInfo>

namespace {
constexpr int kDataFilesEntry = 2;
}

// The state and the seams are held by reference and must outlive this object.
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

bool FileCommands::reloadFactoryDefaults()
{
    if (loadFactoryDefaults(m_programFolder, m_state))
        return true;
    m_seams.boxes.show(kCannotChangeToDefault, MsgButtons::Ok, MsgIcon::Error, kAppTitle);
    return false;
}

// An answer that is neither Yes nor No, Cancel included, counts as Stay.
FileCommands::SaveAnswer FileCommands::askToSave()
{
    switch (m_seams.boxes.show(kSaveQuestion, MsgButtons::YesNoCancel, MsgIcon::Information, kAppTitle)) {
    case MsgAnswer::Yes:
        return SaveAnswer::Save;
    case MsgAnswer::No:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Stay;
    }
}

QString overwriteQuestion(const QString &path)
{
    return QStringLiteral("File '") + path + QStringLiteral("' exist. Do you want to overwrite it ? ");
}

// False stands both for a refused overwrite and for a failed save, so saveAndReport tells the user
// the same in both cases. Any answer but Yes refuses.
bool FileCommands::writeSettingsFile(const QString &path)
{
    if (QFileInfo::exists(path)
        && m_seams.boxes.show(overwriteQuestion(path), MsgButtons::YesNo, MsgIcon::None, kAppTitle) != MsgAnswer::Yes)
        return false;
    return settingsfile::save(path, m_state.image);
}

bool FileCommands::saveAndReport(const QString &path)
{
    if (writeSettingsFile(path)) {
        m_seams.boxes.show(kDone, MsgButtons::Ok, MsgIcon::None, kSaveTitle);
        return true;
    }
    m_seams.boxes.show(kDataNotSaved, MsgButtons::Ok, MsgIcon::Error, kSaveTitle);
    return false;
}

// With unsaved changes the user must confirm, and the result is KeepRunning whatever the answer. A
// clean image is replaced unasked, and success sends the window to the first barcode tab.
AfterCommand FileCommands::runDefault()
{
    MessageBoxes &boxes = m_seams.boxes;
    if (m_state.settingsChanged) {
        if (boxes.show(kDefaultQuestion, MsgButtons::YesNo, MsgIcon::Information, kNewTitle) != MsgAnswer::Yes)
            return AfterCommand::KeepRunning;
        // Ending here would throw away the very changes the user was asked about; the image
        // is untouched by a failed read, so the run goes on with it.
        if (!reloadFactoryDefaults())
            return AfterCommand::KeepRunning;
        // The flag stays set: the factory values are not saved anywhere yet.
        boxes.show(kFactoryDefaultRestored, MsgButtons::Ok, MsgIcon::None, kNewTitle);
        return AfterCommand::KeepRunning;
    }
    if (!reloadFactoryDefaults())
        return AfterCommand::KeepRunning;
    boxes.show(kDefaultRestored, MsgButtons::Ok, MsgIcon::None, kNewTitle);
    m_state.settingsChanged = false;
    return AfterCommand::FirstBarcodeTab;
}

AfterCommand FileCommands::runOpen()
{
    MessageBoxes &boxes = m_seams.boxes;
    const std::optional<QString> path = m_seams.files.openFile({kFileCommandsFilter, kDataFilesEntry, QString()});
    // No value and an empty path are different outcomes: the first is reported as an error, the
    // second ends the command in silence.
    if (!path) {
        boxes.show(kFileNotOpened, MsgButtons::Ok, MsgIcon::Error, kOpenTitle);
        return AfterCommand::KeepRunning;
    }
    if (path->isEmpty())
        return AfterCommand::KeepRunning;
    // Only a full read clears settingsChanged; after the other two outcomes it keeps its value, so
    // earlier unsaved changes are still asked about.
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
    const std::optional<QString> path = m_seams.files.saveFile(saveRequest(kFileCommandsFilter));
    if (!path) {
        m_seams.boxes.show(kDataNotSaved, MsgButtons::Ok, MsgIcon::Error, kSaveTitle);
        return AfterCommand::KeepRunning;
    }
    // The flag is cleared only once the file is written, so a refused overwrite or a failed save
    // leaves the changes marked as unsaved.
    if (!path->isEmpty() && saveAndReport(*path))
        m_state.settingsChanged = false;
    return AfterCommand::KeepRunning;
}

AfterCommand FileCommands::runExit()
{
    if (!m_state.settingsChanged)
        return AfterCommand::EndProgram;
    switch (askToSave()) {
    case SaveAnswer::Save:
        break;
    case SaveAnswer::Discard:
        return AfterCommand::EndProgram;
    case SaveAnswer::Stay:
        return AfterCommand::KeepRunning;
    }
    const std::optional<QString> path = m_seams.files.saveFile(saveRequest(kFileCommandsFilter));
    // Cancel in the dialog ends without saving, as the user chose to leave.
    if (!path || path->isEmpty())
        return AfterCommand::EndProgram;
    // A failed save keeps the run going: the user asked to keep the changes.
    return saveAndReport(*path) ? AfterCommand::EndProgram : AfterCommand::KeepRunning;
}

// Unlike in runExit, a dialog that returns no path keeps the window open, with a message; an empty
// path lets it close without saving. With a chosen path the result of the save decides, so a
// refused overwrite also keeps it open.
bool FileCommands::mayClose()
{
    if (!m_state.settingsChanged)
        return true;
    switch (askToSave()) {
    case SaveAnswer::Save:
        break;
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Stay:
        return false;
    }
    const std::optional<QString> path = m_seams.files.saveFile(saveRequest(kClosingFilter));
    if (!path) {
        m_seams.boxes.show(kDataNotSaved, MsgButtons::Ok, MsgIcon::Information, kAppTitle);
        return false;
    }
    return path->isEmpty() || saveAndReport(*path);
}
