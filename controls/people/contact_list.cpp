/*
 * Keeps the contacts in a vector and shows them as rows that carry keys instead of positions.
 * SetData fills the vector from the table with each contact's notes, and UpdateData rebuilds the
 * rows from it. Edits and removals only mark a contact, through its changed and inList flags;
 * WriteData turns the marks into statements and clears them, or drops the contact, once the
 * transaction is stored. With auto-write on, each edit or removal goes straight on to WriteData
 * and a rebuild.
 */
#include "controls/people/contact_list.h"

#include "controls/notes/note_sets.h"
#include "controls/people/contact_edit.h"
#include "controls/removal_prompt.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/util/phone.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

// New contacts all have id 0, so the serial is what tells two unsaved ones apart. Lookups in this
// list build their keys here, so rows, hooks and the editor compare alike.
ht::HeldKey contactKey(const CContactInfo& contact) { return ht::HeldKey{contact.id, contact.serial}; }

// The notes of one contact, read or written without a window.
ht::NoteSets contactNoteSet(DBPERM* db, int contactId)
{
    // Holds a single tab, so callers reach the contact's notes as set(0).
    ht::NoteSets sets;
    sets.addTab(-1, QString(), CContactList::kNotesTable);
    sets.setDb(db);
    sets.setRecordId(contactId);
    return sets;
}

}  // namespace

CContactList::CContactList(QWidget* parent) : ht::ReportList(parent)
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setSectionsMovable(true);
    const QStringList headers = {QStringLiteral("Last Name"),     QStringLiteral("First Name"),
                                 QStringLiteral("Company"),       QStringLiteral("Home Phone"),
                                 QStringLiteral("Address"),       QStringLiteral("Type"),
                                 QStringLiteral("Work Number"),   QStringLiteral("Work Number 2"),
                                 QStringLiteral("Mobile Number"), QStringLiteral("Fax Number"),
                                 QStringLiteral("Email Address"), QStringLiteral("Category"),
                                 QStringLiteral("Company")};
    setHeaderLabels(headers);
    // Matched to the headers by position, 13 of each, and the loop runs over the headers: a new
    // column needs a width here and a text at the same place in UpdateData. The company has two
    // columns, 2 with width 0 and 12 with width 80.
    const int widths[] = {85, 85, 0, 0, 0, 70, 90, 0, 0, 0, 0, 80, 80};
    header()->setStretchLastSection(false);
    for (int c = 0; c < int(headers.size()); ++c)
        setShownWidth(c, widths[c]);
}

// Replaces all that is held, so changes not yet written are dropped. A null session leaves the
// list empty.
void CContactList::SetData(DBPERM* db, const QString& search)
{
    m_db = db;
    m_contacts.clear();
    if (m_db) {
        // The search text is found in either order of the names, or in any one of the named columns.
        ht::SqlFragment found;
        if (!search.isEmpty()) {
            // Both sides are lowered, so case does not matter. The fragment fills seven
            // placeholders, one for each Locate. A search for "John Sm" finds John Smith through
            // the first-then-last form, though neither name column alone contains it. An empty
            // search adds no condition.
            const ht::SqlFragment s = ht::sql("LOWER(?)", search);
            found = ht::sql(" AND ( Locate(?, Lower(concat(LastName, ' ', FirstName))) != 0 OR Locate(?, "
                            "LOWER(concat(FirstName, ' ', LastName))) != 0 OR Locate(?, LOWER(LastName)) != 0 "
                            "OR Locate(?, LOWER(FirstName)) != 0 OR Locate(?, LOWER(Category)) != 0 OR "
                            "Locate(?, LOWER(Company)) != 0 OR Locate(?, LOWER(Type)) != 0)",
                            s, s, s, s, s, s, s);
        }
        // LastChange 0 marks a removed contact, as WriteData sets it, so those rows stay out. The
        // search condition is put in directly after the 0 and therefore starts with a space of its
        // own.
        const ht::SqlFragment query = ht::sql(
            "SELECT LastName, FirstName, Address, PhoneNumber, Company, Type, ID, WorkPhone2, WorkPhone, MobilePhone, "
            "FaxPhone, Email, City, Province, Postal, Country, Position, Category, SecretaryName FROM Contacts WHERE "
            "LastChange != 0? ORDER BY LastName ",
            found);
        CResultSet result = m_db->MakeResultSet(query, this);
        if (result) {
            for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
                CContactInfo c;
                c.lastName = row("LastName").str();
                c.firstName = row("FirstName").str();
                c.address = row("Address").str();
                c.homePhone = row("PhoneNumber").str();
                c.company = row("Company").str();
                c.description = row("Type").str();
                c.id = row("ID").intVal();
                c.workPhone2 = row("WorkPhone2").str();
                c.workPhone = row("WorkPhone").str();
                c.mobilePhone = row("MobilePhone").str();
                c.fax = row("FaxPhone").str();
                c.email = row("Email").str();
                c.city = row("City").str();
                c.province = row("Province").intVal();
                c.postal = row("Postal").str();
                c.country = row("Country").intVal();
                c.title = row("Position").str();
                c.category = row("Category").str();
                c.secretary = row("SecretaryName").str();
                m_contacts.push_back(c);
            }
        }
        // Notes are loaded contact by contact after the rows have been read, so the number of
        // loads grows with the length of the list.
        for (CContactInfo& c : m_contacts) {
            ht::NoteSets notes = contactNoteSet(m_db, c.id);
            notes.load(c.id, m_db);
            c.notes = notes.set(0);
        }
    }
    UpdateData(0);
}

// Works in one direction only, from the contacts to the rows; a nonzero argument returns at once
// because the rows hold nothing to read back.
void CContactList::UpdateData(int save)
{
    if (save != 0)
        return;
    const int selected = GetSelectedItem();
    clear();
    for (size_t i = 0; i < m_contacts.size(); ++i) {
        const CContactInfo& c = m_contacts[i];
        // A removed contact may still be held until its removal is stored, so row numbers and
        // vector positions can differ. That is why each row carries a key.
        if (!c.inList)
            continue;
        auto* item = new QTreeWidgetItem(this);
        ht::setRowKey(item, contactKey(c));
        const QString texts[] = {c.lastName,
                                 c.firstName,
                                 c.company,
                                 toProperPhone(c.homePhone),
                                 c.address,
                                 c.description,
                                 toProperPhone(c.workPhone),
                                 toProperPhone(c.workPhone2),
                                 toProperPhone(c.mobilePhone),
                                 toProperPhone(c.fax),
                                 c.email,
                                 c.category,
                                 c.company};
        for (int col = 0; col < 13; ++col)
            item->setText(col, texts[col]);
    }
    // The selection comes back by row number, not by contact. If row 4 of five was selected and
    // four rows remain, no row is selected again.
    if (selected >= 0 && selected < topLevelItemCount())
        setCurrentItem(topLevelItem(selected));
}

// Removed contacts are marked in the table and changed ones are inserted or updated, each of the
// latter in its own scope together with its notes. One that fails makes the result false, but the
// loop goes on with the rest. Without a session nothing is written and the result is false.
bool CContactList::WriteData()
{
    if (!m_db)
        return false;
    bool written = true;
    // What the list holds changes only once the caller's transaction (when one
    // is open) is stored, each contact found again by key: a save that is
    // rolled back is written whole by the next.
    const QPointer<CContactList> self(this);
    // Only keys are gathered here, since erasing would upset the loop over the same vector. A
    // contact with id 0 was never stored, so it needs no statement but is still dropped from
    // memory.
    std::vector<ht::HeldKey> removed;
    for (CContactInfo& c : m_contacts) {
        if (!c.inList) {
            if (c.id != 0)
                m_db->PerformQuery(ht::sql("Update Contacts SET LastChange =0 WHERE ID = ?", c.id), this, 1);
            removed.push_back(contactKey(c));
            continue;
        }
        if (c.changed) {
            ht::TransactionScope scope(*m_db);
            const ht::SqlFragment fields = ht::sql(
                "LastName = ?, FirstName = ?, Company = ?, PhoneNumber = ?, Address = ?, Type = ?, WorkPhone2 = ?, "
                "WorkPhone = ?, MobilePhone = ?, FaxPhone = ?, Email = ?, City = ?, Postal = ?, Position = ?, "
                "SecretaryName = ?, Province = ?, Country = ?, Category = ?",
                c.lastName, c.firstName, c.company, c.homePhone, c.address, c.description, c.workPhone2, c.workPhone,
                c.mobilePhone, c.fax, c.email, c.city, c.postal, c.title, c.secretary, c.province, c.country,
                c.category);
            const ht::SqlFragment statement = c.id == 0 ? ht::sql("INSERT INTO Contacts SET ?", fields)
                                                        : ht::sql("UPDATE Contacts SET ? WHERE ID = ?", fields, c.id);
            m_db->PerformQuery(statement, this, 1);
            // A failed statement leaves the changed flag set, so the next WriteData tries this
            // contact again.
            if (!scope.ok()) {
                written = false;
                continue;
            }
            // The new id is needed at once, because the notes are written under it. If the
            // transaction is rolled back the id returns to its earlier value: a contact inserted
            // as 57 goes back to 0, so the next save inserts it again instead of updating a row
            // that does not exist.
            const int idBefore = c.id;
            if (c.id == 0)
                c.id = m_db->LastInsertID();
            // Taken after the id is assigned, so the hooks look for the contact under the id it
            // now holds.
            const ht::HeldKey key = contactKey(c);
            // The notes' own commit hooks reach into this set: it lives as long as the hooks do.
            auto notes = std::make_shared<ht::NoteSets>(contactNoteSet(m_db, c.id));
            notes->set(0) = c.notes;
            // The call stands before the && here and at the commit below, so an earlier failure
            // cannot skip it.
            written = notes->write() && written;
            // May run after this method has returned, when an outer transaction ends. The list may
            // be gone by then, which self shows as null, and the vector may have moved its
            // contacts, so the contact is looked up by key.
            scope.onCommit([self, key, notes] {
                if (CContactInfo* stored = self ? ht::findHeld(self->m_contacts, key, contactKey) : nullptr) {
                    stored->notes = notes->set(0);
                    stored->changed = false;
                }
            });
            scope.onRollback([self, key, idBefore] {
                if (CContactInfo* kept = self ? ht::findHeld(self->m_contacts, key, contactKey) : nullptr)
                    kept->id = idBefore;
            });
            written = scope.commit() && written;
        }
    }
    if (!removed.empty())
        ht::TransactionScope::whenCommitted(*m_db, [self, removed] {
            if (!self)
                return;
            std::vector<CContactInfo>& contacts = self->m_contacts;
            contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                          [&removed](const CContactInfo& held) {
                                              // Both tests count. A contact removed after this
                                              // call but before the commit is not among the keys,
                                              // so it stays held and the next WriteData marks it
                                              // in the table.
                                              return !held.inList
                                                  && std::any_of(removed.begin(), removed.end(),
                                                                 [&held](const ht::HeldKey& key) {
                                                                     return contactKey(held).names(key);
                                                                 });
                                          }),
                           contacts.end());
        });
    return written;
}

// With auto-write off the change stays in memory until the owner calls WriteData; the rows are
// rebuilt either way.
void CContactList::writeWhenAuto()
{
    if (m_autoWrite)
        WriteData();
    UpdateData(0);
}

// Mode 0 offers everything, mode 1 only adding, and any other mode only viewing. View sends the
// same command as Edit; the editor turns read-only because edit passes the mode on to it.
void CContactList::buildContextMenu(QMenu& menu)
{
    auto add = [&menu](const QString& text, int id) { menu.addAction(text)->setData(id); };
    const bool selected = GetSelectedItem() >= 0;
    if (m_readOnly == 0) {
        if (selected) {
            add(QStringLiteral("&Edit"), kEdit);
            add(QStringLiteral("&Delete"), kDelete);
        }
        add(QStringLiteral("&Add New Person"), kAdd);
    } else if (m_readOnly == 1) {
        add(QStringLiteral("&Add New Person"), kAdd);
    } else if (selected) {
        add(QStringLiteral("&View"), kEdit);
    }
    addColumnsMenu(menu, columnCount());
}

bool CContactList::OnCommand(int id)
{
    // Column commands are tried first; an id they do not take goes on to the list's own commands.
    if (toggleColumn(id, columnCount(), 70))
        return true;
    switch (id) {
    case kEdit: {
        // The menu offers Edit only with a row selected, but the command can also arrive without
        // one. It then starts a new contact in mode 0 and does nothing in the other modes.
        const int row = GetSelectedItem();
        if (row >= 0)
            edit(GetItemKey(row));
        else if (m_readOnly == 0)
            edit(ht::HeldKey());
        return true;
    }
    case kAdd: edit(ht::HeldKey()); return true;
    case kDelete: removeSelected(); return true;
    default: return false;
    }
}

void CContactList::edit(const ht::HeldKey& key)
{
    const bool isNew = key.isNull();
    // A contact marked as removed counts as not there, even while it is still held for the next
    // write.
    auto held = [this, &key]() -> CContactInfo* {
        CContactInfo* found = ht::findHeld(m_contacts, key, contactKey);
        return found && found->inList ? found : nullptr;
    };
    CContactEdit dialog(m_db, isNew ? 1 : 0, this);
    if (!isNew) {
        const CContactInfo* contact = held();
        if (!contact)
            return;
        dialog.contact = *contact;
    }
    // A new contact can always be filled in, since mode 1 still allows adding.
    dialog.readOnly = isNew ? 0 : m_readOnly;
    if (dialog.exec() != QDialog::Accepted)
        return;
    CContactInfo c = dialog.contact;
    c.changed = true;
    c.inList = true;
    if (isNew) {
        c.id = 0;
        // Gives this contact a key of its own while its id is still 0.
        c.serial = ht::newHeldSerial();
        m_contacts.push_back(c);
    } else {
        // Looked up again rather than kept across the dialog: the list's contacts
        // are a vector, and a pointer taken before it opened is not to be trusted.
        CContactInfo* contact = held();
        if (!contact)
            return;
        // The held contact's id and serial win over the dialog's copy, so the edit cannot change
        // which contact this is.
        c.id = contact->id;
        c.serial = contact->serial;
        *contact = c;
    }
    writeWhenAuto();
}

// Only marks the contacts and takes their rows away; the table and the vector change in WriteData.
// The question names the person when one row is selected, from the last and first name columns.
void CContactList::removeSelected()
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty())
        return;
    const QString question = items.size() > 1 ? QStringLiteral("Are you sure you would like to remove multiple items?")
                                              : QStringLiteral("Are you sure you like to remove ") + items.first()->text(0)
            + QStringLiteral(" ") + items.first()->text(1) + QStringLiteral("?");
    if (!ht::confirmRemoval(question, this))
        return;
    for (QTreeWidgetItem* item : items) {
        // The key is read from the row, so this must come before the row is deleted.
        if (CContactInfo* contact = ht::findHeld(m_contacts, ht::rowKey(item), contactKey))
            contact->inList = false;
        delete item;
    }
    // With auto-write off nothing more is needed, as the rows are already gone; the marked
    // contacts wait for the owner's WriteData.
    if (m_autoWrite)
        writeWhenAuto();
}
