// The yes-or-no question asked on the terminal before a command erases what a scanner holds.
#pragma once

#include <QString>

// Asks question on standard error, "[y/N]" after it, and reads the answer from standard input;
// only "y" or "yes" (in any case) goes on.
bool confirmed(const QString &question);

// The usage error's words when there is no terminal to ask on: "give --yes to erase".
QString needsYes(const QString &what);
