/*
 * Edits one date over its cell and reports the result to the grid. A closing key and the loss of
 * focus both go through EndEdit, which sends the date as text with the last key. The minimum date
 * doubles as the empty value, so setting, clearing and reading the date all go by kGridNoDate.
 */
#include "controls/gridkit/in_place_date_time.h"

#include "controls/gridkit/grid_cell_date_time.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

using namespace gridkit;

namespace {

const QDate kGridNoDate(1752, 9, 14);

}  // namespace

CInPlaceDateTime::CInPlaceDateTime(CGridCtrl* grid, const QRect& rect, int row, int column, const QDate& date,
                                   bool allowNone, int firstChar)
    : ht::DateEdit(grid->viewport()), m_grid(grid), m_row(row), m_column(column), m_allowNone(allowNone),
      m_initial(date)
{
    setMinimumDate(kGridNoDate);
    // Qt shows this text in place of the minimum date; it is a blank because an empty string would
    // switch the feature off.
    if (allowNone)
        setSpecialValueText(QStringLiteral(" "));
    setDate(date.isValid() ? date : (allowNone ? kGridNoDate : QDate::currentDate()));
    setCalendarPopup(true);
    setGeometry(rect);
    setFont(grid->font());
    show();
    setFocus(Qt::OtherFocusReason);
    if (firstChar >= '0' && firstChar <= '9') {
        lineEdit()->selectAll();
        sendCharacter(this, firstChar);
    }
}

QString CInPlaceDateTime::DateText() const
{
    if (m_allowNone && date() == kGridNoDate)
        return QString();
    const QDate d = date();
    return CGridCellDateTime::DateText(COleDateTime(d.year(), d.month(), d.day(), 0, 0, 0));
}

bool CInPlaceDateTime::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Handled here because Qt's own event handling would use Tab to move the focus before
            // keyPressEvent saw it.
            keyPressEvent(key);
            return true;
        }
    }
    return ht::DateEdit::event(event);
}

void CInPlaceDateTime::keyPressEvent(QKeyEvent* event)
{
    const int code = keyCode(event->key());
    if (m_allowNone && (code == VK_DELETE || code == VK_BACK)) {
        setDate(kGridNoDate);
        return;
    }
    if (code == VK_TAB || code == VK_RETURN || code == VK_ESCAPE) {
        if (code == VK_ESCAPE)
            setDate(m_initial.isValid() ? m_initial : kGridNoDate);
        else
            refuseTyped();
        // Stored before EndEdit, whose notification carries it.
        m_lastKey = code;
        EndEdit();
        return;
    }
    ht::DateEdit::keyPressEvent(event);
}

void CInPlaceDateTime::focusOutEvent(QFocusEvent* event)
{
    ht::DateEdit::focusOutEvent(event);
    // Opening the calendar popup also takes the focus, and that must not end the edit.
    if (event->reason() != Qt::PopupFocusReason)
        EndEdit();
}

void CInPlaceDateTime::EndEdit()
{
    GridNotify notify{LVN_ENDLABELEDIT, m_row, m_column, DateText(), m_lastKey};
    m_grid->OnEditorNotify(this, notify);
}
