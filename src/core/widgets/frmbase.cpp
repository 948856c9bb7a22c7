#include "frmbase.h"

frmBase::frmBase(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBase"));
    // Its own colour, not the workspace's behind it.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
}
