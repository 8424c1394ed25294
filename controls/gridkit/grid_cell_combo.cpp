/*
 * Paints a cell with a drop-down arrow and edits it through a combo box laid over the cell. The
 * cell type passes the grid's options and the current text to the editor, which reports back
 * through the grid's OnEditorNotify: once for each entry the user picks, and again when a key or
 * the loss of focus ends the edit. Keys and focus changes can reach either the box or its inner
 * line edit, so both are watched and lead to the same two methods, endKey and EndEdit.
 */
#include "controls/gridkit/grid_cell_combo.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

using namespace gridkit;

const CGridCellCombo* CGridCellCombo::Class()
{
    static const CGridCellCombo type;
    return &type;
}

int CGridCellCombo::ButtonWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

QRect CGridCellCombo::DrawButton(QPainter* painter, const QStyleOptionViewItem& option, bool enabled)
{
    const int width = ButtonWidth();
    QRect text = option.rect;
    // A cell no wider than the button gets no arrow and leaves its whole rectangle to the text.
    if (option.rect.width() <= width || option.rect.height() <= 4)
        return text;
    QStyleOption arrow;
    arrow.rect = QRect(option.rect.right() - width + 1, option.rect.top(), width, option.rect.height());
    arrow.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    arrow.palette = option.palette;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter);
    // QRect's right edge is inclusive: for a cell from 0 to 99 and a width of 17, the arrow starts
    // at 83 and the text ends at 82.
    text.setRight(arrow.rect.left() - 1);
    return text;
}

QWidget* CGridCellCombo::Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const
{
    const GridOptions* options = grid->GetOptions(row, column);
    // Without options the editor is an editable box with an empty list.
    return new CInPlaceList(grid, rect, options ? options->comboStyle : CBS_DROPDOWN, row, column,
                            options ? options->choices : QStringList(), grid->GetItemText(row, column), firstChar);
}

void CGridCellCombo::Draw(QPainter* painter, const QStyleOptionViewItem& option, const GridCell& cell,
                          bool editing) const
{
    if (editing)
        return;
    const QRect text = DrawButton(painter, option, !(cell.state & GVIS_READONLY));
    drawText(painter, option, cell, text);
}

QSize CGridCellCombo::GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const
{
    const QSize text = CGridCellBase::GetCellExtent(metrics, cell);
    return {text.width() + ButtonWidth(), text.height()};
}

CInPlaceList::CInPlaceList(CGridCtrl* grid, const QRect& rect, unsigned long style, int row, int column,
                           const QStringList& choices, const QString& initial, int firstChar)
    : QComboBox(grid->viewport()), m_grid(grid), m_row(row), m_column(column), m_initial(initial)
{
    setEditable(style != CBS_DROPDOWNLIST);
    setInsertPolicy(QComboBox::NoInsert);
    addItems(choices);
    setMaxVisibleItems(4);
    setGeometry(rect);
    setFont(grid->font());
    // Only a whole, case-sensitive match selects an entry; otherwise the index is -1 and an
    // editable box shows the initial text itself.
    const int found = findText(initial, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(found);
    if (found < 0 && isEditable())
        setEditText(initial);
    if (QLineEdit* edit = lineEdit())
        edit->installEventFilter(this);
    // The activated signal comes from the user's choice, not from setCurrentIndex, so filling the
    // box above notifies nothing.
    connect(this, &QComboBox::activated, this, [this](int index) {
        GridNotify notify{GVN_CELLCHANGED, m_row, m_column, itemText(index), 0};
        m_grid->OnEditorNotify(this, notify);
    });
    show();
    setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = lineEdit()) {
        edit->selectAll();
        // The key that opened the editor replaces the selected text, unless it was a click, Enter,
        // Tab or a key in the range from VK_PRIOR to VK_DOWN.
        if (firstChar != VK_LBUTTON && firstChar != VK_RETURN && firstChar != VK_TAB
            && !(firstChar >= VK_PRIOR && firstChar <= VK_DOWN))
            sendCharacter(edit, firstChar);
    }
}

bool CInPlaceList::event(QEvent* event)
{
    // QWidget::event turns Tab into a focus change before keyPressEvent sees it, so it has to be
    // caught here.
    if (event->type() == QEvent::KeyPress && endKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::event(event);
}

bool CInPlaceList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::KeyPress && endKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
            && !hasFocus() && !focusInOwnList()) {
            EndEdit();
            // Returning false lets the line edit handle its own focus loss too.
            return false;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

bool CInPlaceList::endKey(QKeyEvent* event)
{
    const int code = keyCode(event->key());
    if (code != VK_TAB && code != VK_RETURN && code != VK_ESCAPE)
        return false;
    // Esc puts the initial text back only when the typed text, trimmed, is not one of the choices.
    if (code == VK_ESCAPE && findText(currentText().trimmed(), Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        if (isEditable())
            setEditText(m_initial);
    }
    // Set before EndEdit, which sends this key with the notification.
    m_lastKey = code;
    EndEdit();
    return true;
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
    if (!endKey(event))
        QComboBox::keyPressEvent(event);
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Focus moving to the line edit or the open list stays within the editor, so the edit goes on.
    if (event->reason() != Qt::PopupFocusReason && !(lineEdit() && lineEdit()->hasFocus()) && !focusInOwnList())
        EndEdit();
}

bool CInPlaceList::focusInOwnList() const
{
    // Opening the list with the mouse gives its view the focus a second time,
    // for no popup reason: the edit goes on while the list is open.
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == view() || view()->window()->isAncestorOf(focus));
}

void CInPlaceList::EndEdit()
{
    GridNotify notify{LVN_ENDLABELEDIT, m_row, m_column, currentText(), m_lastKey};
    m_grid->OnEditorNotify(this, notify);
}
