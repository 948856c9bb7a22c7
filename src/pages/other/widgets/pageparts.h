// What the general parameter and scan mode pages share: the size they are made with and their
// "Accept" and "Default" buttons at the bottom right.
#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QSize;
class QWidget;

// The size a page is made with, before the main window places it.
QSize madePageSize();

struct AcceptDefaultButtons
{
    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdDefault = nullptr;
    // The two side by side at the right, "Accept" first, for the bottom of the page's layout.
    QHBoxLayout *row = nullptr;
};
AcceptDefaultButtons makeAcceptDefaultButtons(QWidget *page);
