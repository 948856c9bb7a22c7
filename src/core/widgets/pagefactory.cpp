/*
 * Keeps one maker function per menu item and calls it each time a page is asked for.
 */
#include "pagefactory.h"

void PageFactory::add(MenuItem item, Maker maker)
{
    // A second add for the same item replaces its maker.
    m_makers[item] = std::move(maker);
}

bool PageFactory::has(MenuItem item) const
{
    return m_makers.contains(item);
}

SettingPage *PageFactory::make(MenuItem item, AppState &state, const Seams &seams, QWidget *parent) const
{
    const auto found = m_makers.find(item);
    return found == m_makers.end() ? nullptr : found->second(state, seams, parent);
}
