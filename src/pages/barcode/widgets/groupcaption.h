// Group boxes with their caption in bold and their contents in the ordinary font.
#pragma once

#include <QString>

class QGroupBox;
class QWidget;

QGroupBox *makeGroupBox(const QString &caption, const QString &name, QWidget *parent);
// Once the group's controls are in it: only the caption stays bold.
void keepOnlyCaptionBold(QGroupBox *group);
