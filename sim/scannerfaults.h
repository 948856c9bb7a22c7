// The ways the simulated scanner can misbehave; all off by default.
#pragma once

struct ScannerFaults
{
    bool silent = false;     // answers nothing at all
    bool nak = false;        // refuses every frame
    bool garbage = false;    // answers every frame with bytes that are no frame
    bool extraByte = false;  // the right answer, then one byte too many
    int slowFirstByteMs = 0; // the upload's first byte only after this long
    int stallMs = 0;         // a pause this long halfway through the upload
    int cutAfterBytes = -1;  // the upload stops for good after this many bytes; -1: it does not
    // Only the first upload stops for good after this many bytes; every later one is whole.
    int cutOnceAfterBytes = -1;
    // After this many bytes of an upload the line goes away (the scanner is pulled off it);
    // an upload shorter than that is whole and the line stays.
    int hangUpAfterBytes = -1;
    // The upload never ends: after the stream its records come again and again, without a pause,
    // until the scanner leaves the cradle.
    bool endless = false;
};
