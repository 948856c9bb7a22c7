// Feeds arbitrary text to the settings reader; a text it accepts must survive a write and re-read.
#include "settingsfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    SettingsImage image;
    image.setByte(0, 0x5A);
    const bool read = settingsfile::fromText(text, image);
    if (read != (size == size_t(settingsfile::kFileLength)))
        std::abort();
    if (!read) {
        if (image.byte(0) != 0x5A)
            std::abort(); // a refused text changed the image
        return 0;
    }
    SettingsImage again;
    if (!settingsfile::fromText(settingsfile::toText(image), again) || !again.sameData(image))
        std::abort();
    return 0;
}
