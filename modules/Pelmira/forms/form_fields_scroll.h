#pragma once
// The scrolled page of the extra form fields: its bar moves 60 pixels a line,
// and a wheel notch scrolls the system's wheel lines divided by three (at
// least one line). Both bars are always shown, disabled while the page fits.

#include <QScrollArea>

namespace pelmira {

class FormFieldsScroll : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kLine = 60;

    explicit FormFieldsScroll(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace pelmira
