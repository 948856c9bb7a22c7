// A one-line label that shortens its text in the middle to the width it is given, rather than
// widening its window; the whole text is its tool tip.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QString fullText() const { return m_fullText; }
    // The tool tip when another than the text itself.
    void setFullText(const QString &text, const QString &toolTip = {});

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_fullText;
};
