#include "controls/db_list.h"

#include "controls/db_cbox_edit.h"
#include "controls/rename.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

CDBList::CDBList(QWidget* parent) : CComboBoxSuper(parent), m_Edit(new CDBCBox_Edit(this))
{
    // A pick in the list is the user's choice; typed text is resolved by the box itself.
    connect(this, &QComboBox::activated, this, [this] {
        OnCbnSelendok();
        notifyOwner(CBN_SELCHANGE);
    });
}

void CDBList::InsertAllRow(const QString& text)
{
    insertItem(0, text);
    SetItemData(0, -1);
}

bool CDBList::AddAtTop(bool whenUnset)
{
    return ht::SettingsStore::readDword(ht::SettingsStore::optionsKey(), QStringLiteral("Add at Top"))
               .value_or(whenUnset ? 1 : 0)
        != 0;
}

void CDBList::SetDClick(bool on) { m_Edit->m_bDClick = on; }

int CDBList::GetData() { return m_nData; }

bool CDBList::OnCbnSelendok()
{
    m_nData = int(GetItemData(currentIndex()));
    return false;
}

int CDBList::SetCurSelData(int wanted, int absolute)
{
    int found = -1;
    for (int row = 0; row < count() && found < 0; ++row) {
        const int value = int(GetItemData(row));
        if ((absolute ? std::abs(value) : value) == wanted)
            found = row;
    }
    setCurrentIndex(found);
    OnCbnSelendok();
    return found;
}

int CDBList::FindStringEx(int start, const QString& text) const
{
    const QString wanted = text.trimmed().toLower();
    for (int row = start + 1; row < count(); ++row)
        if (itemText(row).toLower().trimmed().startsWith(wanted))
            return row;
    return -1;
}

int CDBList::FindStringExact(const QString& text) const
{
    for (int row = 0; row < count(); ++row)
        if (itemText(row).compare(text, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

int CDBList::rowOfText(const QString& text) const
{
    const int current = currentIndex();
    if (current >= 0 && itemText(current).compare(text, Qt::CaseInsensitive) == 0)
        return current;
    return FindStringExact(text);
}

void CDBList::UpdateSelection(bool clear)
{
    const QString text = currentText();
    const int row = text.isEmpty() ? -1 : rowOfText(text);
    if (row >= 0)
        setCurrentIndex(row);
    else if (clear)
        setCurrentIndex(-1);
    OnCbnSelendok();
}

void CDBList::AttachEdit()
{
    // Offering to create a typed name and double-clicking the text both need a
    // text to type into, whatever the box was made as.
    if (!lineEdit() && (m_nAddNew == 2 || m_Edit->m_bDClick)) {
        setEditable(true);
        OnEnable(isEnabled());
    }
    if (m_Edit->IsAttached() || !lineEdit())
        return;
    // The box resolves typed text itself: no completer of the combo box's own,
    // no inserting typed text, no picking a row when the edit is left.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    disconnect(lineEdit(), &QLineEdit::editingFinished, nullptr, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { OnCbnEditchange(); });
    m_Edit->Attach(lineEdit());
}

bool CDBList::event(QEvent* e)
{
    // A dialog's controls end with the dialog: shown again, the box loads anew on its
    // next SetData. Its pages hiding, or the box itself, keep the list.
    if (e->type() == QEvent::Show && window() != m_shownIn) {
        if (m_shownIn)
            m_shownIn->removeEventFilter(this);
        m_shownIn = window();
        m_shownIn->installEventFilter(this);
    }
    // Key-downs reach the box before its edit part, Tab included. The owner
    // may answer one by closing the window: an edit gone takes the key no further.
    if (e->type() == QEvent::KeyPress && m_Edit->IsAttached()) {
        const QPointer<QLineEdit> edit = lineEdit();
        OnKeyDownMsg(static_cast<QKeyEvent*>(e)->key());
        if (!edit)
            return true;
    }
    return CComboBoxSuper::event(e);
}

bool CDBList::eventFilter(QObject* watched, QEvent* e)
{
    // A minimised window is still there.
    if (watched == m_shownIn && e->type() == QEvent::Hide && !e->spontaneous())
        m_Restrictions.clear();
    return CComboBoxSuper::eventFilter(watched, e);
}

void CDBList::changeEvent(QEvent* e)
{
    CComboBoxSuper::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
}

void CDBList::OnEnable(bool enabled)
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    // Disabling the box has just disabled its children; the edit part alone is
    // enabled again (a child cannot be enabled under a disabled parent through
    // setEnabled), and the next enabling of the box finds it enabled already.
    edit->setAttribute(Qt::WA_Disabled, false);
    edit->setReadOnly(!enabled);
}

void CDBList::focusOutEvent(QFocusEvent* e)
{
    CComboBoxSuper::focusOutEvent(e);
    // Dropping the list keeps the focus in the box.
    if (e->reason() != Qt::PopupFocusReason)
        OnCbnKillfocus();
}

bool CDBList::RenameOffered()
{
    const int row = currentIndex();
    return m_pDB && row >= 0 && GetData() != 0 && GetRename() != 0 && itemText(row) != AddNewText();
}

void CDBList::contextMenuEvent(QContextMenuEvent* e)
{
    // The text of a box whose edit part is not watched (a plain list) keeps the edit's own menu.
    if (lineEdit() && !m_Edit->IsAttached() && lineEdit()->geometry().contains(e->pos())) {
        CComboBoxSuper::contextMenuEvent(e);
        return;
    }
    if (!RenameOffered())
        return;
    QMenu menu(this);
    QAction* rename = menu.addAction(tr("&Rename"));
    if (menu.exec(e->globalPos()) == rename)
        OnSubmenuRename();
}

void CDBList::PlaceAddNewRow()
{
    for (int row = 0; row < count(); ++row)
        if (itemText(row).startsWith(AddNewText(), Qt::CaseInsensitive)) {
            const int selected = currentIndex();
            removeItem(row);
            const int at = InsertAddNewRow();
            // The selection stays on the row it was on.
            if (selected == row)
                setCurrentIndex(at);
            return;
        }
}

int CDBList::InsertAddNewRow()
{
    // A box that had no rows would select the first one put in: "<Add New...>"
    // is never chosen but by the user.
    const bool noneSelected = currentIndex() < 0;
    const int at = AddAtTop() ? 0 : count();
    insertItem(at, AddNewText());
    SetItemData(at, -1);
    if (noneSelected)
        setCurrentIndex(-1);
    return at;
}

void CDBList::RenameLoop(const QString& value, const std::function<int(const QString&)>& save)
{
    // Each asking is a dialog of its own, opened on the name it was last given.
    QString asked = value;
    for (;;) {
        CRename dialog;
        dialog.m_sValue = asked;
        if (dialog.DoModal() != CRename::IDOK)
            return;
        asked = dialog.m_sValue;
        const int error = save(asked);
        PlaceAddNewRow();
        if (error == kRowGone)
            ht::PromptService::show(tr("This item was deleted by another user meanwhile; it was not renamed."),
                                    ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
        if (error != kDuplicateEntry)
            return;
        ht::PromptService::show(tr("An item with that name already exists. Please type in another name."));
    }
}

void CDBList::OnSubmenuRename()
{
    const int row = currentIndex();
    if (row < 0 || !m_pDB)
        return;
    const int id = GetData();
    RenameLoop(itemText(row), [&](const QString& name) {
        int error = -1;
        {
            ht::TransactionScope scope(*m_pDB);
            if (!scope.lockStoredRow(m_sTable, id))
                return scope.ok() ? kRowGone : -1;
            m_pDB->PerformQuery(ht::sql("UPDATE ? SET Name = ? WHERE ID = ?", m_sTable, name, id), this,
                                kDuplicateEntry);
            error = m_pDB->LastError();
            if (error == 0 && !scope.commit())
                error = -1;
        }
        if (error == 0) {
            setItemText(row, name);
            emit renamed(id, name);
        }
        return error;
    });
}
