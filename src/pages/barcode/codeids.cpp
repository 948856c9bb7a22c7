/*
 * Keeps the code identifier byte of each symbology and converts the rows between image bytes and
 * hex text. The position in the row table is the only link between a row's state and its byte, so
 * the state lists must keep the table's order. The duplicate search is separate from Accept, which
 * stores the rows without running it.
 */
#include "codeids.h"

#include "barcodetabs.h"
#include "hexdigits.h"

#include <array>

namespace barcode {

namespace {

constexpr std::array kCodeIdRows{
    CodeIdRow{"Code 39 / Code 32", 67},
    CodeIdRow{"Industrial 2 of 5", 70},
    CodeIdRow{"China Postage", 76},
    CodeIdRow{"Code 93", 73},
    CodeIdRow{"MSI/PLESSEY", 75},
    CodeIdRow{"EAN-13", 64},
    CodeIdRow{"UPC-E", 66},
    CodeIdRow{"Code 4", kNoByte},
    CodeIdRow{"Interleaved 2 of 5", 71},
    CodeIdRow{"Matrix 2 of 5", 69},
    CodeIdRow{"Code 128", 72},
    CodeIdRow{"Code 11", 74},
    CodeIdRow{"CODABAR / NW7", 68},
    CodeIdRow{"EAN-8", 65},
    CodeIdRow{"UPC-A", 15},
};

} // namespace

std::span<const CodeIdRow> codeIdRows()
{
    return kCodeIdRows;
}

bool codeIdRowUsable(int row)
{
    // The range is tested first, so a row outside the table gives false and is never looked up.
    return row >= 0 && row < int(kCodeIdRows.size()) && kCodeIdRows[row].byte != kNoByte;
}

QList<CodeIdState> initialCodeIds()
{
    return QList<CodeIdState>(kCodeIdRows.size());
}

QList<CodeIdState> defaultCodeIds()
{
    return initialCodeIds();
}

QString codeIdText(quint8 value)
{
    return value == 0 ? QString() : QString::number(value, 16).toUpper();
}

QList<CodeIdState> refreshCodeIds(const SettingsImage &image)
{
    QList<CodeIdState> rows;
    for (const CodeIdRow &row : kCodeIdRows) {
        // Text and check mark both come from the byte: 0x0A shows as a checked "A", which hexPair
        // reads back as 10.
        const QString text = row.byte == kNoByte ? QString() : codeIdText(image.byte(row.byte));
        rows.append({!text.isEmpty(), text});
    }
    return rows;
}

SettingsImage acceptCodeIds(const QList<CodeIdState> &rows, SettingsImage image)
{
    for (int n = 0; n < int(kCodeIdRows.size()); ++n) {
        if (!codeIdRowUsable(n))
            continue;
        // A row missing from a short list counts as unchecked and stores 0.
        const CodeIdState state = rows.value(n);
        // A checked row with an empty box also stores 0, so the next refresh shows it unchecked.
        image.setByte(kCodeIdRows[n].byte, state.checked ? hexPair(state.text) : 0);
    }
    return image;
}

QString codeIdFromKeypad(const QString &result)
{
    return result.left(kCodeIdLimit);
}

std::optional<int> duplicateOf(const QStringList &texts, int row)
{
    // A row number outside the list yields an empty text and so no duplicate.
    const QString text = texts.value(row);
    if (text.isEmpty())
        return std::nullopt;
    for (int other = 0; other < texts.size(); ++other)
        if (other != row && texts.at(other) == text)
            return other;
    return std::nullopt;
}

std::optional<int> duplicateOf(const QList<CodeIdState> &rows, int row)
{
    QStringList texts;
    // Unchecked rows add an empty text instead of being left out, so that the index returned is
    // still the row number.
    for (const CodeIdState &state : rows)
        texts.append(state.checked ? state.text : QString());
    return duplicateOf(texts, row);
}

} // namespace barcode
