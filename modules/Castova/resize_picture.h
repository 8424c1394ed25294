#pragma once
// The signature box: a button that shows its picture stretched over itself
// less ten pixels each way (proportions not kept), or a plain fill when it
// holds none.

#include <QImage>
#include <QPushButton>

class CResizePicture : public QPushButton {
    Q_OBJECT

public:
    explicit CResizePicture(QWidget* parent = nullptr);

    QImage image;

protected:
    void paintEvent(QPaintEvent* event) override;
};
