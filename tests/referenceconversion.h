// The upload conversion and its CSV in their first, plain form, for the fuzzer to compare with.
#pragma once

#include "uploadconversion.h"

namespace reference {

Conversion convertUpload(QByteArrayView stream, const UploadTextOptions &options, const UploadRecordSink &records = {});
QByteArray uploadCsv(QByteArrayView stream, const UploadTextOptions &options, Conversion *conversion);

} // namespace reference
