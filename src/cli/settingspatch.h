// A settings patch in the form of `orvixctl settings show --json`, applied to an image through the
// pages' own Accept and their rules.
#pragma once

#include "settingsimage.h"

#include <QJsonObject>
#include <QString>

// The largest patch taken: every setting, as settings show --json prints them, is some 7 KB.
constexpr qint64 kPatchByteLimit = 1024 * 1024;

struct PatchResult
{
    bool applied = false;
    SettingsImage image;
    // When not applied: the setting's path and why it was refused.
    QString problem;
};

// Starts from the patch's "image" when it has one, else from base. A tab or page is accepted,
// as its Accept button does, only when the patch changes something it shows; a value the page
// would refuse, a name no page has, or a changed value that the pages would not keep refuses the
// whole patch.
PatchResult applyPatch(const QJsonObject &patch, const SettingsImage &base);
