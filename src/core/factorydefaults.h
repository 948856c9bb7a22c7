// The factory defaults file Default.mag, which the program needs beside itself.
#pragma once

#include <QString>

struct AppState;

inline const QString kFactoryDefaultsName = QStringLiteral("Default.mag");

// Where Default.mag is looked for.
QString factoryDefaultsPath(const QString &programFolder);

// Reads the factory defaults into the image; a successful read also ends the RS-232 view.
// A failed read leaves the state as it was.
bool loadFactoryDefaults(const QString &programFolder, AppState &state);
