// The upload as CSV (RFC 4180): a header row, then one row per record of the upload text.
#pragma once

#include "uploadconversion.h"

// Columns date,time,data, with machine_id first when the options ask for the machine-ID line.
// The scanner's cells (machine_id, data) are written as csvDataField writes them.
// Dates read YYYY-MM-DD and times HH:MM:SS; a record whose timestamp is out of range, or every
// record when the options leave the timestamps out, has both fields empty. Rows end in CR LF.
// The conversion's outcome and counts go to conversion; the CSV is empty unless it converted;
// passed as for convertUpload().
QByteArray uploadCsv(QByteArrayView stream, const UploadTextOptions &options, Conversion *conversion,
                     const StreamPassed &passed = {});

// A field as RFC 4180 writes it: quoted, with its quotes doubled, when it holds a comma, a quote,
// a CR or an LF.
QByteArray csvField(QByteArrayView field);

// A cell that comes from the scanner: one that starts with "=", "+", "-", "@", a TAB or a CR gets a
// leading "'", so that a spreadsheet shows a scanned barcode rather than running it as a formula
// (CSV injection); then written as csvField writes it.
QByteArray csvDataField(QByteArrayView field);
