#pragma once
// The single-line edit for typed entries: amounts, postal and ZIP codes, phone
// numbers, fixed-length numbers and month/year. Its type flags choose the
// length limit, the characters it lets in (typed, pasted by key, menu or
// middle button, or committed by an input method), how it rewrites
// its text when it loses or gains the focus, and what GetValue gives. A
// refused character shows a balloon under the box, notifies the owner
// (notification with kBadInput; an owner that sets the answer to -1 keeps the
// box quiet) and beeps.

#include <QLineEdit>

class QValidator;

class CParsedEdit : public QLineEdit {
    Q_OBJECT

public:
    enum Flags : unsigned long {
        PostalCode = 0x01,  // A1A1A1
        TenChars = 0x02,    // ZIP code or another ten-character entry
        Amount = 0x04,      // 2 decimals
        Phone = 0x08,
        Amount4 = 0x10,  // 4 decimals
        KeepText = 0x20,
        NineChars = 0x40,  // dashes stripped while editing
        MonthYear = 0x80,  // MM/YYYY; only as the whole type
    };
    static constexpr int kBadInput = 0x8000;

    // Stores the flags without applying their length limit (SetType does).
    explicit CParsedEdit(QWidget* parent = nullptr, unsigned long flags = 0);

    // Stores the flags, applies the length limit and empties the box unless KeepText is set.
    int SetType(unsigned long flags);
    unsigned long GetType() const { return m_type; }
    // An empty amount gives "0." and its zeros; a phone number its bare digits.
    QString GetValue() const;
    // 0 to 4 decimals; any other count empties the box.
    void SetWindowTextNum(double value, int decimals);
    void SetWindowTextNum(long value);
    double GetWindowTextNum() const;

    bool BalloonShown() const { return m_balloonShown; }
    // How many characters typing or pasting may bring the text to; text set by the program may be longer.
    int TextLimit() const { return m_limit; }

    bool m_bAllowBalloon = true;

signals:
    // `answer` starts at 0; -1 keeps the box from beeping.
    void notification(int code, int* answer);

protected:
    // True when `ch` may go in at the current text and selection; a refusal is reported.
    virtual bool OnChar(QChar ch);
    virtual void OnBadInput();
    virtual void OnKillFocus();
    virtual void OnSetFocus();
    virtual void Beep();

    void Limit();
    // The number of decimals of an amount box; 0 otherwise.
    int GetLimit() const;
    void DisplayToolTip(bool show);

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool accepts(QChar ch) const;
    // The clipboard's text, character by character through the typing rules.
    void pasteTyped();
    // Inserts `text` at the caret as if its characters were typed one by one.
    void insertTyped(const QString& text);

    // Whether one more character fits within the limit (it replaces the selection).
    bool fits() const;

    unsigned long m_type = 0;
    int m_limit = 100;
    bool m_balloonShown = false;
};

// Lets only the digits 0-9 into a line edit, at most `limit` of them (any number when 0).
QValidator* digitsOnlyValidator(QObject* parent, int limit = 0);
