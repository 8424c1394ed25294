#pragma once
// The small animation of the login while it connects: a ring of dots, one
// frame every 50 ms, drawn over the dialog's background.

#include <QElapsedTimer>
#include <QWidget>

class CWaitingAnimImpl : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFrames = 12;
    static constexpr int kFrameMs = 50;

    explicit CWaitingAnimImpl(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 32}; }
    int frame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QElapsedTimer m_clock;
};
