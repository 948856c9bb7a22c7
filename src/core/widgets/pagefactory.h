// Which page each menu item shows, and how that page is made.
#pragma once

#include "seams.h"
#include "serialport.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

struct AppState;

// A page once made: the window, its own serial port when it talks to the scanner, and the
// calls the main window makes on it.
struct Page
{
    QPointer<QWidget> widget;
    std::unique_ptr<SerialPort> port;
    // Refreshes the page from the shared state when it comes to the front.
    std::function<void()> activate;
    // Turns a tabbed page back to its first tab.
    std::function<void()> showFirstTab;
};

class PageFactory
{
public:
    using Maker = std::function<Page(AppState &state, const Seams &seams, QWidget *parent)>;

    void add(int group, int item, Maker maker);
    // T is made as T(state, port, seams, parent) when it takes a port, else T(state, seams, parent);
    // its activate() and showFirstTab(), where it has them, are called by the main window.
    template <class T>
    void add(int group, int item);

    bool has(int group, int item) const;
    Page make(int group, int item, AppState &state, const Seams &seams, QWidget *parent) const;

private:
    std::map<std::pair<int, int>, Maker> m_makers;
};

template <class T>
void PageFactory::add(int group, int item)
{
    add(group, item, [](AppState &state, const Seams &seams, QWidget *parent) {
        Page page;
        T *widget = nullptr;
        if constexpr (std::is_constructible_v<T, AppState &, SerialPort &, const Seams &, QWidget *>) {
            page.port = seams.newPort();
            widget = new T(state, *page.port, seams, parent);
        } else {
            widget = new T(state, seams, parent);
        }
        page.widget = widget;
        QPointer<T> guarded(widget);
        if constexpr (requires { widget->activate(); })
            page.activate = [guarded] { if (guarded) guarded->activate(); };
        if constexpr (requires { widget->showFirstTab(); })
            page.showFirstTab = [guarded] { if (guarded) guarded->showFirstTab(); };
        return page;
    });
}
