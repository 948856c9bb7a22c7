// Feeds arbitrary streams to the upload conversion: it must neither crash nor read outside the
// stream, its text must follow from the stream the same way every time, and its text and CSV must
// be those of the slow reference byte for byte.
#include "referenceconversion.h"
#include "uploadconversion.h"
#include "uploadcsv.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// The first byte chooses the flags and the PC's year; the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int choice = data[0];
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const UploadTextOptions options{(choice & 1) != 0, (choice & 2) != 0, 2000 + (choice >> 2)};
    const Conversion conversion = convertUpload(stream, options);

    if (conversion.outcome != ConversionOutcome::Converted) {
        check(conversion.errorAt >= 0 && conversion.errorAt <= stream.size());
        check(conversion.text.isEmpty());
    } else {
        check(conversion.errorAt == -1);
        check(conversion.text.endsWith("\r\n"));
        check(conversion.lineCount + conversion.markerCount <= stream.count(",\r"));
    }

    // The reference's text, counts and CSV.
    const reference::Reading reading = reference::readUpload(stream, options);
    const Conversion &plain = reading.conversion;
    check(plain.outcome == conversion.outcome && plain.errorAt == conversion.errorAt && plain.text == conversion.text);
    check(plain.machineId == conversion.machineId && plain.recordCount == conversion.recordCount);
    check(plain.markerCount == conversion.markerCount && plain.lineCount == conversion.lineCount);
    Conversion csvConversion;
    Conversion plainCsvConversion;
    const QByteArray csv = uploadCsv(stream, options, &csvConversion);
    const QByteArray plainCsv = reference::uploadCsv(stream, options, &plainCsvConversion);
    check(csv == plainCsv);
    check(csvConversion.outcome == plainCsvConversion.outcome
          && csvConversion.lineCount == plainCsvConversion.lineCount);

    // What the conversion has passed it does not read again.
    QByteArray spoilt = stream;
    spoilt.detach();
    qsizetype spoiltTo = 0;
    const StreamPassed spoil = [&](qsizetype upTo) {
        check(upTo >= spoiltTo && upTo <= spoilt.size());
        std::fill(spoilt.data() + spoiltTo, spoilt.data() + upTo, '\xAA');
        spoiltTo = upTo;
    };
    check(convertUpload(QByteArrayView(spoilt), options, {}, {}, spoil).text == conversion.text);

    // The same stream converts the same way again.
    const Conversion again = convertUpload(stream, options);
    check(again.outcome == conversion.outcome && again.text == conversion.text);

    // The clock flag changes the lines, not which records there are.
    UploadTextOptions otherClock = options;
    otherClock.realTimeClock = !options.realTimeClock;
    const Conversion clockFlipped = convertUpload(stream, otherClock);
    check(clockFlipped.outcome == conversion.outcome && clockFlipped.lineCount == conversion.lineCount);

    // The machine-ID flag only adds its heading.
    if (conversion.outcome == ConversionOutcome::Converted) {
        UploadTextOptions withId = options;
        withId.machineIdLine = true;
        UploadTextOptions withoutId = options;
        withoutId.machineIdLine = false;
        const QByteArray heading = "Machine ID: " + conversion.machineId + "\r\n\r\n";
        check(convertUpload(stream, withId).text == heading + convertUpload(stream, withoutId).text);
    }
    return 0;
}
