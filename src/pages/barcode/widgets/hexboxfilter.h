// The page's hex key filter on a box: rejected keys are reported and dropped, lower-case digits arrive in upper case.
#pragma once

#include <QObject>
#include <functional>

class MessageBoxes;
class QKeyEvent;
class QLineEdit;

class HexBoxFilter : public QObject
{
    Q_OBJECT

public:
    // passed runs for every typed key the filter lets through, before the key reaches the box.
    HexBoxFilter(QLineEdit *box, MessageBoxes &boxes, std::function<void()> passed = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool typed(QKeyEvent *key);

    QLineEdit *m_box = nullptr;
    MessageBoxes &m_boxes;
    std::function<void()> m_passed;
    bool m_forwarding = false;
};
