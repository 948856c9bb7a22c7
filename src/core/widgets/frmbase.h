// The blank page: covers the page area when no page should be seen.
#pragma once

#include <QWidget>

class frmBase : public QWidget
{
    Q_OBJECT

public:
    explicit frmBase(QWidget *parent = nullptr);
};
