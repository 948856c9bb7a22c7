// The factory defaults file Default.mag: beside the program (a build tree or a portable copy),
// else in the installed share folder.
#pragma once

#include <QString>

struct AppState;

inline const QString kFactoryDefaultsName = QStringLiteral("Default.mag");
// Relative to the program's folder, as cmake --install lays out a prefix.
inline const QString kInstalledDefaultsFolder = QStringLiteral("../share/orvix800");

// The first of the places that holds Default.mag; the program's own folder when neither does.
QString factoryDefaultsPath(const QString &programFolder);

// Reads the factory defaults into the image; a successful read also ends the RS-232 view.
// A failed read leaves the state as it was.
bool loadFactoryDefaults(const QString &programFolder, AppState &state);
