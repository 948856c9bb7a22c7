// The platform services handed to every window that waits, asks or talks to the scanner.
#pragma once

#include <functional>
#include <memory>

class Clock;
class FileDialogs;
class MessageBoxes;
class SerialPort;
class UserStore;

struct Seams
{
    Clock &clock;
    MessageBoxes &boxes;
    FileDialogs &files;
    UserStore &store;
    // Each window that talks to the scanner has a port of its own.
    std::function<std::unique_ptr<SerialPort>()> newPort;
};
