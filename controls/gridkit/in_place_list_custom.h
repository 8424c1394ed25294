#pragma once
// The in-place record combo box of a record chooser cell: a CDBCBox<T> over
// the cell that lists the cell's options (accounts in three columns: number
// and name indented by their depth, and the type's name; other records by
// name), without "<Add New...>" row and without loading records itself.
//
// Keys: Tab, Enter and Esc end the edit (Esc puts the opening text back when
// the typed text is no entry's); Tab with a text that is no entry's does
// nothing, with an empty text it clears the choice. Ctrl with Page Up, Page
// Down or an arrow is kept as the last key. Alt with a character key does
// nothing in the edit. Choosing an entry notifies
// GVN_CELLCHANGED with its text and the last key; the end of the edit sends
// the text and the last key, and keeps the chosen entry with the cell.

#include "controls/db_cbox.h"
#include "controls/gridkit/grid_cell.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

class CComboBoxSuper;

namespace gridkit {

// The type column's text of an account type: 0 "None", 1 to 20 their names, any other number nothing.
QString ChooserAccountTypeName(int type);
// One row per option into `box`, in the options' order; each row's item value is its option's index.
void FillChooserRows(CComboBoxSuper* box, const GridOptions* options);
// The dropped list's width: every column and one "0" more, at most 500 pixels.
int ChooserDroppedWidth(const CComboBoxSuper* box);
// The entry the list opens on: the one whose text is the cell's. `choice`, the entry kept with the cell, tells
// apart entries that share the text, and counts only while its text is still the cell's: the options may have
// changed under the cell, and another record now at that place is not the one the cell shows. -1 for none.
int ChooserEntryOf(const CComboBoxSuper* box, const QString& cellText, int choice);

}  // namespace gridkit

template <class T>
class CInPlaceListCustom : public CDBCBox<T>, public gridkit::GridInPlaceEditor {
public:
    static constexpr int kDropDownLines = 4;

    CInPlaceListCustom(CGridCtrl* grid, const QRect& rect, unsigned long style, int row, int column,
                       const gridkit::GridOptions* options, const QString& initial, int choice, int firstChar)
        : CDBCBox<T>(grid->viewport()), m_grid(grid), m_row(row), m_column(column), m_initial(initial)
    {
        using namespace gridkit;
        this->setEditable(style != CBS_DROPDOWNLIST);
        this->setMaxVisibleItems(kDropDownLines);
        this->setGeometry(rect);
        this->setFont(grid->font());
        FillChooserRows(this, options);
        const int selected = ChooserEntryOf(this, initial, choice);
        this->setCurrentIndex(selected);
        if (selected < 0 && this->isEditable())
            this->setEditText(initial);
        QObject::connect(this, &QComboBox::activated, this, [this](int index) {
            GridNotify notify{GVN_CELLCHANGED, m_row, m_column, this->itemText(index), m_lastKey};
            m_grid->OnEditorNotify(this, notify);
        });
        this->show();
        this->setFocus(Qt::OtherFocusReason);
        QLineEdit* edit = this->lineEdit();
        if (!edit)
            return;
        this->AttachEdit();
        edit->installEventFilter(this);
        if (firstChar == VK_LBUTTON || firstChar == VK_RETURN) {
            edit->deselect();
            edit->end(false);
        } else if (firstChar == VK_BACK) {
            edit->end(false);
            sendCharacter(edit, firstChar);
        } else {
            edit->selectAll();
            if (!(firstChar >= VK_PRIOR && firstChar <= VK_DOWN))
                sendCharacter(edit, firstChar);
        }
    }

    void EndEdit() override
    {
        if (m_ended)
            return;
        m_ended = true;
        const QString text = this->currentText();
        // The chosen entry goes with the text: options may share a descriptor.
        const int index = this->currentIndex();
        if (GridCell* cell = m_grid->GetCell(m_row, m_column))
            cell->setChoice(index >= 0 && this->itemText(index).trimmed() == text.trimmed() ? index : -1);
        gridkit::GridNotify notify{gridkit::LVN_ENDLABELEDIT, m_row, m_column, text, m_lastKey};
        m_grid->OnEditorNotify(this, notify);
    }

    int LastKey() const { return m_lastKey; }

    void showPopup() override
    {
        CDBCBox<T>::showPopup();
        QWidget* popup = this->view()->window();
        popup->resize(gridkit::ChooserDroppedWidth(this), popup->height());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == this->lineEdit()) {
            if (isAltCharacter(event))
                return true;
            if (event->type() == QEvent::KeyPress && keyDown(static_cast<QKeyEvent*>(event)))
                return true;
            if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
                && !this->hasFocus() && !focusInOwnList()) {
                EndEdit();
                return false;
            }
        }
        return CDBCBox<T>::eventFilter(watched, event);
    }

    bool event(QEvent* event) override
    {
        // Tab and the keys that end the edit never move the focus on by themselves.
        if (event->type() == QEvent::KeyPress && keyDown(static_cast<QKeyEvent*>(event)))
            return true;
        return CDBCBox<T>::event(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        CDBCBox<T>::focusOutEvent(event);
        if (event->reason() != Qt::PopupFocusReason && !(this->lineEdit() && this->lineEdit()->hasFocus())
            && !focusInOwnList())
            EndEdit();
    }

private:
    // The dropped list takes the focus while it is open: the edit goes on.
    bool focusInOwnList() const
    {
        const QWidget* focus = QApplication::focusWidget();
        const QWidget* list = this->view()->window();
        return focus && list->isVisible() && (focus == list || list->isAncestorOf(focus));
    }

    // Alt with a key that types a character: the edit swallows it, so no mnemonic or shortcut of the window
    // fires while the cell is being edited. Taking the shortcut's turn keeps it from the window's shortcuts.
    static bool isAltCharacter(QEvent* event)
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers()
            & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
        if (held != Qt::AltModifier || key->text().isEmpty())
            return false;
        event->accept();
        return true;
    }

    // The keys the chooser handles itself; true when `event` was one of them.
    bool keyDown(QKeyEvent* event)
    {
        using namespace gridkit;
        const int code = keyCode(event->key());
        // Deleting never completes the text it just shortened; any other key completes again.
        this->m_bAutoComplete = code != VK_DELETE && code != VK_BACK;
        const bool navigation = code == VK_PRIOR || code == VK_NEXT || (code >= VK_LEFT && code <= VK_DOWN);
        if (navigation && (event->modifiers() & Qt::ControlModifier)) {
            m_lastKey = code;
            return true;
        }
        if (code == VK_TAB) {
            const QString text = this->currentText();
            if (!text.isEmpty()) {
                // The chosen entry stands; another entry of the same text is not it.
                const int row = this->rowOfText(text);
                if (row < 0)
                    return true;  // no entry has it: the Tab is swallowed
                this->setCurrentIndex(row);
            } else {
                this->setCurrentIndex(-1);
            }
        } else if (code == VK_ESCAPE) {
            bool known = false;
            for (int row = 0; row < this->count() && !known; ++row)
                known = this->itemText(row).trimmed() == this->currentText().trimmed();
            if (!known && this->isEditable())
                this->setEditText(m_initial);
        } else if (code != VK_RETURN) {
            return false;
        }
        m_lastKey = code;
        EndEdit();
        return true;
    }

    CGridCtrl* m_grid;
    int m_row;
    int m_column;
    int m_lastKey = 0;
    bool m_ended = false;
    QString m_initial;
};
