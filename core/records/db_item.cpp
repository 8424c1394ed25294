#include "core/records/db_item.h"

#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

namespace {

constexpr int kDuplicateKey = ht::kDuplicateKeyError;
// Any failure goes through the query road's reconnect and report.
constexpr int kReportEveryError = 1;

const ht::RecordRegistration g_registration(CDBItem::GetThisClass());

}  // namespace

CDBItem::CDBItem() { CDBItem::reset(); }

CDBItem::CDBItem(const CDBItem& other) : CDBItem() { CDBItem::Copy(&other); }

CDBItem::CDBItem(std::map<QString, QString>& restrictionMap) : CDBItem()
{
    if (!restrictionMap.empty())
        CDBItem::SetRestrictions(restrictionMap);
}

CDBItem::~CDBItem() = default;

const ht::RecordClass* CDBItem::GetThisClass()
{
    static const ht::RecordClass c{"CDBItem", nullptr, &CDBItem::CreateObject};
    return &c;
}

const ht::RecordClass* CDBItem::GetRuntimeClass() const { return GetThisClass(); }

CDBItem* CDBItem::CreateObject() { return new CDBItem; }

void CDBItem::reset()
{
    ID = 0;
    PutName(QString());
    Columns().reset(*this);
}

QString& CDBItem::GetName() { return name; }

QString& CDBItem::PutName(const QString& newName)
{
    name = newName;
    return name;
}

CDBItem& CDBItem::operator=(const CDBItem& other)
{
    Copy(&other);
    return *this;
}

void CDBItem::Copy(const CDBItem* other)
{
    if (!other || other == this)
        return;
    Columns().copy(*this, *other);
    table = other->table;
    ID = other->ID;
    name = other->name;
    flag1 = other->flag1;
    flag2 = other->flag2;
    db = other->db;
    restrictions = other->restrictions;
}

void CDBItem::SetDB(DBPERM* session) { db = session; }

// What DeleteItem removes goes with the row or stays with it.
bool CDBItem::Delete()
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    if (!DeleteItem())
        return false;
    db->PerformQuery(ht::sql("DELETE FROM ? WHERE ID = ?", table, ID), nullptr, kReportEveryError);
    return db->LastError() == 0 && scope.commit();
}

// The row, its descendants' new names and whatever the hooks write stand or
// fall together; a rolled-back insert leaves the record still to be inserted.
bool CDBItem::WriteData()
{
    if (!db)
        return false;
    const int idBefore = ID;
    ht::TransactionScope scope(*db);
    const bool written = writeRow();
    if (written && ID != idBefore) {
        // Inside a caller's transaction the new ID stands only when that one
        // commits: rolled back, the record is new again and a retry inserts it.
        if (!m_lifeToken)
            m_lifeToken = std::make_shared<char>(0);
        scope.onRollback([this, alive = std::weak_ptr<char>(m_lifeToken), idBefore] {
            if (alive.lock())
                ID = idBefore;
        });
    }
    if (written && scope.commit())
        return true;
    scope.fail();
    ID = idBefore;
    return false;
}

bool CDBItem::writeRow()
{
    if (!BeforeSave())
        return false;
    const bool isNew = ID == -1;
    const ht::SqlFragment set = GetWriteData();
    if (name.isEmpty() && !allow_empty_name)
        return false;
    const ht::SqlFragment statement = isNew ? ht::sql("INSERT INTO ? ?", table, set)
                                            : ht::sql("UPDATE ? ? WHERE ID = ?", table, set, ID);

    // The name as stored before this save, for renaming the record's
    // descendants once the record itself is saved.
    const bool renames = !isNew && ID > 0 && !NamePathColumn().isEmpty();
    const QString oldName = renames ? StoredName() : QString();

    db->PerformQuery(statement, nullptr, kDuplicateKey);
    if (db->LastError() != 0)
        return false;
    if (!oldName.isEmpty())
        RenameSubRecords(oldName);
    if (isNew)
        ID = db->LastInsertID();
    return AfterSave(isNew);
}

// Only the name's columns are written: the rest of this copy may be older
// than the row, and its save hooks would write it again.
CDBItem::Renamed CDBItem::WriteName(const QString& newName)
{
    if (!db || ID <= 0)
        return Renamed::Failed;
    const QString oldName = name;
    const std::vector<ht::SqlFragment> before = Columns().assignmentList(*this);
    PutName(newName);
    const std::vector<ht::SqlFragment> set = NameAssignments(before);
    PutName(oldName);

    ht::TransactionScope scope(*db);
    if (!scope.lockStoredRow(table, ID))
        return scope.ok() ? Renamed::Gone : Renamed::Failed;
    const QString storedName = NamePathColumn().isEmpty() ? QString() : StoredName();
    if (!set.empty()) {
        db->PerformQuery(ht::sql("UPDATE ? ? WHERE ID = ?", table, ht::RecordColumns::setClause(set), ID), nullptr,
                         kDuplicateKey);
        if (db->LastError() != 0)
            return db->LastError() == kDuplicateKey ? Renamed::Duplicate : Renamed::Failed;
    }
    if (!storedName.isEmpty())
        RenameSubRecords(storedName);
    if (!m_lifeToken)
        m_lifeToken = std::make_shared<char>(0);
    scope.onCommit([this, alive = std::weak_ptr<char>(m_lifeToken), newName] {
        if (alive.lock())
            PutName(newName);
    });
    return scope.commit() ? Renamed::Done : Renamed::Failed;
}

std::vector<ht::SqlFragment> CDBItem::NameAssignments(const std::vector<ht::SqlFragment>& before)
{
    const std::vector<ht::SqlFragment> after = Columns().assignmentList(*this);
    std::vector<ht::SqlFragment> changed;
    for (size_t k = 0; k < after.size(); ++k)
        if (k >= before.size() || after[k] != before[k])
            changed.push_back(after[k]);
    return changed;
}

// Read through HEX so that the name comes back whole, whatever it holds.
QString CDBItem::StoredName()
{
    CResultSet result =
        db->MakeResultSet(ht::sql("SELECT HEX(?) FROM ? WHERE ID = ?", ht::sqlIdentifier(NamePathColumn()), table, ID));
    return QString::fromUtf8(QByteArray::fromHex(result.GetNextRow()(0).str().toLatin1()));
}

// One statement renames every descendant: the rows whose names continue the
// old name with "::" take the record's name as now stored in place of it.
// The record itself is saved by now: a descendant that cannot take its new
// name (another row holds it) keeps the old one, and the save still counts.
void CDBItem::RenameSubRecords(const QString& oldName)
{
    const ht::SqlFragment column = ht::sqlIdentifier(NamePathColumn());
    const QString pattern = ht::likeEscaped(oldName) + QStringLiteral("::%");
    ht::TransactionScope::runMayFail(*db,
                                     ht::sql("UPDATE ? AS child JOIN ? AS parent ON parent.ID = ? "
                                             "SET child.? = CONCAT(parent.?, SUBSTRING(child.?, CHAR_LENGTH(?) + 1)) "
                                             "WHERE child.? LIKE ? ESCAPE '\\\\' AND child.ID <> parent.ID",
                                             table, table, ID, column, column, column, oldName, column, pattern));
}

void CDBItem::EditItem(DBPERM*, QWidget*) {}

QString CDBItem::GetDescriptor() { return name; }

COLORREF CDBItem::GetColor() { return 0; }

bool CDBItem::operator==(const CDBItem& other) { return ID == other.ID; }

QString CDBItem::GetColumnText(int column)
{
    if (column == 0)
        return name;
    return INVALID_COLUMN_TEXT;
}

bool CDBItem::GetItem(CDBItem* item)
{
    if (!item || !item->db)
        return false;
    const ht::SqlFragment select = item->GetSelectString();
    if (select.isEmpty())
        return true;
    CResultSet result = item->db->MakeResultSet(select);
    CRow row = result.GetNextRow();
    item->MakeFromRow(row);
    result.Reset();
    return true;
}

ht::SqlFragment CDBItem::GetWriteData() { return Columns().assignments(*this); }

ht::SqlFragment CDBItem::GetSelectString()
{
    const ht::RecordColumns& columns = Columns();
    if (columns.empty())
        return {};
    const ht::SqlFragment where = GetRestrictionsString();
    if (where.isEmpty())
        return ht::sql("SELECT ? FROM ?", columns.selectList(), table);
    return ht::sql("SELECT ? FROM ? WHERE ?", columns.selectList(), table, where);
}

bool CDBItem::MakeFromRow(CRow& row)
{
    const ht::RecordColumns& columns = Columns();
    if (columns.empty() || row.IsEmpty())
        return false;
    columns.read(*this, row);
    return true;
}

bool CDBItem::DeleteItem() { return true; }

const ht::RecordColumns& CDBItem::Columns() const
{
    static const ht::RecordColumns none;
    return none;
}

QString CDBItem::NamePathColumn() const { return QString(); }

void CDBItem::AppendCondition(ht::SqlFragment& where, bool test, const ht::SqlFragment& condition)
{
    ht::appendCondition(where, test, condition);
}

ht::SqlFragment CDBItem::whereId() const { return ht::sql("ID = ?", ID); }

bool CDBItem::hasRestriction(const QString& key) const { return restrictions.count(key) != 0; }

ht::SqlFragment CDBItem::restrictionText(const QString& key) const
{
    const auto found = restrictions.find(key);
    return ht::sqlText(found != restrictions.end() ? found->second : QString());
}

ht::SqlFragment CDBItem::restrictionNumber(const QString& key) const
{
    return ht::sqlNumber(ht::restrictionInt(restrictions, key));
}
