#pragma once
// "Monthly Summary": one bar per month, each as tall as its total's size
// against the largest, with the month's name under it and the amount above.

#include <QString>
#include <QWidget>
#include <vector>

namespace accounting {

class MonthlyBars : public QWidget {
    Q_OBJECT

public:
    struct Bar {
        QString label;
        double value = 0.0;  // not negative
        bool operator==(const Bar&) const = default;
    };

    explicit MonthlyBars(QWidget* parent = nullptr);

    void clear();
    void addBar(const QString& label, double value);
    const std::vector<Bar>& bars() const { return m_bars; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Bar> m_bars;
};

}  // namespace accounting
