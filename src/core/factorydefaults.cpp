#include "factorydefaults.h"

#include "appstate.h"
#include "settingsfile.h"

#include <QDir>

QString factoryDefaultsPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(kFactoryDefaultsName);
}

bool loadFactoryDefaults(const QString &programFolder, AppState &state)
{
    if (settingsfile::read(factoryDefaultsPath(programFolder), state.image) != settingsfile::ReadOutcome::Read)
        return false;
    state.rs232View = false;
    return true;
}
