#pragma once
// The in-place date editor of a date cell; a special "no date" value (the
// minimum date) stands for an empty cell when the cell may hold no date.

#include "controls/date_edit.h"

class CGridCtrl;

class CInPlaceDateTime : public ht::DateEdit {
    Q_OBJECT

public:
    // A digit that started the edit is the first one of the date typed.
    CInPlaceDateTime(CGridCtrl* grid, const QRect& rect, int row, int column, const QDate& date, bool allowNone,
                     int firstChar = 0);

    Q_INVOKABLE void EndEdit();
    // The date as a date cell's text; empty for "no date".
    QString DateText() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridCtrl* m_grid;
    int m_row;
    int m_column;
    int m_lastKey = 0;
    bool m_allowNone;
    QDate m_initial;
};
