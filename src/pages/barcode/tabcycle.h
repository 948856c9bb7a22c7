// One tab of the barcode page as a whole: everything its controls show, and its refresh, Accept
// and Default over the option, length and code identifier tables.
#pragma once

#include "barcodelengths.h"
#include "barcodetabs.h"
#include "codeids.h"
#include "settingsimage.h"
#include "symbologyoptions.h"

#include <QList>
#include <QString>
#include <optional>

namespace barcode {

inline const QString kAcceptedMessage = QStringLiteral("O.K. ");
inline const QString kBarcodeDefaultQuestion =
    QStringLiteral("Current settings will be changed to factory default. Are you sure ?(Y/N) ");

struct TabControls
{
    OptionStates options;
    std::optional<LengthStates> lengths; // the tabs with a "Barcode Length" group
    QList<CodeIdState> codeIds;          // the "Code ID Setting" tab

    bool operator==(const TabControls &) const = default;
};

struct TabAccept
{
    SettingsImage image;
    // A failed length check ends the Accept after the check boxes have been written.
    LengthProblem problem = LengthProblem::None;
};

TabControls initialControls(Tab tab);
// The defaults fixed in the page; the image is not touched until the next Accept.
TabControls defaultControls(Tab tab);
// What matches nothing in the image stays as shown.
TabControls refreshTab(Tab tab, const SettingsImage &image, const TabControls &shown);
TabAccept acceptTab(Tab tab, const TabControls &controls, const SettingsImage &image);

} // namespace barcode
