/*
 * Finds the factory defaults file and reads it into the shared settings image.
 */
#include "factorydefaults.h"

#include "appstate.h"
#include "settingsfile.h"

#include <QDir>
#include <QFileInfo>

QString factoryDefaultsPath(const QString &programFolder)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(kFactoryDefaultsName);
    if (QFileInfo::exists(beside))
        return beside;
    // For a program in /opt/orvix/bin this gives /opt/orvix/share/orvix800/Default.mag, cleanPath
    // having taken out the "..".
    const QString installed = QDir::cleanPath(folder.filePath(kInstalledDefaultsFolder + '/' + kFactoryDefaultsName));
    return QFileInfo::exists(installed) ? installed : beside;
}

bool loadFactoryDefaults(const QString &programFolder, AppState &state)
{
    if (settingsfile::read(factoryDefaultsPath(programFolder), state.image) != settingsfile::ReadOutcome::Read)
        return false;
    state.rs232View = false;
    return true;
}
