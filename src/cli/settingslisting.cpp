/*
 * Turns a settings image into one flat list of entries, and writes such a list as text or as JSON.
 * listSettings fills it tab by tab from the barcode page, then from the general parameters and the
 * scan mode, and last with the bytes that ownedByAPage leaves over. A symbology tab's values come
 * from the page's own refresh functions, so a field is read here as the page reads it. The kind,
 * tab and index of an entry lead back to its control, which is how a patch finds it again. The
 * data bytes also go to and from hexadecimal here.
 */
#include "settingslisting.h"

#include "barcodelengths.h"
#include "barcodetabs.h"
#include "codeids.h"
#include "generalparameters.h"
#include "hexdigits.h"
#include "scanmodes.h"
#include "settingsimage.h"
#include "symbologyoptions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// These names serve as headings, as JSON keys and as the first part of path(). The patch code
// compares the page with the literal "Barcode", so a change here needs the same change there, or a
// patch's symbology settings would match no tab.
const QString kBarcodePage = QStringLiteral("Barcode");
const QString kGeneralPage = QStringLiteral("General Parameter");
const QString kScanModePage = QStringLiteral("Scan Mode");
const QString kUnownedPage = QStringLiteral("Bytes no page owns");
const QString kCaseModeCaption = QStringLiteral("Case Mode");
const QString kScanModeCaption = QStringLiteral("Scan Mode");

// The bytes that no page reads or writes; the files and the transmission carry them unchanged.
bool ownedByAPage(int byte)
{
    // Both ends count: byte 8 is owned, 9 is not, 10 is again. A byte missing from this list is
    // also listed as unowned, even when a page shows it.
    const auto within = [byte](int first, int last) { return byte >= first && byte <= last; };
    return within(2, 8) || within(10, 27) || byte == 29 || byte == 30 || byte == 32 || byte == 35 || byte == 52
           || byte == 57 || byte == 58 || within(64, 76) || byte == 93;
}

// "Barcode Length Setting :" reads "Barcode Length Setting"; "&&" is one ampersand.
QString plainCaption(const QString &caption)
{
    // Trimmed before the test, so that a colon followed by blanks is still the last character, and
    // again after the chop, for the blank that stood before the colon.
    QString plain = caption.trimmed();
    if (plain.endsWith(QLatin1Char(':')))
        plain.chop(1);
    return plain.trimmed().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString withGroup(const char *group, const char *caption)
{
    // A null group means that the box stands in none. Group and caption are joined with the
    // separator that path() uses, but they stay one caption and so one JSON key.
    const QString own = plainCaption(QString::fromLatin1(caption));
    return group ? plainCaption(QString::fromLatin1(group)) + QStringLiteral(" / ") + own : own;
}

// Nothing selected to start with, so that a field that names no choice shows as such.
barcode::OptionStates shownBeforeRefresh(barcode::Tab tab)
{
    barcode::OptionStates shown = barcode::initialOptions(tab);
    shown.selected.fill(-1);
    return shown;
}

void listBarcodeTab(barcode::Tab tab, const SettingsImage &image, QList<SettingEntry> &entries)
{
    const QString section = plainCaption(QString::fromLatin1(barcode::tabCaption(tab)));
    auto add = [&](const QString &caption, const QJsonValue &value, SettingKind kind, int index) {
        entries.append({kBarcodePage, section, caption, value, kind, tab, index});
    };

    // The states run parallel to the options of the tab, so n finds both. It is also stored as the
    // entry's index, with which a patch finds the same control.
    const barcode::OptionStates states = barcode::refreshOptions(tab, image, shownBeforeRefresh(tab));
    const QList<const barcode::CheckOption *> checks = barcode::checkOptionsOf(tab);
    for (qsizetype n = 0; n < checks.size(); ++n) {
        // A box that stands for no byte shows what it was made with, always.
        const bool fixed = checks.at(n)->storage == barcode::Storage::None;
        add(withGroup(checks.at(n)->group, checks.at(n)->caption), states.checked.at(n),
            fixed ? SettingKind::Fixed : SettingKind::Check, int(n));
    }
    const QList<const barcode::OptionGroup *> groups = barcode::optionGroupsOf(tab);
    for (qsizetype n = 0; n < groups.size(); ++n) {
        const int selected = states.selected.at(n);
        add(plainCaption(QString::fromLatin1(groups.at(n)->caption)),
            selected < 0 ? kNoChoice : choiceCaption(*groups.at(n), selected), SettingKind::Choice, int(n));
    }

    // A tab without a length group gets none of these three entries. Both boxes are listed
    // whichever form is in use; the third entry names that form by the caption of its box.
    if (const barcode::LengthGroup *group = barcode::lengthGroupOf(tab)) {
        const barcode::LengthStates lengths = barcode::refreshLengths(*group, image);
        add(plainCaption(barcode::kFourCharOptionCaption), lengths.fourChars, SettingKind::FourChars, 0);
        add(plainCaption(barcode::kSixCharOptionCaption), lengths.sixChars, SettingKind::SixChars, 0);
        add(plainCaption(barcode::kLengthGroupCaption) + QStringLiteral(" in use"),
            lengthFormCaption(lengths.sixCharsSelected), SettingKind::LengthInUse, 0);
    }

    if (tab == barcode::Tab::CodeId) {
        // The states and the rows are in the same order. A row that is off is listed as null,
        // which keeps it apart from any text.
        const QList<barcode::CodeIdState> ids = barcode::refreshCodeIds(image);
        const auto rows = barcode::codeIdRows();
        for (qsizetype n = 0; n < ids.size(); ++n) {
            // The row without a byte can never be checked.
            const bool fixed = !barcode::codeIdRowUsable(int(n));
            add(plainCaption(QString::fromLatin1(rows[size_t(n)].caption)),
                ids.at(n).checked ? QJsonValue(ids.at(n).text) : QJsonValue(QJsonValue::Null),
                fixed ? SettingKind::Fixed : SettingKind::CodeId, int(n));
        }
    }
}

void listGeneralParameters(const SettingsImage &image, QList<SettingEntry> &entries)
{
    using namespace generalparameters;
    // Code39 only fills the field here, since this page has no tabs; whoever reads the tab of an
    // entry must look at its page first.
    auto add = [&](const QString &caption, const QJsonValue &value, SettingKind kind, int index) {
        entries.append({kGeneralPage, QString(), caption, value, kind, barcode::Tab::Code39, index});
    };
    int n = 0;
    for (const NumberSetting &setting : numberSettings())
        add(plainCaption(QString::fromLatin1(setting.label)), int(image.byte(setting.byte)), SettingKind::Number, n++);
    // Counted anew, because the index is the position among the settings of one kind.
    n = 0;
    for (const FlagSetting &setting : flagSettings())
        add(plainCaption(QString::fromLatin1(setting.caption)), image.anyBit(setting.byte, setting.mask),
            SettingKind::Flag, n++);
    const std::optional<CaseMode> mode = caseModeOf(image);
    add(kCaseModeCaption, mode ? caseModeCaption(*mode) : kNoChoice, SettingKind::CaseMode, 0);
}

void listScanMode(const SettingsImage &image, QList<SettingEntry> &entries)
{
    entries.append({kScanModePage, QString(), kScanModeCaption, scanModeText(scanmodes::storedMode(image)),
                    SettingKind::ScanMode, barcode::Tab::Code39, 0});
}

} // namespace

QString choiceCaption(const barcode::OptionGroup &group, int choice)
{
    // The choice must be a valid position in the group; callers keep the -1 of a field without a
    // choice away from here.
    return plainCaption(QString::fromLatin1(group.choices[size_t(choice)].caption));
}

QString lengthFormCaption(bool sixChars)
{
    return plainCaption(sixChars ? barcode::kSixCharOptionCaption : barcode::kFourCharOptionCaption);
}

QString caseModeCaption(generalparameters::CaseMode mode)
{
    return plainCaption(QString::fromLatin1(generalparameters::caseModeOption(mode).caption));
}

QString scanModeText(int index)
{
    // The byte's number is written even when no mode has a label for it, so two values without a
    // label still read differently.
    const QString mode = plainCaption(scanmodes::modeLabel(index));
    return (mode.isEmpty() ? kNoChoice : mode)
           + QStringLiteral(" (byte %1 = %2)").arg(scanmodes::kScanModeByte).arg(index);
}

barcode::OptionStates refreshedOptions(barcode::Tab tab, const SettingsImage &image)
{
    return barcode::refreshOptions(tab, image, shownBeforeRefresh(tab));
}

QString SettingEntry::path() const
{
    // Two parts on a page without tabs, three on the barcode page. The patch check looks values up
    // by this text, so it must differ for each setting of a listing.
    QStringList parts{page};
    if (!section.isEmpty())
        parts << section;
    parts << caption;
    return parts.join(QStringLiteral(" / "));
}

QList<SettingEntry> listSettings(const SettingsImage &image)
{
    QList<SettingEntry> entries;
    // Entries of one page and tab must stay together: listingText starts a new heading whenever
    // the page or tab differs from the entry before.
    for (const barcode::TabEntry &tab : barcode::tabs())
        listBarcodeTab(tab.tab, image, entries);
    listGeneralParameters(image, entries);
    listScanMode(image, entries);
    for (int byte = 0; byte < SettingsImage::kDataBytes; ++byte) {
        if (!ownedByAPage(byte))
            entries.append({kUnownedPage, QString(), QStringLiteral("Byte %1").arg(byte),
                            barcode::hexByte(image.byte(byte)), SettingKind::Unowned, barcode::Tab::Code39, byte});
    }
    return entries;
}

QString valueText(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    // Null stands for a code ID that is off, so it reads like an unchecked box.
    if (value.isNull())
        return QStringLiteral("off");
    if (value.isDouble())
        return QString::number(value.toInt());
    return value.toString();
}

QString entryText(const SettingEntry &entry)
{
    const QString text = valueText(entry.value);
    return entry.kind == SettingKind::Fixed ? text + QStringLiteral(" (fixed)") : text;
}

QByteArray listingText(const QList<SettingEntry> &entries)
{
    QByteArray text;
    QString heading;
    for (const SettingEntry &entry : entries) {
        const QString entryHeading =
            entry.section.isEmpty() ? entry.page : entry.page + QStringLiteral(" / ") + entry.section;
        // The heading starts out empty and no page name is, so the first entry always writes one;
        // the blank line goes only between blocks, never at the top.
        if (entryHeading != heading) {
            if (!heading.isEmpty())
                text += '\n';
            heading = entryHeading;
            text += heading.toUtf8() + '\n';
        }
        text += "  " + entry.caption.toUtf8() + ": " + entryText(entry).toUtf8() + '\n';
    }
    return text;
}

QString imageHex(const SettingsImage &image)
{
    QByteArray bytes;
    // Each byte becomes two digits, leading zero included: 10 is written as 0A, and 128 bytes give
    // 256 digits.
    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
        bytes += char(image.byte(n));
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

bool imageFromHex(const QString &hex, SettingsImage &image)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (hex.size() != 2 * SettingsImage::kDataBytes || !digits.match(hex).hasMatch())
        return false;
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // The cast undoes the sign that a char may have: FF can come out as -1 and must be stored as
    // 255.
    for (int n = 0; n < SettingsImage::kDataBytes; ++n)
        image.setByte(n, quint8(bytes.at(n)));
    return true;
}

QByteArray listingJson(const QList<SettingEntry> &entries, const SettingsImage &image)
{
    // JSON objects keep their keys in name order; the text listing keeps the pages' order.
    QJsonObject all;
    all.insert(kImageKey, imageHex(image));
    for (const SettingEntry &entry : entries) {
        // toObject gives a copy, so page and section are taken out, extended and inserted again. A
        // name not seen before yields an empty object, which is how the first entry creates its
        // page.
        QJsonObject page = all.value(entry.page).toObject();
        if (entry.section.isEmpty()) {
            page.insert(entry.caption, entry.value);
        } else {
            QJsonObject section = page.value(entry.section).toObject();
            section.insert(entry.caption, entry.value);
            page.insert(entry.section, section);
        }
        all.insert(entry.page, page);
    }
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}
