#pragma once
// The combo box that picks one record of type T: loads the records that match
// its restrictions, shows one row per record in the record type's columns,
// completes typed text, resolves it when the focus leaves, and can create a
// record that does not exist yet ("<Add New...>" row, or the "Record Does not
// Exist" prompt). Rows carry their record's position in m_Items; the
// "<Add New...>" row carries -1.
//
//   CDBCBox<CODE> codes(dialog);
//   codes.m_nAddNew = 2;
//   codes.SetData(db, restrictions, false);
//   connect(&codes, &CDBList::notification, ...);   // CBN_SELCHANGE
//   if (CDBItem* code = codes.GetCurData()) ...

#include "controls/db_list.h"
#include "core/db/dbperm.h"
#include "core/records/db_item_list.h"
#include "core/records/sql_values.h"
#include "core/text/list_order.h"
#include "platform/prompt_service.h"

#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

template <class T>
class CDBCBox : public CDBList {
public:
    // Commands of the "Record Does not Exist" prompt.
    static constexpr int kQuickAdd = 146;
    static constexpr int kAddAndSetUp = 541;
    static constexpr int kCancelAdd = 542;

    explicit CDBCBox(QWidget* parent = nullptr) : CDBList(parent) { m_sTable = ht::sqlIdentifier(T().table); }

    // Loads the records that match `restrictions` unless the same non-empty
    // restrictions are loaded already and `force` is false.
    virtual void SetData(DBPERM* db, std::map<QString, QString>& restrictions, bool force)
    {
        AttachEdit();
        if (!m_Restrictions.empty() && m_Restrictions == restrictions && !force)
            return;
        m_pDB = db;
        if (&restrictions != &m_Restrictions)
            m_Restrictions = restrictions;
        CDBItemList<T> list(db);
        m_Items.clear();
        list.m_Item.SetRestrictions(m_Restrictions);
        m_Items = list.GetAll();
        BuildCBox();
    }
    // Reloads with the stored restrictions.
    virtual void SetData(DBPERM* db, bool) { SetData(db, m_Restrictions, true); }

    // Double-clicking works on the text: a box that shows none takes typed text from now on.
    void SetDClick(bool on) override
    {
        CDBList::SetDClick(on);
        AttachEdit();
    }

    // The rows again from m_Items, without asking the database.
    void BuildCBox()
    {
        clear();
        T probe;
        for (int k = 0; k <= 48 && probe.GetColumnText(k) != INVALID_COLUMN_TEXT; ++k)
            SetColumnCount(k + 1);
        for (const auto& [column, width] : probe.column_widths)
            SetColumnWidth(column, width);
        for (const size_t p : rowOrder()) {
            addItem(QString());
            fillRow(count() - 1, m_Items[p]);
            SetItemData(count() - 1, qintptr(p));
        }
        setCurrentIndex(-1);
        if (count() == 1) {
            setCurrentIndex(0);
            OnCbnSelendok();
            notifyOwner(CBN_EDITCHANGE);
        }
        if (m_nAddNew == 1)
            InsertAddNewRow();
    }

    // The selected record (the row that has the typed text when none is
    // selected); valid until the next load.
    CDBItem* GetCurData() override
    {
        if (currentIndex() < 0)
            UpdateSelection(true);
        const int p = recordAt(currentIndex());
        return p < 0 ? nullptr : &m_Items[size_t(p)];
    }
    int GetData() override
    {
        CDBItem* item = GetCurData();
        return item ? item->GetID() : -1;
    }

    // Selects the row of the record with ID `id` (-1: the "<Add New...>" row).
    int SetCurSelData(int id, int absolute) override
    {
        int found = -1;
        for (int row = 0; row < count() && found < 0; ++row) {
            const qintptr p = GetItemData(row);
            if (p < 0) {
                if (p == id)
                    found = row;
            } else if (size_t(p) < m_Items.size()) {
                const int itemId = m_Items[size_t(p)].GetID();
                if ((absolute ? std::abs(itemId) : itemId) == id)
                    found = row;
            }
        }
        setCurrentIndex(found);
        OnCbnSelendok();
        return found;
    }

    // A copy of the record at `position`; a new record for -1.
    virtual T GetItemDBData(int position) { return position == -1 ? T() : m_Items.at(size_t(position)); }

    // Writes `record` (a child of `parent` when given) and rebuilds the rows, or
    // reloads them when m_bReloadOnWrite. False when the write failed, or when
    // nothing is selected in a box with an "<Add New...>" row.
    bool SetCurData(T& record, CDBItem* /*second*/, CDBItem* parent)
    {
        if (currentIndex() < 0 && m_nAddNew == 1)
            return false;
        record.SetDB(m_pDB);
        record.extra_number = parent ? parent->GetID() : 0;
        if (!record.WriteData())
            return false;
        if (m_bReloadOnWrite)
            SetData(m_pDB, m_Restrictions, true);
        else
            BuildCBox();
        return true;
    }

    // Offers to create a record named `text`; true when one was created.
    bool NotExist(const QString& text)
    {
        ht::PromptRequest request;
        request.mainInstruction = tr("Record Does not Exist");
        request.text = tr("The selected item, '") + text
            + tr("', does not exist yet.\nYou can create the item right now in one of two ways:");
        request.icon = ht::PromptIcon::Information;
        request.choices = {
            {kQuickAdd, tr("&Quick Add\nAdd the record now, and edit its detailed information later.")},
            {kAddAndSetUp,
             tr("&Add and Set Up\nAdd, and edit its detailed information now. After editing, you can "
                "continue your work.")},
            {kCancelAdd, tr("&Cancel")},
        };
        request.defaultAnswer = 145;  // no command's: the first is the default
        const int answer = ht::PromptService::show(request);
        if (answer != kQuickAdd && answer != kAddAndSetUp)
            return false;
        T record;
        record.SetRestrictions(m_Restrictions);
        record.PutID(-1);
        record.PutName(currentText());
        // A record that could not be written was not created.
        if (!SetCurData(record, nullptr, nullptr))
            return false;
        if (answer == kAddAndSetUp) {
            record.EditItem(m_pDB, parentWidget());
            SetData(m_pDB, m_Restrictions, true);
        }
        SetCurSelData(record.GetID(), 0);
        notifyOwner(CBN_SELCHANGE);
        return true;
    }

    long EditThisItem() override
    {
        CDBItem* item = GetCurData();
        if (!item)
            return 0;
        item->EditItem(m_pDB, parentWidget());
        return 1;
    }

    // Only the list changes, not the database.
    bool AddItem(T& record)
    {
        m_Items.push_back(record);
        BuildCBox();
        return true;
    }
    bool HideItem(T& record)
    {
        const auto it = std::find_if(m_Items.begin(), m_Items.end(),
                                     [&](const T& item) { return item.GetID() == record.GetID(); });
        if (it == m_Items.end())
            return false;
        m_Items.erase(it);
        BuildCBox();
        return true;
    }

    // Deletes the selected record from the database and the list; false, with
    // a message, when the record refused or the delete failed.
    bool RemoveCurItem()
    {
        const int p = recordAt(currentIndex());
        if (p < 0)
            return false;
        T record = m_Items[size_t(p)];
        record.SetDB(m_pDB);
        if (record.Delete()) {
            m_Items.erase(m_Items.begin() + p);
            BuildCBox();
            return true;
        }
        ht::PromptService::show(
            tr("There was an error deleting the selected item. You may have items associated with it."));
        return false;
    }

    // Row colours again from the records.
    void Recolor()
    {
        for (int row = 0; row < count(); ++row)
            if (const int p = recordAt(row); p >= 0)
                SetItemColor(row, m_Items[size_t(p)].GetColor());
    }

    // Renames the selected record: its name's columns only, so that what
    // others changed in the row since the box was filled stays; the row
    // shows the record's columns afterwards and the owner hears of it.
    void OnSubmenuRename() override
    {
        const int p = recordAt(currentIndex());
        if (p < 0 || !m_pDB)
            return;
        RenameLoop(m_Items[size_t(p)].GetName(), [&](const QString& name) {
            T& record = m_Items[size_t(p)];
            record.SetDB(m_pDB);
            switch (record.WriteName(name)) {
            case CDBItem::Renamed::Done: break;
            case CDBItem::Renamed::Duplicate: return int(kDuplicateEntry);
            case CDBItem::Renamed::Gone: return int(kRowGone);
            case CDBItem::Renamed::Failed: return m_pDB->LastError() ? m_pDB->LastError() : -1;
            }
            for (int row = 0; row < count(); ++row)
                if (recordAt(row) == p)
                    fillRow(row, record);
            emit renamed(record.GetID(), record.GetName());
            return 0;
        });
    }

    // A sorted box (the sorted style of its dialog) lists the records in the
    // order of their texts; rows put at a place of their own ("<Add New...>",
    // an entry for all) stay where they were put.
    void setSorted(bool on) { m_bSorted = on; }
    bool isSorted() const { return m_bSorted; }

    std::vector<T> m_Items;

protected:
    void OnCbnKillfocus() override
    {
        const QString t = currentText();
        if (isVisible() && FindStringExact(t) < 0 && !t.isEmpty() && m_nAddNew == 2 && t != m_sLastAsked) {
            m_sLastAsked = t;
            if (!NotExist(t))
                setFocus();
            return;
        }
        const int row = currentIndex();
        const bool changed = row >= 0 && itemText(row) != t && (!m_pDB || !m_pDB->InQuery());
        if (!changed && (row >= 0 || m_nAddNew == 4))
            return;
        UpdateSelection(true);
        notifyOwner(CBN_SELCHANGE);
    }

    void OnCbnEditchange() override
    {
        QLineEdit* edit = lineEdit();
        const QString t = edit->text();
        const bool hadSelection = edit->hasSelectedText();
        const int selectionStart = edit->selectionStart();
        const int selectionLength = edit->selectedText().size();
        const int caret = edit->cursorPosition();

        UpdateSelection(false);
        const int m = FindStringEx(-1, t);
        bool completed = false;
        if (!t.isEmpty() && m != -1 && currentIndex() < 0) {
            if (m_bAutoComplete && !hadSelection && caret == t.size()) {
                const QString r = itemText(m);
                const int from = int(t.size() + std::max<qsizetype>(r.toLower().indexOf(t.trimmed().toLower()), 0));
                edit->setText(r);
                // The completed tail is highlighted: the next keystroke replaces it.
                edit->setSelection(from, std::max<int>(int(r.size()) - from, 0));
                completed = true;
            }
        } else if (m_bAutoComplete) {
            notifyOwner(CBN_SELCHANGE);
        }
        if (m == -1)
            edit->setText(t);
        if (!completed) {
            if (hadSelection)
                edit->setSelection(selectionStart, selectionLength);
            else
                edit->setCursorPosition(caret);
        }
    }

    void OnKeyDownMsg(int key) override
    {
        // Deleting never completes the text it just shortened.
        m_bAutoComplete = key != Qt::Key_Delete && key != Qt::Key_Backspace;
        if (key != Qt::Key_Tab && key != Qt::Key_Return && key != Qt::Key_Enter)
            return;
        const QString t = currentText();
        const int row = t.isEmpty() ? -1 : rowOfText(t);
        if (row >= 0 && row != currentIndex()) {
            setCurrentIndex(row);
            notifyOwner(CBN_SELCHANGE);
        }
    }

private:
    // The positions in m_Items in the order their rows are listed: load order,
    // or in a sorted box the order of the rows' texts (equal texts in load order).
    std::vector<size_t> rowOrder()
    {
        std::vector<size_t> order(m_Items.size());
        std::iota(order.begin(), order.end(), size_t(0));
        if (!m_bSorted)
            return order;
        std::vector<QString> texts;
        texts.reserve(m_Items.size());
        for (T& item : m_Items)
            texts.push_back(item.GetColumnText(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return ht::listedBefore(texts[a], texts[b]); });
        return order;
    }

    // The position in m_Items that `row` shows; -1 for no row, the "<Add New...>" row or a stale value.
    int recordAt(int row) const
    {
        if (row < 0 || row >= count() || itemText(row) == AddNewText())
            return -1;
        const qintptr p = GetItemData(row);
        return p >= 0 && size_t(p) < m_Items.size() ? int(p) : -1;
    }

    // The row's list text, column texts (up to 40) and colour from `record`.
    void fillRow(int row, T& record)
    {
        const QString first = record.GetColumnText(0);
        setItemText(row, first);
        if (first != INVALID_COLUMN_TEXT)
            for (int k = 0; k < 40; ++k) {
                const QString text = record.GetColumnText(k);
                if (text == INVALID_COLUMN_TEXT)
                    break;
                SetItemText(row, k, text);
            }
        SetItemColor(row, record.GetColor());
    }

    bool m_bSorted = false;
};
