#include "controls/people/tenant_people.h"

#include "controls/notes/note_sets.h"
#include "controls/people/people_hosts.h"
#include "controls/people/person_edit.h"
#include "controls/removal_prompt.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_call.h"
#include "core/records/db_item_list.h"
#include "core/tenants/mirolda_exports.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "core/util/phone.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"
#include "platform/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPointer>

#include <memory>

namespace {

constexpr int kOccupantInitialWidths[CTenantPeople::kColumnCount] = {100, 80, 0, 110, 0, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The notes of one person (table id 13), read or written without a window.
ht::NoteSets occupantNoteSet(DBPERM* db, int personId)
{
    ht::NoteSets sets;
    sets.addTab(-1, QString(), CTenantPeople::kNotesTable);
    sets.setDb(db);
    sets.setRecordId(personId);
    return sets;
}

ht::HeldKey occupantKey(const PEOPLEINFO& person, int serial) { return ht::HeldKey{qMax(person.ID, 0), serial}; }

QString occupantDate(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? date.Format(GetShortDateFormat(QLatin1Char('/'))) : QString();
}

}  // namespace

const QColor CTenantPeople::kPrimaryColour(0, 100, 255);
const QColor CTenantPeople::kOddRowColour(255, 198, 207);

CTenantPeople::CTenantPeople(QWidget* parent) : ht::ReportList(parent)
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    setHeaderLabels({QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("SIN"),
                     QStringLiteral("Home Phone"), QStringLiteral("Driver's License"), QStringLiteral("Type"),
                     QStringLiteral("Home Phone 2"), QStringLiteral("Work Number"), QStringLiteral("Charge"),
                     QStringLiteral("Balance"), QStringLiteral("Mobile Number"), QStringLiteral("Fax Number"),
                     QStringLiteral("Email Address"), QStringLiteral("Date of Birth"), QStringLiteral("Moved Out")});
    for (int c = 0; c < kColumnCount; ++c)
        setShownWidth(c, kOccupantInitialWidths[c]);
    connect(&PersonEditors::instance(), &PersonEditors::opened, this, &CTenantPeople::editorOpened);
}

CTenantPeople::~CTenantPeople()
{
    saveWidths();
    // The editors still open work on copies this list owns: they let go and close first.
    for (OpenEdit& open : m_open) {
        if (open.editor) {
            disconnect(open.editor, nullptr, this, nullptr);
            open.editor->abandon();
        }
    }
    m_open.clear();
}

void CTenantPeople::Init(DBPERM* db, int mode)
{
    if (mode != 0)
        m_mode = mode;
    m_db = db;
    for (int c = 0; c < kColumnCount; ++c)
        setShownWidth(c, kOccupantInitialWidths[c]);
    ht::OccupantsHost* host = ht::findUpParents<ht::OccupantsHost>(this);
    m_unitId = host ? host->occupantsUnitId() : 0;
    loadWidths();
    headerItem()->setText(0, commercialList() ? QStringLiteral("Company/Last Name") : QStringLiteral("Last Name"));
    loadWidths();
}

QString CTenantPeople::settingsKey() const
{
    return ht::SettingsStore::rootKey() + QStringLiteral("\\PeopleList%1").arg(m_mode);
}

void CTenantPeople::loadWidths()
{
    const QString key = settingsKey();
    for (int c = 0; c < kColumnCount; ++c)
        if (const auto width = ht::SettingsStore::readDword(key, QString::number(c)))
            setShownWidth(c, int(*width));
    // A commercial list shows the home phone's width on the work number, a
    // plain one the other way round.
    if (commercialList()) {
        setShownWidth(1, 0);
        if (shownWidth(7) == 0)
            setShownWidth(7, shownWidth(3));
        setShownWidth(3, 0);
    } else {
        setShownWidth(1, 70);
        if (shownWidth(3) == 0)
            setShownWidth(3, shownWidth(7));
        setShownWidth(7, 0);
    }
}

void CTenantPeople::saveWidths()
{
    QList<std::pair<QString, quint32>> widths;
    for (int c = 0; c < kColumnCount; ++c)
        widths.append({QString::number(c), quint32(shownWidth(c))});
    ht::SettingsStore::writeDwords(settingsKey(), widths);
}

void CTenantPeople::SetData(int id, DBPERM* db, int mode)
{
    m_tenantId = id;
    m_mode = mode;
    m_db = db;
    CDBItemList<PEOPLEINFO> list(db);
    list.m_Item.TenantID = id;
    list.m_Item.filter = unsigned(mode);
    ++m_load;
    m_persons.clear();
    for (PEOPLEINFO& person : list.GetAll()) {
        loadNotes(person);
        m_persons.push_back(HeldPerson{person, 0});
    }
    MakeList();
}

void CTenantPeople::loadNotes(PEOPLEINFO& person)
{
    ht::NoteSets notes = occupantNoteSet(m_db, person.ID);
    notes.load(person.ID, m_db);
    person.notes = notes.set(0);
}

void CTenantPeople::MakeList()
{
    const int selected = GetSelectedItem();
    clear();
    for (const HeldPerson& held : m_persons) {
        if (!held.person.present)
            continue;
        auto* item = new QTreeWidgetItem(this);
        ht::setRowKey(item, occupantKey(held.person, held.serial));
        fillRow(item, held.person);
    }
    if (selected >= 0 && selected < topLevelItemCount())
        setCurrentItem(topLevelItem(selected));
    emit occupantsChanged();
}

void CTenantPeople::fillRow(QTreeWidgetItem* item, const PEOPLEINFO& p)
{
    const QString texts[kColumnCount] = {p.LastName,
                                         p.FirstName,
                                         p.SIN,
                                         toProperPhone(p.PhoneNumber),
                                         p.DriverLicense,
                                         p.Type,
                                         toProperPhone(p.HomePhone2),
                                         toProperPhone(p.WorkPhone),
                                         ht::moneyText(p.Charge),
                                         ht::moneyText(p.Balance),
                                         toProperPhone(p.MobilePhone),
                                         toProperPhone(p.FaxPhone),
                                         p.Email,
                                         occupantDate(p.DOB),
                                         occupantDate(p.MoveOut)};
    // The primary tenant stands out in bold blue (the other odd rows are tinted as drawn).
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (int c = 0; c < kColumnCount; ++c) {
        item->setText(c, texts[c]);
        if (p.Type == QLatin1String("Primary")) {
            item->setFont(c, bold);
            item->setForeground(c, kPrimaryColour);
        }
    }
}

void CTenantPeople::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Column 5 shows the person's Type as it stands.
    if (index.row() % 2 == 1 && index.siblingAtColumn(5).data().toString() != QLatin1String("Primary")) {
        // The cells only: the space right of the last column stays plain.
        const QRect cells(-header()->offset(), option.rect.top(), header()->length(), option.rect.height());
        painter->fillRect(cells.intersected(option.rect), kOddRowColour);
    }
    ht::ReportList::drawRow(painter, option, index);
}

std::vector<PEOPLEINFO> CTenantPeople::persons() const
{
    std::vector<PEOPLEINFO> persons;
    for (const HeldPerson& held : m_persons)
        persons.push_back(held.person);
    return persons;
}

int CTenantPeople::GetItemData(int row) const
{
    const ht::HeldKey key = GetItemKey(row);
    if (key.isNull())
        return -1;
    for (size_t i = 0; i < m_persons.size(); ++i)
        if (m_persons[i].person.present && occupantKey(m_persons[i].person, m_persons[i].serial).names(key))
            return int(i);
    return -1;
}

CTenantPeople::HeldPerson* CTenantPeople::heldPerson(const ht::HeldKey& key)
{
    HeldPerson* found = ht::findHeld(m_persons, key,
                                     [](const HeldPerson& h) { return occupantKey(h.person, h.serial); });
    return found && found->person.present ? found : nullptr;
}

int CTenantPeople::GetPrimary(PEOPLEINFO& out) const
{
    for (const HeldPerson& held : m_persons) {
        const PEOPLEINFO& p = held.person;
        if (p.present && (p.isPrimary == 1 || p.Type == QLatin1String("Primary"))) {
            out.Copy(p);
            return 1;
        }
    }
    return 0;
}

int CTenantPeople::openEditorCount() const
{
    int count = 0;
    for (const OpenEdit& open : m_open)
        count += open.editor ? 1 : 0;
    return count;
}

void CTenantPeople::edit()
{
    const int row = GetSelectedItem();
    if (row < 0) {
        if (m_readOnly == 0 && (m_mode & 0x11))
            NewPerson(0);
        return;
    }
    const ht::HeldKey key = GetItemKey(row);
    const HeldPerson* shown = heldPerson(key);
    if (!shown)
        return;
    auto person = std::make_unique<PEOPLEINFO>(shown->person);
    // The copy comes back changed only when its editor saved it.
    person->modified = false;
    if (person->ID <= 0)
        person->unit.ID = m_unitId;
    if (pendingList())
        person->reserved |= CPersonEdit::kPending;
    if (person->SIN == QLatin1String("COMMERCIAL"))
        person->reserved |= CPersonEdit::kCommercial;
    person->readOnly = m_readOnly != 0;
    openEditor(std::move(person), key, true, QStringLiteral("Edit Occupant"));
}

void CTenantPeople::NewPerson(int kind)
{
    auto person = std::make_unique<PEOPLEINFO>();
    person->reset();
    person->unit.ID = m_unitId;
    person->readOnly = false;
    if (pendingList()) {
        person->reserved |= CPersonEdit::kPending;
        person->Type = QStringLiteral("Pending");
    }
    if (kind == 1) {
        person->reserved |= CPersonEdit::kCommercial;
        person->SIN = QStringLiteral("COMMERCIAL");
    }
    openEditor(std::move(person), ht::HeldKey{0, ht::newHeldSerial()}, false, QStringLiteral("Add Occupant"));
}

void CTenantPeople::openEditor(std::unique_ptr<PEOPLEINFO> person, const ht::HeldKey& key, bool added,
                               const QString& label)
{
    EXPORTMENU request;
    request.call_type = 6;
    request.view_class = &CPersonEdit::kViewClass;
    request.panel = label;
    request.record = person.get();
    request.view_lock = true;
    m_open.push_back(OpenEdit{std::move(person), key, added, m_load, nullptr});
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->runExportMenu(request);
}

void CTenantPeople::editorOpened(PEOPLEINFO* person, CPersonEdit* editor)
{
    for (OpenEdit& open : m_open) {
        if (open.person.get() != person)
            continue;
        open.editor = editor;
        connect(editor, &CPersonEdit::closeRequested, this, [this, person] {
            for (OpenEdit& o : m_open)
                if (o.person.get() == person)
                    takeResult(o);
        });
        connect(editor, &QObject::destroyed, this, [this, person] { dropEdit(person); });
        return;
    }
}

void CTenantPeople::takeResult(OpenEdit& open)
{
    if (!open.person->modified)
        return;
    open.person->modified = false;
    PEOPLEINFO result(*open.person);
    // A pending applicant points at the unit it applies for by the negative unit id.
    result.unit.ID = -result.unit.ID;
    result.modified = true;
    if (HeldPerson* person = heldPerson(open.key)) {
        // The person may have been stored while the editor was open: its id stays.
        result.ID = person->person.ID;
        person->person = result;
    } else if (!open.added && open.load == m_load) {
        result.present = true;
        m_persons.push_back(HeldPerson{result, open.key.serial});
        // A second save in the same editor goes to the person it added.
        open.added = true;
    } else {
        // Told once the editor's signal or destruction is over.
        QMetaObject::invokeMethod(
            this,
            [this] {
                ht::PromptService::show(QStringLiteral("The person was removed while it was being edited; the "
                                                       "changes were not saved."),
                                        ht::PromptButtons::Ok, ht::PromptIcon::Warning, this);
            },
            Qt::QueuedConnection);
        return;
    }
    if (!holdWriteAfterEdit && m_readOnly == 0)
        WriteData();
    MakeList();
}

void CTenantPeople::dropEdit(const PEOPLEINFO* person)
{
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
        if (it->person.get() == person) {
            takeResult(*it);
            m_open.erase(it);
            return;
        }
    }
}

void CTenantPeople::takeResults()
{
    for (OpenEdit& open : m_open)
        takeResult(open);
}

void CTenantPeople::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    takeResults();
}

bool CTenantPeople::WriteData()
{
    // Removing every person is a change like any other: it is written too.
    bool written = true;
    bool stayed = false;
    const QPointer<CTenantPeople> self(this);
    for (HeldPerson& held : m_persons) {
        PEOPLEINFO& p = held.person;
        if (!p.modified && p.present)
            continue;
        p.SetDB(m_db);
        if (!p.present) {
            // Delete's answer also says whether it detached the person itself:
            // the scope tells whether a statement failed.
            ht::TransactionScope removal(*m_db);
            p.Delete();
            if (!removal.commit()) {
                // The server kept the person: the list shows it again.
                p.present = true;
                stayed = true;
                continue;
            }
            p.filter = 0;
            p.Charge = 0;
            continue;
        }
        // A person and its notes stand or fall together, with the caller's
        // transaction when one is open. What the list holds changes only once
        // they are stored, found again by key: a save that is rolled back is
        // written whole by the next.
        ht::TransactionScope scope(*m_db);
        const int idBefore = p.ID;
        p.TenantID = m_tenantId;
        p.filter = pendingList() ? PEOPLEINFO::kWriteUnitAsTenancy : m_tenantId != 0 ? PEOPLEINFO::kWriteTenancy : 0u;
        const bool ok = p.WriteData();
        p.filter = 0;
        if (ok) {
            const ht::HeldKey key = occupantKey(p, held.serial);
            // The notes' own commit hooks reach into this set: it lives as long as the hooks do.
            auto notes = std::make_shared<ht::NoteSets>(occupantNoteSet(m_db, p.ID));
            notes->set(0) = p.notes;
            written = notes->write() && written;
            scope.onCommit([self, key, notes] {
                if (HeldPerson* stored = self ? self->heldPerson(key) : nullptr) {
                    stored->person.notes = notes->set(0);
                    stored->person.modified = false;
                }
            });
            scope.onRollback([self, key, idBefore] {
                if (HeldPerson* kept = self ? self->heldPerson(key) : nullptr)
                    kept->person.ID = idBefore;
            });
        }
        written = scope.commit() && ok && written;
    }
    if (stayed)
        MakeList();
    return written && !stayed;
}

void CTenantPeople::removeSelected()
{
    const int row = GetSelectedItem();
    if (row < 0)
        return;
    QTreeWidgetItem* item = topLevelItem(row);
    QString question = QStringLiteral("Are you sure you want to remove ") + item->text(0) + QStringLiteral(" ")
        + item->text(1) + QStringLiteral("?");
    if (m_mode & 0x02)
        question += QStringLiteral("\nThis action cannot be undone.");
    if (!ht::confirmRemoval(question, this))
        return;
    if (HeldPerson* person = heldPerson(GetItemKey(row)))
        person->person.present = false;
    delete item;
    if (!holdWriteAfterRemoval && m_readOnly == 0)
        WriteData();
    emit occupantsChanged();
}

void CTenantPeople::addPending()
{
    // Without the tenant module there is nothing to add from.
    const ht::BoundExport pendingTenants(QString::fromLatin1(ht::mirolda::kModule), ht::mirolda::kPendingTenants,
                                         ht::MissingExport::TellIfInstalled);
    if (!pendingTenants)
        return;
    // The pick comes when the user makes it, or never; a list gone by then takes nothing.
    pendingTenants(
        [list = QPointer<CTenantPeople>(this)](const PEOPLEINFO& picked) {
            if (!list || picked.ID == 0)
                return;
            PEOPLEINFO person = picked;
            person.modified = true;
            person.present = true;
            list->m_persons.push_back(HeldPerson{person, ht::newHeldSerial()});
            list->MakeList();
        },
        m_db, this, 1, 0);
}

void CTenantPeople::AddExisting(long personId)
{
    if (personId == 0)
        return;
    PEOPLEINFO person;
    person.SetDB(m_db);
    person.ID = int(personId);
    CDBItem::GetItem(&person);
    person.Type = QStringLiteral("Primary");
    person.modified = true;
    person.present = true;
    loadNotes(person);
    m_persons.push_back(HeldPerson{person, ht::newHeldSerial()});
    MakeList();
}

void CTenantPeople::buildContextMenu(QMenu& menu)
{
    auto add = [&menu](const QString& text, int id) { menu.addAction(text)->setData(id); };
    const bool selected = GetSelectedItem() >= 0;
    if (m_readOnly == 0) {
        if (selected) {
            add(QStringLiteral("&Edit"), kEdit);
            add(QStringLiteral("&Delete"), kDelete);
        }
        add(QStringLiteral("&Add New Person"), kAddPerson);
        if (commercialList())
            add(QStringLiteral("&Add New Commercial"), kAddCommercial);
        if (m_mode & 0x11)
            add(QStringLiteral("&Add Pending"), kAddPending);
    } else if (selected) {
        add(QStringLiteral("&View"), kEdit);
    }
    addColumnsMenu(menu, kColumnCount);
}

bool CTenantPeople::OnCommand(int id)
{
    if (toggleColumn(id, kColumnCount, 60)) {
        saveWidths();
        return true;
    }
    switch (id) {
    case kEdit: edit(); return true;
    case kDelete: removeSelected(); return true;
    case kAddPerson: OnSubmenuNew(); return true;
    case kAddCommercial: OnSubmenuNewCommercial(); return true;
    case kAddPending: addPending(); return true;
    default: return false;
    }
}
