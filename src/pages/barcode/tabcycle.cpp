/*
 * Composes the option, length and code identifier functions into one operation per tab. Each
 * function is free of state: it builds a new result from its arguments and leaves storing it to
 * the caller. Accept threads one image through the steps, so each step adds to what the previous
 * one wrote.
 */
#include "tabcycle.h"

namespace barcode {

TabControls initialControls(Tab tab)
{
    TabControls controls;
    controls.options = initialOptions(tab);
    if (lengthGroupOf(tab))
        controls.lengths = initialLengths();
    if (tab == Tab::CodeId)
        controls.codeIds = initialCodeIds();
    return controls;
}

TabControls defaultControls(Tab tab)
{
    TabControls controls;
    controls.options = defaultOptions(tab);
    if (const LengthGroup *group = lengthGroupOf(tab))
        controls.lengths = defaultLengths(*group);
    if (tab == Tab::CodeId)
        controls.codeIds = defaultCodeIds();
    return controls;
}

TabControls refreshTab(Tab tab, const SettingsImage &image, const TabControls &shown)
{
    TabControls controls;
    // Only the options need what is shown, to keep selections the image does not match; lengths
    // and code identifiers come from the image alone.
    controls.options = refreshOptions(tab, image, shown.options);
    if (const LengthGroup *group = lengthGroupOf(tab))
        controls.lengths = refreshLengths(*group, image);
    if (tab == Tab::CodeId)
        controls.codeIds = refreshCodeIds(image);
    return controls;
}

TabAccept acceptTab(Tab tab, const TabControls &controls, const SettingsImage &image)
{
    TabAccept result{acceptOptions(tab, controls.options, image)};
    if (const LengthGroup *group = lengthGroupOf(tab)) {
        // Controls without lengths count as default-constructed LengthStates.
        const LengthStates lengths = controls.lengths.value_or(LengthStates{});
        result.problem = lengthProblem(lengths);
        result.image = acceptLengths(*group, lengths, result.image);
    }
    if (tab == Tab::CodeId)
        result.image = acceptCodeIds(controls.codeIds, result.image);
    return result;
}

} // namespace barcode
