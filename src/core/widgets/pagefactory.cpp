#include "pagefactory.h"

void PageFactory::add(int group, int item, Maker maker)
{
    m_makers[{group, item}] = std::move(maker);
}

bool PageFactory::has(int group, int item) const
{
    return m_makers.contains({group, item});
}

Page PageFactory::make(int group, int item, AppState &state, const Seams &seams, QWidget *parent) const
{
    const auto found = m_makers.find({group, item});
    return found == m_makers.end() ? Page() : found->second(state, seams, parent);
}
