// One tab of the barcode page, built from the tables: its controls, their enabling rules and its two buttons.
#pragma once

#include "keypadbutton.h"
#include "tabcycle.h"

#include <QList>
#include <QWidget>

class CodeIdPanel;
class LengthGroupBox;
class MessageBoxes;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class BarcodeTabPage : public QWidget
{
    Q_OBJECT

public:
    BarcodeTabPage(barcode::Tab tab, MessageBoxes &boxes, const KeypadAsk &askKeypad, QWidget *parent);

    barcode::Tab tab() const { return m_tab; }
    barcode::TabControls controls() const;
    // Setting a control has the consequences of a click: the enabling rules follow.
    void setControls(const barcode::TabControls &controls);
    void markLengthProblem(barcode::LengthProblem problem);

    QPushButton *acceptButton() const { return m_cmdAccept; }
    QPushButton *defaultButton() const { return m_cmdDefault; }
    // The buttons at their fixed places, the controls across the page's width in the room above them.
    void arrange(int pageWidth, const QPoint &acceptAt, const QPoint &defaultAt);

private:
    void buildOptions(MessageBoxes &boxes, const KeypadAsk &askKeypad);
    void addCheckBoxes(QBoxLayout &top);
    // The group boxes, as the tab's option groups in the table.
    QList<QGroupBox *> addOptionGroups(QBoxLayout &top);
    QCheckBox *checkNamed(const char *name) const;
    void followMaster(const char *master, QWidget *dependent);

    barcode::Tab m_tab;
    QWidget *m_content = nullptr;
    // The check boxes and option groups side by side, or one below the other where the page is too narrow.
    QBoxLayout *m_top = nullptr;
    QList<QCheckBox *> m_checks;            // as the tab's check boxes in the table
    QList<QList<QRadioButton *>> m_choices; // as the tab's option groups in the table
    LengthGroupBox *m_lengths = nullptr;
    CodeIdPanel *m_codeIds = nullptr;
    QPushButton *m_cmdAccept = nullptr;
    QPushButton *m_cmdDefault = nullptr;
};
