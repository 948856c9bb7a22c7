// The "Code ID Setting" tab: the code identifier byte of each symbology, its refresh and Accept,
// and the rule that no two rows hold the same text.
#pragma once

#include "settingsimage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace barcode {

inline const QString kDuplicateCodeIdMessage = QStringLiteral("CODE ID may not duplicate !! ");

inline constexpr int kCodeIdRowsPerColumn = 5;
inline constexpr int kCodeIdLimit = 2;

struct CodeIdRow
{
    const char *caption;
    int byte; // kNoByte: the row that can never be checked
};

// What a row shows.
struct CodeIdState
{
    bool checked = false;
    QString text;

    bool operator==(const CodeIdState &) const = default;
};

// Column by column, top to bottom: the order in which rows are shown, processed and compared.
std::span<const CodeIdRow> codeIdRows();
bool codeIdRowUsable(int row);

QList<CodeIdState> initialCodeIds();
QList<CodeIdState> defaultCodeIds();
// A row shows its byte in hex without a leading zero, and nothing (unchecked) for 0.
QList<CodeIdState> refreshCodeIds(const SettingsImage &image);
QString codeIdText(quint8 value);
// A checked row stores its text read as a hex pair, an unchecked row 0.
SettingsImage acceptCodeIds(const QList<CodeIdState> &rows, SettingsImage image);

// What a keypad result puts into a row's box: its first two characters.
QString codeIdFromKeypad(const QString &result);
// The first other row, in row order, whose text is the same as the row's; nothing when the row is
// empty. Texts are compared as they stand, so "0A" and "A" differ.
std::optional<int> duplicateOf(const QStringList &texts, int row);
// The same over the rows as they show: an unchecked row's box is emptied, so it duplicates nothing.
std::optional<int> duplicateOf(const QList<CodeIdState> &rows, int row);

} // namespace barcode
