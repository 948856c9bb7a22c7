// The barcode page's 18 tab captions in order, as the users see them.
#pragma once

#include <QStringList>

inline const QStringList kBarcodeTabCaptions = {
    "Code 39 / Code 32",
    "Interleaved 2 of 5",
    "Industrial 2 of 5 / IATA",
    "Matrix 2 of 5",
    "China Postage",
    "Code 128",
    "Code 11",
    "Code 93",
    "MSI- PLESSEY",
    "CODABAR / NW7",
    "CODE 4",
    "EAN-13/ JAN-13",
    "UPC-A",
    "EAN-8 / JAN-8",
    "UPC-E",
    "ISBN/ISSN",
    "Code ID Setting",
    "RSS-14",
};
