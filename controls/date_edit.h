#pragma once
// The date box of every screen: shows the user's short date and takes a date
// typed whole (over the selection, or anywhere in the box). The text is read
// as one date when it is complete; a date that does not exist is refused and
// told when the user leaves the box or presses Enter, and the box goes back
// to the date it held: it never turns one date into another by itself.
// The arrow keys (and the wheel) step the part of the date the cursor is in.
// Boxes given another display format (a month name, say) keep the plain
// behaviour of QDateEdit.

#include <QDateEdit>

namespace ht {

class DateEdit : public QDateEdit {
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

    // The date that `text` names in the user's short order ("14/12/2026",
    // "14-12-2026", "1/2/2027" or "14122026"), or an invalid date.
    static QDate readDate(const QString& text);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    // Steps the day, month or year: the part the cursor is in, or the first
    // part when the whole date is selected.
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Tells about a typed text that names no date the box takes; the box shows its date again.
    void refuseTyped();

private:
    bool typedWhole() const;
    // 0, 1 or 2: the part of the shown text that holds the cursor.
    int partAtCursor() const;
    void selectPart(int part);

    // Keys typed since the box took the focus: the selection made on entry
    // must not swallow what was typed before it ran.
    int m_typedSinceFocus = 0;
};

}  // namespace ht
