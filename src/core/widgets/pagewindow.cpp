/*
 * Houses a page in a top-level window and carries the window's size from one opening to the next
 * through the user store. The constructor takes the page into its layout; closing saves the size,
 * then hands the page back by signal.
 */
#include "pagewindow.h"

#include "settingpage.h"
#include "userstore.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace {

// Room for a page that grows with its window: half again the page area.
constexpr QSize kFirstSize(830, 650);

QSize sizeFrom(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    bool wide = false;
    bool high = false;
    const QSize size(parts.at(0).toInt(&wide), parts.at(1).toInt(&high));
    // "830x650" passes; "830x" and "0x650" give an invalid size, for which the constructor uses
    // kFirstSize.
    return wide && high && size.width() > 0 && size.height() > 0 ? size : QSize();
}

} // namespace

PageWindow::PageWindow(SettingPage *page, const QString &title, UserStore &store, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_page(page)
    , m_store(store)
{
    setObjectName(QStringLiteral("window_") + page->objectName());
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    page->show();
    const QSize kept = sizeFrom(m_store.value(kSection, page->objectName()));
    resize((kept.isValid() ? kept : kFirstSize).expandedTo(minimumSizeHint()));
}

void PageWindow::closeEvent(QCloseEvent *event)
{
    m_store.setValue(kSection, m_page->objectName(), QStringLiteral("%1x%2").arg(width()).arg(height()));
    layout()->removeWidget(m_page);
    // The page is still this window's child here, so the receiver must reparent it during the
    // signal, before WA_DeleteOnClose deletes the window with its children.
    emit closing(m_page);
    QWidget::closeEvent(event);
}
