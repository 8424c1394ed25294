#pragma once
// The message bar under the ribbon: a short welcome with its picture; the
// x at its right end hides it (command 221 shows it again).

#include <QWidget>

class QLabel;
class QToolButton;

class CCaptionBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCommandId = 221;

    explicit CCaptionBar(QWidget* parent = nullptr);

    QString text() const;
    QLabel* picture() const { return m_picture; }
    QToolButton* closeButton() const { return m_close; }

private:
    QLabel* m_picture;
    QLabel* m_text;
    QToolButton* m_close;
};
