// Whether a wait serves the user interface or only lets the windows paint.
#pragma once

enum class Serving {
    UserInterface, // everything runs, the user's clicks and keys too
    PaintOnly,     // paint and timers run; mouse, keys and close wait until the wait is over
};
