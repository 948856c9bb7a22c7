// The barcode page: a tab per symbology and the code identifier tab, each refreshed from the settings
// image when it comes forward and written back by its own Accept.
#pragma once

#include "keypadbutton.h"
#include "settingpage.h"
#include "sfrmpad.h"

#include <QList>

class BarcodeTabPage;
class MultiRowTabs;

class frmBarcode : public SettingPage
{
    Q_OBJECT

public:
    frmBarcode(AppState &state, const Seams &seams, QWidget *parent = nullptr);

    void activate() override;
    void showFirstTab() override;

    // Opens the hex keypad; a test answers in its place without a window.
    KeypadAsk askKeypad = &sfrmPad::ask;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh(int index);
    void accept(int index);
    void resetToDefaults(int index);
    void placeTabControl();
    void placeButtons(int index);

    MultiRowTabs *m_sstab1 = nullptr;
    QList<BarcodeTabPage *> m_pages;
};
