#pragma once
// One bar per month, each as tall as its total's size against the largest,
// with the month's name under it, the amount above and a title on top
// ("Monthly Summary" unless the owner names another).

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

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    void clear();
    void addBar(const QString& label, double value);
    const std::vector<Bar>& bars() const { return m_bars; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Bar> m_bars;
    QString m_title;
};

}  // namespace accounting
