#include "settingslisting.h"

#include "barcodelengths.h"
#include "barcodetabs.h"
#include "codeids.h"
#include "generalparameters.h"
#include "scanmodes.h"
#include "settingsimage.h"
#include "symbologyoptions.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kBarcodePage = QStringLiteral("Barcode");
const QString kGeneralPage = QStringLiteral("General Parameter");
const QString kScanModePage = QStringLiteral("Scan Mode");
const QString kUnownedPage = QStringLiteral("Bytes no page owns");

// The bytes that no page reads or writes; the files and the transmission carry them unchanged.
bool ownedByAPage(int byte)
{
    const auto within = [byte](int first, int last) { return byte >= first && byte <= last; };
    return within(2, 8) || within(10, 27) || byte == 29 || byte == 30 || byte == 32 || byte == 35 || byte == 52
           || byte == 57 || byte == 58 || within(64, 76) || byte == 93;
}

// "Barcode Length Setting :" reads "Barcode Length Setting"; "&&" is one ampersand.
QString plainCaption(const QString &caption)
{
    QString plain = caption.trimmed();
    if (plain.endsWith(QLatin1Char(':')))
        plain.chop(1);
    return plain.trimmed().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString withGroup(const char *group, const char *caption)
{
    const QString own = plainCaption(QString::fromLatin1(caption));
    return group ? plainCaption(QString::fromLatin1(group)) + QStringLiteral(" / ") + own : own;
}

void listBarcodeTab(barcode::Tab tab, const SettingsImage &image, QList<SettingEntry> &entries)
{
    const QString section = plainCaption(QString::fromLatin1(barcode::tabCaption(tab)));
    auto add = [&](const QString &caption, const QJsonValue &value) {
        entries.append({kBarcodePage, section, caption, value});
    };

    // Nothing selected to start with, so that a field that names no choice shows as such.
    barcode::OptionStates shown = barcode::initialOptions(tab);
    shown.selected.fill(-1);
    const barcode::OptionStates states = barcode::refreshOptions(tab, image, shown);
    const QList<const barcode::CheckOption *> checks = barcode::checkOptionsOf(tab);
    for (qsizetype n = 0; n < checks.size(); ++n) {
        if (checks.at(n)->storage != barcode::Storage::None)
            add(withGroup(checks.at(n)->group, checks.at(n)->caption), states.checked.at(n));
    }
    const QList<const barcode::OptionGroup *> groups = barcode::optionGroupsOf(tab);
    for (qsizetype n = 0; n < groups.size(); ++n) {
        const int selected = states.selected.at(n);
        add(plainCaption(QString::fromLatin1(groups.at(n)->caption)),
            selected < 0 ? QStringLiteral("(none)")
                         : plainCaption(QString::fromLatin1(groups.at(n)->choices[size_t(selected)].caption)));
    }

    if (const barcode::LengthGroup *group = barcode::lengthGroupOf(tab)) {
        const barcode::LengthStates lengths = barcode::refreshLengths(*group, image);
        add(plainCaption(barcode::kFourCharOptionCaption), lengths.fourChars);
        add(plainCaption(barcode::kSixCharOptionCaption), lengths.sixChars);
        add(plainCaption(barcode::kLengthGroupCaption) + QStringLiteral(" in use"),
            plainCaption(lengths.sixCharsSelected ? barcode::kSixCharOptionCaption : barcode::kFourCharOptionCaption));
    }

    if (tab == barcode::Tab::CodeId) {
        const QList<barcode::CodeIdState> ids = barcode::refreshCodeIds(image);
        const auto rows = barcode::codeIdRows();
        for (qsizetype n = 0; n < ids.size(); ++n) {
            if (rows[size_t(n)].byte == barcode::kNoByte)
                continue;
            add(plainCaption(QString::fromLatin1(rows[size_t(n)].caption)),
                ids.at(n).checked ? QJsonValue(ids.at(n).text) : QJsonValue(QJsonValue::Null));
        }
    }
}

void listGeneralParameters(const SettingsImage &image, QList<SettingEntry> &entries)
{
    using namespace generalparameters;
    auto add = [&](const QString &caption, const QJsonValue &value) {
        entries.append({kGeneralPage, QString(), caption, value});
    };
    for (const NumberSetting &setting : numberSettings())
        add(plainCaption(QString::fromLatin1(setting.label)), int(image.byte(setting.byte)));
    for (const FlagSetting &setting : flagSettings())
        add(plainCaption(QString::fromLatin1(setting.caption)), image.anyBit(setting.byte, setting.mask));
    const std::optional<CaseMode> mode = caseModeOf(image);
    add(QStringLiteral("Case Mode"),
        mode ? plainCaption(QString::fromLatin1(caseModeOption(*mode).caption)) : QStringLiteral("(none)"));
}

void listScanMode(const SettingsImage &image, QList<SettingEntry> &entries)
{
    const int index = scanmodes::storedMode(image);
    const QString mode = plainCaption(scanmodes::modeLabel(index));
    entries.append({kScanModePage, QString(), QStringLiteral("Scan Mode"),
                    (mode.isEmpty() ? QStringLiteral("(none)") : mode)
                        + QStringLiteral(" (byte %1 = %2)").arg(scanmodes::kScanModeByte).arg(index)});
}

} // namespace

QString SettingEntry::path() const
{
    QStringList parts{page};
    if (!section.isEmpty())
        parts << section;
    parts << caption;
    return parts.join(QStringLiteral(" / "));
}

QList<SettingEntry> listSettings(const SettingsImage &image)
{
    QList<SettingEntry> entries;
    for (const barcode::TabEntry &tab : barcode::tabs())
        listBarcodeTab(tab.tab, image, entries);
    listGeneralParameters(image, entries);
    listScanMode(image, entries);
    for (int byte = 0; byte < SettingsImage::kDataBytes; ++byte) {
        if (!ownedByAPage(byte))
            entries.append({kUnownedPage, QString(), QStringLiteral("Byte %1").arg(byte),
                            QStringLiteral("%1").arg(image.byte(byte), 2, 16, QLatin1Char('0')).toUpper()});
    }
    return entries;
}

QString valueText(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    if (value.isNull())
        return QStringLiteral("off");
    if (value.isDouble())
        return QString::number(value.toInt());
    return value.toString();
}

QByteArray listingText(const QList<SettingEntry> &entries)
{
    QByteArray text;
    QString heading;
    for (const SettingEntry &entry : entries) {
        const QString entryHeading =
            entry.section.isEmpty() ? entry.page : entry.page + QStringLiteral(" / ") + entry.section;
        if (entryHeading != heading) {
            if (!heading.isEmpty())
                text += '\n';
            heading = entryHeading;
            text += heading.toUtf8() + '\n';
        }
        text += "  " + entry.caption.toUtf8() + ": " + valueText(entry.value).toUtf8() + '\n';
    }
    return text;
}

QByteArray listingJson(const QList<SettingEntry> &entries)
{
    // JSON objects keep their keys in name order; the text listing keeps the pages' order.
    QJsonObject all;
    for (const SettingEntry &entry : entries) {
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
