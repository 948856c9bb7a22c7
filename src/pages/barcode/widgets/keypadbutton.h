// What the hex boxes share: the keypad button beside them, the keypad's use by the page, their width.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QToolButton;
class QWidget;

// Opens the hex keypad modally and hands back its result, empty unless "Enter" was pressed.
using KeypadAsk = std::function<QString(QWidget *parent)>;

QToolButton *makeKeypadButton(const QString &name, QWidget *parent);

// Wide enough for as many of the widest hex digit as the box takes by typing.
int hexBoxWidth(const QLineEdit *box, int characters);
