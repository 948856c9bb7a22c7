// Which page each menu item shows, and how that page is made.
#pragma once

#include "menuitems.h"

#include <functional>
#include <map>

struct AppState;
struct Seams;
class QWidget;
class SettingPage;

class PageFactory
{
public:
    using Maker = std::function<SettingPage *(AppState &state, const Seams &seams, QWidget *parent)>;

    void add(MenuItem item, Maker maker);
    // T is made as T(state, seams, parent); a page that talks to the scanner takes its own port
    // from the seams.
    template <class T>
    void add(MenuItem item)
    {
        add(item, [](AppState &state, const Seams &seams, QWidget *parent) -> SettingPage * {
            return new T(state, seams, parent);
        });
    }

    bool has(MenuItem item) const;
    // The new page, a child of parent; nullptr when no page belongs to the item.
    SettingPage *make(MenuItem item, AppState &state, const Seams &seams, QWidget *parent) const;

private:
    std::map<MenuItem, Maker> m_makers;
};
