// The platform services handed to every window that waits, asks or talks to the scanner.
#pragma once

#include <functional>
#include <memory>

class Clock;
class FileDialogs;
class MessageBoxes;
class Printing;
class SerialPort;
class UserStore;

struct Seams
{
    Clock &clock;
    MessageBoxes &boxes;
    FileDialogs &files;
    Printing &printing;
    UserStore &store;
    // Each window that talks to the scanner makes a port of its own and owns it.
    std::function<std::unique_ptr<SerialPort>()> newPort;
};
