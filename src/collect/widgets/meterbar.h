// A progress bar drawn as a plain filled frame: a style's animated bar repaints itself many times a
// second, which a page of many ports uploading at once would pay for on every tile.
#pragma once

#include <QProgressBar>

class MeterBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit MeterBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
