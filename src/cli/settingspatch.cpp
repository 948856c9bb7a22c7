/*
 * Applies a JSON object of named settings to a settings image by way of the pages' own controls
 * and rules. applyPatch takes in the "image" bytes first, lists the result, lets collect pair each
 * name with its entry, has applyLeaves set the controls and store them, and lets checkKept read
 * the outcome back. All of it works on a copy, so a refused patch yields a message and no image.
 * Two conventions meet here: functions that apply something return the problem, or nothing on
 * success, while those that read a value return nothing on failure and put the reason in *why.
 */
#include "settingspatch.h"

#include "barcodelengths.h"
#include "codeids.h"
#include "generalparameters.h"
#include "hexdigits.h"
#include "scanmodes.h"
#include "settingslisting.h"
#include "tabcycle.h"

#include <QHash>

#include <algorithm>

namespace {

using barcode::Tab;

// One named setting of the patch, and the listing's entry for it.
struct Leaf
{
    // A copy of the listing's entry, so entry.value stays what the image held before any leaf was
    // applied. Later steps compare with it to tell a change from a repetition.
    SettingEntry entry;
    QJsonValue value;
};

struct Refusal
{
    QString problem;
};

QString jsonText(const QJsonValue &value)
{
    // For messages only: quotes inside a text are not escaped. Null is written as such, where
    // valueText would say "off".
    if (value.isString())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return valueText(value);
}

QString refusedWith(const SettingEntry &entry, const QString &why)
{
    return entry.path() + QStringLiteral(": ") + why.trimmed();
}

// The patch's names against the listing's; every leaf found, or the first name that no page has.
std::optional<QString> collect(const QJsonObject &patch, const QList<SettingEntry> &entries, QList<Leaf> &leaves)
{
    // An empty section matches the pages without tabs. The pointer leads into the listing, and the
    // leaf then takes a copy of what it finds.
    auto find = [&](const QString &page, const QString &section, const QString &caption) -> const SettingEntry * {
        for (const SettingEntry &entry : entries)
            if (entry.page == page && entry.section == section && entry.caption == caption)
                return &entry;
        return nullptr;
    };
    // Decides how deep the patch must be nested on a page, from the listing itself and not from a
    // fixed page name.
    auto hasSections = [&](const QString &page) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const SettingEntry &entry) { return entry.page == page && !entry.section.isEmpty(); });
    };
    auto isPage = [&](const QString &page) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const SettingEntry &entry) { return entry.page == page; });
    };
    auto unknown = [](const QStringList &parts) {
        return parts.join(QStringLiteral(" / ")) + QStringLiteral(": no page has this setting");
    };
    auto notAnObject = [](const QStringList &parts) {
        return parts.join(QStringLiteral(" / ")) + QStringLiteral(": must be an object of settings");
    };

    // The object runs through its keys in name order, so which of several wrong names is reported
    // first does not depend on their order in the patch.
    for (auto page = patch.begin(); page != patch.end(); ++page) {
        // The caller has already put these bytes into the image that the listing was made from.
        if (page.key() == kImageKey)
            continue;
        if (!isPage(page.key()))
            return unknown({page.key()});
        if (!page.value().isObject())
            return notAnObject({page.key()});
        const QJsonObject settings = page.value().toObject();
        const bool sections = hasSections(page.key());
        for (auto item = settings.begin(); item != settings.end(); ++item) {
            // Without tabs the settings lie directly under the page, as in {"Scan Mode": {"Scan
            // Mode": "Mode 0"}}; the barcode page has the tab in between, as in {"Barcode": {"Code
            // 39": {"Enable": true}}}.
            if (!sections) {
                const SettingEntry *entry = find(page.key(), QString(), item.key());
                if (!entry)
                    return unknown({page.key(), item.key()});
                // The value is taken as it is; whether its type and content suit the control is
                // decided when it is applied.
                leaves.append({*entry, item.value()});
                continue;
            }
            if (!item.value().isObject())
                return notAnObject({page.key(), item.key()});
            const QJsonObject tab = item.value().toObject();
            for (auto leaf = tab.begin(); leaf != tab.end(); ++leaf) {
                const SettingEntry *entry = find(page.key(), item.key(), leaf.key());
                if (!entry)
                    return unknown({page.key(), item.key(), leaf.key()});
                leaves.append({*entry, leaf.value()});
            }
        }
    }
    return std::nullopt;
}

// A hex box's text as the box takes it: upper case, and only the characters its filter lets through.
std::optional<QString> hexBoxText(const QJsonValue &value, QString *why)
{
    if (!value.isString()) {
        *why = QStringLiteral("must be a text");
        return std::nullopt;
    }
    // An empty text passes, as the loop has nothing to refuse. Length is no matter of this
    // function either: the code ID limit and the length rules are applied by its callers.
    QString text;
    for (QChar c : value.toString()) {
        const QChar typed = barcode::typedHexKey(c);
        if (barcode::hexKeyRejected(typed)) {
            *why = barcode::kFormatErrorText.simplified();
            return std::nullopt;
        }
        text += typed;
    }
    return text;
}

std::optional<bool> boolValue(const QJsonValue &value, QString *why)
{
    if (!value.isBool()) {
        *why = QStringLiteral("must be true or false");
        return std::nullopt;
    }
    return value.toBool();
}

// The index of the caption among the choices; "(none)" only where it is what the image shows.
std::optional<int> choiceValue(const QJsonValue &value, const QStringList &captions, const SettingEntry &entry,
                               QString *why)
{
    // A caption must match exactly, case included. The position found is the choice's index, so
    // the captions have to come in the order of the choices.
    const qsizetype found = value.isString() ? captions.indexOf(value.toString()) : -1;
    if (found >= 0)
        return int(found);
    // Reached only by a value that is no caption, so equality with the listing means the "(none)"
    // of a field without a choice. The -1 tells the caller to leave the control alone.
    if (value == entry.value)
        return -1;
    *why = QStringLiteral("must be one of: ") + captions.join(QStringLiteral(", "));
    return std::nullopt;
}

// A number box's text: a JSON number as it would be typed, or the text itself.
std::optional<QString> numberBoxText(const QJsonValue &value, QString *why)
{
    // 17 significant digits tell any two doubles apart, so a number is not rounded into an
    // acceptable one before boxValue judges it: 12.5 arrives as "12.5", 12 as "12".
    QString text;
    if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', 17);
    else if (value.isString())
        text = value.toString();
    if ((!value.isDouble() && !value.isString()) || !generalparameters::boxValue(text)) {
        *why = generalparameters::kValueRangeMessage;
        return std::nullopt;
    }
    return text;
}

// The scan mode named by its caption ("Mode 1") or by the listing's whole text; only the modes
// that the page offers can be chosen.
std::optional<quint8> scanModeValue(const QJsonValue &value, QString *why)
{
    // A value that is no string gives an empty text here; isString is asked again below so that it
    // cannot match a caption.
    const QString text = value.toString();
    QStringList offered;
    for (const scanmodes::ScanMode &mode : scanmodes::scanModes()) {
        if (!mode.offered)
            continue;
        const QString caption = QString::fromLatin1(mode.caption);
        offered << caption;
        // The whole text is accepted too, so that "Mode 0 (byte 93 = 0)" can be copied from a
        // listing. What is returned is the mode's own index, not its position among the offered
        // ones.
        if (value.isString() && (text == caption || text == scanModeText(mode.index)))
            return mode.index;
    }
    *why = QStringLiteral("the page offers ") + offered.join(QStringLiteral(", ")) + QStringLiteral(" only");
    return std::nullopt;
}

QStringList choiceCaptions(const barcode::OptionGroup &group)
{
    QStringList captions;
    for (int n = 0; n < int(group.choices.size()); ++n)
        captions << choiceCaption(group, n);
    return captions;
}

// The value as the listing would show it once the page has taken it.
QJsonValue taken(const SettingEntry &entry, const QJsonValue &value)
{
    // The reasons are dropped: the leaves were applied without a refusal before this is asked.
    QString why;
    switch (entry.kind) {
    case SettingKind::FourChars:
    case SettingKind::SixChars:
        return hexBoxText(value, &why).value_or(QString());
    case SettingKind::CodeId: {
        // Goes through the stored byte and back, so that the text is compared in the form the
        // listing gives it. A text that reads back as nothing counts as null, just like a row
        // switched off.
        const QString text = value.isString() ? hexBoxText(value, &why).value_or(QString()) : QString();
        const QString stored = barcode::codeIdText(barcode::hexPair(text));
        return stored.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(stored);
    }
    case SettingKind::Number:
        // A number may be given as text, but the listing holds an int; without this step the two
        // would never compare equal.
        return int(generalparameters::boxValue(numberBoxText(value, &why).value_or(QString())).value_or(0));
    case SettingKind::ScanMode:
        if (const std::optional<quint8> index = scanModeValue(value, &why))
            return scanModeText(*index);
        // A stored mode that the page does not offer can still be repeated by the patch; its text
        // is already the listing's.
        return value;
    default:
        break;
    }
    return value;
}

// Puts one leaf into a symbology tab's controls.
std::optional<QString> setTabControl(const Leaf &leaf, barcode::TabControls &controls)
{
    // Changes the controls only, never the image. The entry's index is a position in the same
    // option lists that the listing went through, so both must use them in the same order.
    const SettingEntry &entry = leaf.entry;
    QString why;
    switch (entry.kind) {
    case SettingKind::Check:
        if (const std::optional<bool> on = boolValue(leaf.value, &why)) {
            controls.options.checked[entry.index] = *on;
            return std::nullopt;
        }
        break;
    case SettingKind::Choice: {
        const barcode::OptionGroup &group = *barcode::optionGroupsOf(entry.tab).at(entry.index);
        if (const std::optional<int> choice = choiceValue(leaf.value, choiceCaptions(group), entry, &why)) {
            // With -1 the group keeps the choice that the refresh left in it.
            if (*choice >= 0)
                controls.options.selected[entry.index] = *choice;
            return std::nullopt;
        }
        break;
    }
    case SettingKind::FourChars:
    case SettingKind::SixChars:
        // Only the characters are checked here; whether the length makes sense is left to
        // acceptTab, once both boxes and the form in use are set. Length entries exist only for
        // tabs with a length group, which is what the access to lengths relies on.
        if (const std::optional<QString> text = hexBoxText(leaf.value, &why)) {
            (entry.kind == SettingKind::FourChars ? controls.lengths->fourChars : controls.lengths->sixChars) = *text;
            return std::nullopt;
        }
        break;
    case SettingKind::LengthInUse: {
        const QStringList forms{lengthFormCaption(false), lengthFormCaption(true)};
        if (const std::optional<int> form = choiceValue(leaf.value, forms, entry, &why)) {
            // The second caption is the six-character form. The listing always shows one of the
            // two, so -1 does not occur here.
            controls.lengths->sixCharsSelected = *form == 1;
            return std::nullopt;
        }
        break;
    }
    case SettingKind::CodeId: {
        barcode::CodeIdState &row = controls.codeIds[entry.index];
        if (leaf.value.isNull()) {
            // Null is how a patch switches a code ID off; the row is reset, its text included.
            row = {};
            return std::nullopt;
        }
        if (const std::optional<QString> text = hexBoxText(leaf.value, &why)) {
            if (text->size() <= barcode::kCodeIdLimit) {
                // Giving a text also checks the row, so no separate switch is needed.
                row = {true, *text};
                return std::nullopt;
            }
            why = QStringLiteral("at most %1 characters, or null for off").arg(barcode::kCodeIdLimit);
        }
        break;
    }
    default:
        why = QStringLiteral("not a setting of this tab");
        break;
    }
    return refusedWith(entry, why);
}

// A tab with a changed control is accepted as its Accept button does; its rules come first.
std::optional<QString> applyTab(Tab tab, const QList<Leaf> &leaves, SettingsImage &image)
{
    // The tab as a page not shown before refreshes it: a group whose field selects no choice
    // keeps the choice it was designed with.
    const barcode::TabControls before = barcode::refreshTab(tab, image, barcode::initialControls(tab));
    barcode::TabControls controls = before;
    // Remembers a length box of the patch, the last if there are two, so that a length problem can
    // be reported under its name. A patch that changes only the form in use leaves it null and
    // gets the general heading.
    const Leaf *lengthLeaf = nullptr;
    for (const Leaf &leaf : leaves) {
        if (const std::optional<QString> refused = setTabControl(leaf, controls))
            return refused;
        if (leaf.entry.kind == SettingKind::FourChars || leaf.entry.kind == SettingKind::SixChars)
            lengthLeaf = &leaf;
    }
    // A patch that merely repeats what the tab shows must not store it: the bytes stay exactly as
    // they are, even a field that names no choice, for which the controls hold the designed one.
    if (controls == before)
        return std::nullopt;
    // Checked after all leaves are set, so that two rows can swap their codes in one patch. With
    // 41 and 42 exchanged, a check after the first row would find 42 twice. Rows that the patch
    // leaves as they were are passed over, so a duplicate already in the image does not block
    // other changes.
    for (const Leaf &leaf : leaves) {
        const int row = leaf.entry.index;
        if (leaf.entry.kind == SettingKind::CodeId && controls.codeIds.at(row) != before.codeIds.at(row)
            && barcode::duplicateOf(controls.codeIds, row))
            return refusedWith(leaf.entry, barcode::kDuplicateCodeIdMessage);
    }
    const barcode::TabAccept accepted = barcode::acceptTab(tab, controls, image);
    if (accepted.problem != barcode::LengthProblem::None) {
        const QString why = barcode::lengthProblemText(accepted.problem).trimmed();
        return lengthLeaf ? refusedWith(lengthLeaf->entry, why) : QStringLiteral("Barcode: ") + why;
    }
    // Taken over only once the rules have passed, so the next tab is refreshed from an image that
    // includes this one's changes.
    image = accepted.image;
    return std::nullopt;
}

QString &numberControl(generalparameters::Controls &controls, const generalparameters::NumberSetting &setting)
{
    // Whatever is not the pitch goes to the duration; a further number setting would need its own
    // branch here, or it would overwrite the duration.
    return setting.byte == generalparameters::kBuzzerPitch.byte ? controls.pitch : controls.duration;
}

bool &flagControl(generalparameters::Controls &controls, const generalparameters::FlagSetting &setting)
{
    using namespace generalparameters;
    // Byte and mask together identify a flag, as several flags may share a byte. A flag that
    // matches neither of the two below ends up as the scan delay, so a new one needs its own line.
    const auto is = [&setting](const FlagSetting &other) {
        return setting.byte == other.byte && setting.mask == other.mask;
    };
    if (is(kPowerOnBeeper))
        return controls.powerOnBeeper;
    if (is(kMachineIdPrefix))
        return controls.machineIdPrefix;
    return controls.scanDelay;
}

std::optional<QString> applyGeneral(const QList<Leaf> &leaves, SettingsImage &image)
{
    using namespace generalparameters;
    // The leaves are gathered in the page's controls and stored in one go, as on the page. With no
    // leaves at all the controls stay equal and nothing is stored.
    const Controls before = controlsFor(image);
    Controls controls = before;
    for (const Leaf &leaf : leaves) {
        QString why;
        bool set = false;
        switch (leaf.entry.kind) {
        case SettingKind::Number:
            if (const std::optional<QString> text = numberBoxText(leaf.value, &why)) {
                numberControl(controls, numberSettings()[size_t(leaf.entry.index)]) = *text;
                set = true;
            }
            break;
        case SettingKind::Flag:
            if (const std::optional<bool> on = boolValue(leaf.value, &why)) {
                flagControl(controls, flagSettings()[size_t(leaf.entry.index)]) = *on;
                set = true;
            }
            break;
        case SettingKind::CaseMode: {
            QStringList captions;
            for (const CaseModeOption &option : caseModeOptions())
                captions << caseModeCaption(option.mode);
            if (const std::optional<int> choice = choiceValue(leaf.value, captions, leaf.entry, &why)) {
                if (*choice >= 0)
                    controls.caseMode = caseModeOptions()[size_t(*choice)].mode;
                // Set for -1 as well: repeating "(none)" is accepted and leaves the case mode as
                // it was.
                set = true;
            }
            break;
        }
        default:
            why = QStringLiteral("not a setting of this page");
            break;
        }
        if (!set)
            return refusedWith(leaf.entry, why);
    }
    if (controls == before)
        return std::nullopt;
    // The boxes were checked above, so the page's store takes them all.
    if (store(controls, image) != StoreOutcome::Stored)
        return QStringLiteral("General Parameter: ") + kValueRangeMessage;
    return std::nullopt;
}

// The scan mode, the fixed values and the bytes no page owns.
std::optional<QString> applyOther(const Leaf &leaf, SettingsImage &image)
{
    const SettingEntry &entry = leaf.entry;
    switch (entry.kind) {
    case SettingKind::ScanMode: {
        // Asked before the value is parsed, because the image may hold a mode that scanModeValue
        // would refuse. A listing can so be given back unchanged.
        if (leaf.value == entry.value)
            return std::nullopt;
        QString why;
        const std::optional<quint8> index = scanModeValue(leaf.value, &why);
        if (!index)
            return refusedWith(entry, why);
        scanmodes::storeMode(image, *index);
        return std::nullopt;
    }
    // The value may be repeated, since a full listing contains it, but not changed, as no byte
    // could hold the change.
    case SettingKind::Fixed:
        if (leaf.value == entry.value)
            return std::nullopt;
        return refusedWith(entry, QStringLiteral("fixed at %1 on the page").arg(jsonText(entry.value)));
    case SettingKind::Unowned:
        if (leaf.value.isString() && leaf.value.toString().compare(entry.value.toString(), Qt::CaseInsensitive) == 0)
            return std::nullopt;
        return refusedWith(entry, QStringLiteral("no page sets this byte; change it in \"image\""));
    default:
        break;
    }
    return refusedWith(entry, QStringLiteral("not a setting of a page"));
}

// May leave the image partly changed when it returns a problem, so callers pass a copy that they
// can drop.
std::optional<QString> applyLeaves(const QList<Leaf> &leaves, SettingsImage &image)
{
    for (const barcode::TabEntry &tab : barcode::tabs()) {
        QList<Leaf> ofTab;
        // The page is compared as well as the tab, because entries of the other pages carry Code39
        // as a filler and would otherwise land on that tab. Fixed values are left for applyOther.
        for (const Leaf &leaf : leaves)
            if (leaf.entry.page == QLatin1String("Barcode") && leaf.entry.tab == tab.tab
                && leaf.entry.kind != SettingKind::Fixed)
                ofTab.append(leaf);
        // A tab that the patch does not name is neither refreshed nor accepted, so its bytes are
        // not written again.
        if (ofTab.isEmpty())
            continue;
        if (const std::optional<QString> refused = applyTab(tab.tab, ofTab, image))
            return refused;
    }
    QList<Leaf> general;
    // The general settings are only collected here, to be stored together at the end; the scan
    // mode, the fixed values and the unowned bytes are dealt with one by one.
    for (const Leaf &leaf : leaves) {
        switch (leaf.entry.kind) {
        case SettingKind::Number:
        case SettingKind::Flag:
        case SettingKind::CaseMode:
            general.append(leaf);
            break;
        case SettingKind::ScanMode:
        case SettingKind::Fixed:
        case SettingKind::Unowned:
            if (const std::optional<QString> refused = applyOther(leaf, image))
                return refused;
            break;
        // The symbology kinds, which the loop over the tabs has already applied.
        default:
            break;
        }
    }
    return applyGeneral(general, image);
}

// A value that the patch changes must read back as it was asked for: another setting of the patch
// that shares its bits, or a form the page does not store, would otherwise be lost unseen.
std::optional<QString> checkKept(const QList<Leaf> &leaves, const SettingsImage &base, const SettingsImage &image)
{
    const auto byPath = [](const SettingsImage &of) {
        QHash<QString, QJsonValue> values;
        for (const SettingEntry &entry : listSettings(of))
            values.insert(entry.path(), entry.value);
        return values;
    };
    // Read back through the same listing that the names came from, after all tabs and pages have
    // stored, so that a later one overwriting an earlier one shows up.
    const QHash<QString, QJsonValue> after = byPath(image);
    for (const Leaf &leaf : leaves) {
        // Brought into the listing's form first: "Mode 0" is asked for, but "Mode 0 (byte 93 = 0)"
        // is read back.
        const QJsonValue asked = taken(leaf.entry, leaf.value);
        const QJsonValue kept = after.value(leaf.entry.path());
        if (kept == asked)
            continue;
        // A value the base already holds may still be lost: to another tab's setting of the patch
        // that shares its bits. What the value's own tab makes of it stands, as on the page.
        if (asked == leaf.entry.value) {
            // Replays the leaves of this page and tab alone on the base. Suppose tab A repeats a
            // value and tab B changes the bits they share: alone, A keeps its value, so B is to
            // blame and the patch is refused. If A loses the value by itself, that is the page's
            // own doing and is accepted.
            QList<Leaf> ownTab;
            for (const Leaf &other : leaves)
                if (other.entry.page == leaf.entry.page && other.entry.section == leaf.entry.section)
                    ownTab.append(other);
            SettingsImage alone = base;
            // A returned problem counts as true, so a replay that is refused is passed over as
            // well.
            if (applyLeaves(ownTab, alone) || byPath(alone).value(leaf.entry.path()) != asked)
                continue;
        }
        return refusedWith(leaf.entry, QStringLiteral("the pages would keep %1, not %2 (another setting of the "
                                                      "patch shares its bits, or the page does not store it)")
                                           .arg(jsonText(kept), jsonText(asked)));
    }
    return std::nullopt;
}

} // namespace

PatchResult applyPatch(const QJsonObject &patch, const SettingsImage &base)
{
    PatchResult result;
    SettingsImage image = base;
    // The bytes come before the names, so named settings are applied on top of them. A listing
    // whose "image" alone was edited therefore has its old page values set over the new bytes.
    if (patch.contains(kImageKey)) {
        const QJsonValue hex = patch.value(kImageKey);
        if (!hex.isString() || !imageFromHex(hex.toString(), image)) {
            result.problem = kImageKey + QStringLiteral(": must be the 128 bytes as 256 hexadecimal digits");
            return result;
        }
    }
    // What the names start from: the base, or the bytes given under "image". checkKept replays on
    // this one, not on the base passed in, since the listing's values were read from it.
    const SettingsImage start = image;
    QList<Leaf> leaves;
    // Each step runs only if the one before found no problem, so the first problem is the one
    // reported.
    std::optional<QString> problem = collect(patch, listSettings(image), leaves);
    if (!problem)
        problem = applyLeaves(leaves, image);
    if (!problem)
        problem = checkKept(leaves, start, image);
    if (problem) {
        result.problem = *problem;
        return result;
    }
    // The image is handed over only here; after a problem the result carries the message alone.
    result.applied = true;
    result.image = image;
    return result;
}
