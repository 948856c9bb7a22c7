// Every setting of a settings image by page and caption, as `orvixctl settings` prints them.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

class SettingsImage;

struct SettingEntry
{
    QString page;    // "Barcode", "General Parameter", "Scan Mode", "Bytes no page owns"
    QString section; // the barcode page's tab; empty on the other pages
    QString caption; // the control's caption, with the group it stands in
    // true/false for a check box, a number, a text for a choice or a code; null for a code ID
    // that is off.
    QJsonValue value;

    // "Barcode / Code 39 / Enable"
    QString path() const;
};

// In the order of the pages, their tabs and their controls; the bytes no page owns last.
QList<SettingEntry> listSettings(const SettingsImage &image);

// "on", "off", the number, the text; "off" for a code ID that is off.
QString valueText(const QJsonValue &value);
// One line per setting, under a heading per page and tab.
QByteArray listingText(const QList<SettingEntry> &entries);
// One JSON object: page, then tab where there is one, then caption.
QByteArray listingJson(const QList<SettingEntry> &entries);
