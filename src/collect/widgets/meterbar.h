// An upload's bar drawn as a plain filled frame. Not a QProgressBar: a style's animated bar repaints
// itself many times a second, and a progress bar that paints itself repaints at once on every new
// value, where a page of many ports uploading at once wants one repaint for all its tiles.
#pragma once

#include <QWidget>

class MeterBar : public QWidget
{
    Q_OBJECT

public:
    explicit MeterBar(QWidget *parent = nullptr);

    int value() const { return m_value; }
    // 0: a bar without a count yet, drawn empty.
    int maximum() const { return m_maximum; }
    void setValue(int value);
    void setMaximum(int maximum);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value = 0;
    int m_maximum = 0;
};
