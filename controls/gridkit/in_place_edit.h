#pragma once
// The kit's in-place line edit of a text cell: Tab, Enter and Esc end it (Esc
// with the text it opened with); the navigation keys end it too when it was
// opened by a key, or with Ctrl held. Its end reaches the grid as
// LVN_ENDLABELEDIT with the text and the last key.

#include <QLineEdit>

class CGridCtrl;
class QValidator;

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT

public:
    // The validator (owned by the edit) filters the opening character as well.
    CInPlaceEdit(CGridCtrl* grid, const QRect& rect, int row, int column, const QString& text, int firstChar,
                 QValidator* validator = nullptr);

    Q_INVOKABLE void EndEdit();
    int LastKey() const { return m_lastKey; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridCtrl* m_grid;
    int m_row;
    int m_column;
    int m_lastKey = 0;
    bool m_exitOnArrows;
    QString m_initial;
};
