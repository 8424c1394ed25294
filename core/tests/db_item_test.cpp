/*
 * Tests how records are saved, loaded, deleted, copied, reset, selected and renamed against a real
 * MySQL database. The record classes at the top bind members to table columns through Columns(),
 * and their hooks and switches let a test force a refusal at a chosen point. The fixture drops and
 * rebuilds both tables before a test runs, so row counts and insertion order can be checked
 * exactly. A test usually acts through a record attached to session, then reads the stored rows
 * back with plain SQL through db(), so a fault in the record code cannot hide itself. Many tests
 * end by checking that prompts stayed empty, meaning nothing was shown to the user.
 */
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/db_item.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <vector>

using ht::test::SessionTest;

namespace {

// A record of the kind the system is made of: a field-only class, then the
// record with its table, columns and hooks.
class CRecItem : public CDBItem {
public:
    int units = 0;
    double rent = 0.0;
    COleDateTime opened;
    QString notes;
    bool active = false;
    COleDateTime stamp;
    QByteArray data;
    QString code;  // filled by the database, never written
};

// The record used by most tests. Its three switches stop a save before the statement, fail it
// after the statement, or stop a delete, and they are plain members outside Columns(), so they are
// neither stored nor reset with the columns.
class REC_ITEM : public CRecItem {
    HT_RECORD(REC_ITEM, "rec_items")
public:
    // Keeps the map for hasRestriction() and the restriction readers below. A record without this
    // override drops the map, as REC_ACCOUNT shows in RecordMacroConstructors.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override { restrictions = restrictionMap; }

    // Test switches and what the hooks saw; not record fields.
    bool refuseSave = false;
    bool refuseAfterSave = false;  // AfterSave fails with no statement failed
    bool refuseDelete = false;
    // One entry for each AfterSave call, true for an insert and false for an update. An empty
    // vector therefore proves that a save stopped before the hook, and the entries outlive a
    // rollback because they live in memory alone.
    std::vector<bool> afterSaves;

    using CDBItem::GetSelectString;
    using CDBItem::GetWriteData;
    using CDBItem::MakeFromRow;

    const ht::RecordColumns& Columns() const override
    {
        // The order here is the order of the select list, after the ID that the base puts first.
        // Changed is an expression: it is written on a save but has no member and is left out of
        // the select. Code is the opposite, read but not written. The static is shared by all
        // instances, which works because it holds member pointers and not values.
        static const ht::RecordColumns columns = ht::ColumnsOf<REC_ITEM>()
                                                     .text("Name", &REC_ITEM::name)
                                                     .number("Units", &REC_ITEM::units)
                                                     .decimal("Rent", &REC_ITEM::rent, 2)
                                                     .date("Opened", &REC_ITEM::opened)
                                                     .text("Notes", &REC_ITEM::notes)
                                                     .number("Active", &REC_ITEM::active)
                                                     .dateTime("Stamp", &REC_ITEM::stamp)
                                                     .binary("Data", &REC_ITEM::data)
                                                     .expression("Changed", ht::trustedSql("NOW()"))
                                                     .text("Code", &REC_ITEM::code)
                                                     .readOnly();
        return columns;
    }

protected:
    // Builds the WHERE part from whatever is set, joined with AND: ID 3 with units "2" gives ID =
    // 3 AND Units = 2. The ID > 0 test leaves out both 0 and the -1 of a new record, so such a
    // record selects by its restrictions alone, or the whole table without any.
    ht::SqlFragment GetRestrictionsString() override
    {
        ht::SqlFragment where;
        AppendCondition(where, ID > 0, whereId());
        // The value goes in as a number and the name below as a quoted literal, so text from the
        // map does not become SQL. RestrictionValuesReachTheSelectAsLiterals depends on both.
        AppendCondition(where, hasRestriction("units"), ht::trustedSql("Units = ") + restrictionNumber("units"));
        AppendCondition(where, hasRestriction("name"), ht::trustedSql("Name = ") + restrictionText("name"));
        return where;
    }
    bool BeforeSave() override { return !refuseSave; }
    // Notes the call before answering, so a save refused here still leaves its entry and a test
    // can tell it from a save refused in BeforeSave.
    bool AfterSave(bool isNew) override
    {
        afterSaves.push_back(isNew);
        return !refuseAfterSave;
    }
    bool DeleteItem() override { return !refuseDelete; }
};

HT_IMPLEMENT_RECORD(REC_ITEM, CDBItem)

// A record whose names form paths: renaming it renames its descendants.
class REC_ACCOUNT : public CDBItem {
    HT_RECORD(REC_ACCOUNT, "rec_accounts")
public:
    const ht::RecordColumns& Columns() const override
    {
        static const ht::RecordColumns columns = ht::ColumnsOf<REC_ACCOUNT>().text("Name", &REC_ACCOUNT::name);
        return columns;
    }

protected:
    // Run by each constructor, the copy constructor included. That matters because copying does
    // not carry allow_empty_name over: without this call a copied account would accept an empty
    // name.
    void initDefaults() { allow_empty_name = false; }
    ht::SqlFragment GetRestrictionsString() override
    {
        ht::SqlFragment where;
        AppendCondition(where, ID > 0, whereId());
        return where;
    }
    // Returning a column name is the opt-in to path renaming. When a save changes the name, rows
    // whose value starts with the old name followed by "::" get the new name in front instead.
    QString NamePathColumn() const override { return QStringLiteral("Name"); }
};

HT_IMPLEMENT_RECORD(REC_ACCOUNT, CDBItem)

// The same table without the opt-in.
class REC_PLAIN_ACCOUNT : public CDBItem {
    HT_RECORD(REC_PLAIN_ACCOUNT, "rec_accounts")
public:
    // There is no restrictions override here, so a select through this class would not be narrowed
    // to its ID. The tests use it for writing, where the row is found by ID without that hook.
    const ht::RecordColumns& Columns() const override
    {
        static const ht::RecordColumns columns = ht::ColumnsOf<REC_PLAIN_ACCOUNT>().text("Name",
                                                                                         &REC_PLAIN_ACCOUNT::name);
        return columns;
    }
};

HT_IMPLEMENT_RECORD(REC_PLAIN_ACCOUNT, CDBItem)

// A record built on another: the base's columns, then its own with defaults.
class REC_FLOOR_ITEM : public REC_ITEM {
    HT_RECORD(REC_FLOOR_ITEM, "rec_items")
public:
    // The starting 0 does not last: construction applies the default named in Columns(), which is
    // 1. The two differ on purpose of the check, so a default that was not applied shows up.
    int floor = 0;
    QString wing;

    const ht::RecordColumns& Columns() const override
    {
        // The qualified call matters. A plain Columns() would dispatch back to this override and
        // enter the initialisation of the same static again. The last argument of each new column
        // is the default used at construction and by reset().
        static const ht::RecordColumns columns = ht::ColumnsOf<REC_FLOOR_ITEM>(REC_ITEM::Columns())
                                                     .number("Floor", &REC_FLOOR_ITEM::floor, 1)
                                                     .text("Wing", &REC_FLOOR_ITEM::wing, QStringLiteral("North"));
        return columns;
    }
};

HT_IMPLEMENT_RECORD(REC_FLOOR_ITEM, REC_ITEM)

// Columns bound to the wrong table columns: values are lost on the way.
class REC_MISBOUND : public CDBItem {
    HT_RECORD(REC_MISBOUND, "rec_items")
public:
    QString label;
    COleDateTime when;

    const ht::RecordColumns& Columns() const override
    {
        // Name is bound correctly and serves as the control. A text goes into the INT column Units
        // and a date with a time into the DATE column Opened, so a round trip has to complain
        // about those two and not about Name.
        static const ht::RecordColumns columns = ht::ColumnsOf<REC_MISBOUND>()
                                                     .text("Name", &REC_MISBOUND::name)
                                                     .text("Units", &REC_MISBOUND::label)
                                                     .dateTime("Opened", &REC_MISBOUND::when);
        return columns;
    }

protected:
    ht::SqlFragment GetRestrictionsString() override
    {
        ht::SqlFragment where;
        AppendCondition(where, ID > 0, whereId());
        return where;
    }
};

HT_IMPLEMENT_RECORD(REC_MISBOUND, CDBItem)

// List columns of its own.
class REC_LISTED : public REC_ITEM {
public:
    // The class has no HT_RECORD line of its own, so it keeps what it inherits from REC_ITEM. It
    // is used for its column texts and not to read or write rows.
    QString GetColumnText(int column) override
    {
        switch (column) {
        case 0: return name;
        case 1: return QString::number(units);
        case 2: return QString();  // an empty column is still a column
        default: return INVALID_COLUMN_TEXT;
        }
    }
};

// Counts list columns the way the record combo boxes do.
int listColumns(CDBItem& item)
{
    int count = 0;
    // Probes 49 positions and does not stop at the first marker, so a real column behind a gap
    // would be counted as well. A record with only the base's name column gives 1.
    for (int column = 0; column <= 48; ++column)
        if (item.GetColumnText(column) != INVALID_COLUMN_TEXT)
            ++count;
    return count;
}

class DbItemTest : public SessionTest {
protected:
    // Dropping a table also drops its triggers, so one left behind by a test that stopped early
    // does not reach the next test. The tables are made before the base SetUp runs, so db() has to
    // work without it.
    void SetUp() override
    {
        db().exec(QStringLiteral("DROP TABLE IF EXISTS rec_items"));
        // The column defaults are part of the tests. 'fresh' in Code shows that an insert left the
        // column out, and Floor 0 and an empty Wing differ from the binding's 1 and "North", so a
        // value that was not written can be told apart. The unique Name gives the duplicate key
        // cases, and utf8mb4 is needed for the four-byte emoji.
        db().exec(QStringLiteral(
            "CREATE TABLE rec_items (ID INT AUTO_INCREMENT PRIMARY KEY, Name VARCHAR(190) NOT NULL DEFAULT '', "
            "Units INT, Rent DECIMAL(10,2), Opened DATE NULL, Notes TEXT, Active TINYINT, Stamp DATETIME NULL, "
            "Data BLOB, Changed DATETIME NULL, Code VARCHAR(20) DEFAULT 'fresh', Floor SMALLINT NOT NULL DEFAULT 0, "
            "Wing VARCHAR(12) NOT NULL DEFAULT '', UNIQUE KEY (Name)) "
            "DEFAULT CHARSET=utf8mb4"));
        db().exec(QStringLiteral("DROP TABLE IF EXISTS rec_accounts"));
        db().exec(QStringLiteral("CREATE TABLE rec_accounts (ID INT AUTO_INCREMENT PRIMARY KEY, "
                                 "Name VARCHAR(190) NOT NULL, UNIQUE KEY (Name)) DEFAULT CHARSET=utf8mb4"));
        SessionTest::SetUp();
    }

    // The table name is joined into the SQL unquoted, so pass a plain identifier.
    int count(const QString& table) { return db().value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // Returns the stored values in a fixed order that the expected lists in the tests repeat, so a
    // change here means changing them too. Data is read as hex to keep zero bytes visible, and
    // Changed is reduced to 1 or 0 because the value of NOW() cannot be predicted. NULL compares
    // equal to an empty QString. A missing row gives an empty list, on which value(0) is an empty
    // string.
    QStringList row(int id)
    {
        const auto rows = db().rows(QStringLiteral("SELECT Name, Units, Rent, Opened, Notes, Active, Stamp, "
                                                   "HEX(Data), Changed IS NOT NULL, Code FROM rec_items WHERE ID = ")
                                    + QString::number(id));
        return rows.empty() ? QStringList() : rows.front();
    }

    // Returns a record that is ready to insert but not yet saved: the ID of -1 is what makes
    // WriteData() insert. Names must differ between saved records because of the unique key.
    REC_ITEM filled(const QString& name)
    {
        REC_ITEM r;
        r.SetDB(&session);
        r.PutID(-1);
        r.PutName(name);
        r.units = 12;
        r.rent = 1234.5;
        r.opened = COleDateTime(2024, 2, 29, 0, 0, 0);
        r.notes = QStringLiteral("ground floor");
        r.active = true;
        r.stamp = COleDateTime(2023, 12, 31, 23, 59, 58);
        // The length is needed: without it the literal would end at its first byte, which is zero,
        // and the array would be empty.
        r.data = QByteArray("\x00\x01\xff", 3);
        // Set so that a save which wrongly wrote the read-only column would leave this text in the
        // row instead of 'fresh'.
        r.code = QStringLiteral("never written");
        return r;
    }

    // Ordering by ID gives insertion order, so a renamed row keeps its place and the expected
    // lists follow the addAccount() calls.
    QStringList accountNames()
    {
        QStringList names;
        for (const QStringList& r : db().rows(QStringLiteral("SELECT Name FROM rec_accounts ORDER BY ID")))
            names << r.front();
        return names;
    }

    // Inserts through the record without the opt-in, so setting up a test cannot itself rename
    // other rows. The check is EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value; a failed insert returns -1.
    int addAccount(const QString& name)
    {
        REC_PLAIN_ACCOUNT a;
        a.SetDB(&session);
        a.PutID(-1);
        a.PutName(name);
        EXPECT_TRUE(a.WriteData()) << name.toStdString();
        return a.ID;
    }
};

TEST_F(DbItemTest, InsertWhenIdIsMinusOneThenUpdateByTheNewId)
{
    REC_ITEM r = filled(QStringLiteral("Unit 101"));
    ASSERT_TRUE(r.WriteData());
    EXPECT_GT(r.ID, 0);
    EXPECT_EQ(db().value(QStringLiteral("SELECT MAX(ID) FROM rec_items")).toInt(), r.ID);
    // A single true: the hook ran once and was told that the record was new, although the ID had
    // been assigned by the time the save returned.
    EXPECT_EQ((std::vector<bool>{true}), r.afterSaves);
    EXPECT_EQ((QStringList{QStringLiteral("Unit 101"), QStringLiteral("12"), QStringLiteral("1234.50"),
                           QStringLiteral("2024-02-29"), QStringLiteral("ground floor"), QStringLiteral("1"),
                           QStringLiteral("2023-12-31 23:59:58"), QStringLiteral("0001FF"), QStringLiteral("1"),
                           QStringLiteral("fresh")}),
              row(r.ID));

    // The second save updates the same row; the read-only column stays the database's.
    const int id = r.ID;
    // Plants values behind the record's back. Code must still be 'kept' after the update, which
    // shows it is not written, and Changed must no longer be NULL, which shows the NOW()
    // expression goes into updates as well as inserts.
    db().exec(QStringLiteral("UPDATE rec_items SET Code = 'kept', Changed = NULL WHERE ID = ") + QString::number(id));
    r.PutName(QStringLiteral("Unit 101A"));
    r.units = -3;
    // At two decimals this half cent is stored as 0.01: the value is rounded, not cut to 0.00.
    r.rent = 0.005;
    // A null date is stored as NULL, so the expected row has an empty string in this place. The
    // cleared data below reads back as empty hex in the same way.
    r.opened = ht::nullDate();
    r.active = false;
    r.data.clear();
    ASSERT_TRUE(r.WriteData());
    EXPECT_EQ(id, r.ID);
    EXPECT_EQ((std::vector<bool>{true, false}), r.afterSaves);
    EXPECT_EQ(1, count(QStringLiteral("rec_items")));
    EXPECT_EQ((QStringList{QStringLiteral("Unit 101A"), QStringLiteral("-3"), QStringLiteral("0.01"), QString(),
                           QStringLiteral("ground floor"), QStringLiteral("0"), QStringLiteral("2023-12-31 23:59:58"),
                           QString(), QStringLiteral("1"), QStringLiteral("kept")}),
              row(id));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, RecordWithIdZeroUpdatesNoRow)
{
    REC_ITEM existing = filled(QStringLiteral("There"));
    ASSERT_TRUE(existing.WriteData());

    // A default record has ID 0, which is neither the -1 that inserts nor an ID that
    // AUTO_INCREMENT hands out. The save runs as an update that matches no row, yet it returns
    // true and calls AfterSave(false). Code that wants a new row must therefore call PutID(-1)
    // first; the return value will not reveal the omission.
    REC_ITEM r;
    r.SetDB(&session);
    r.PutName(QStringLiteral("Nowhere"));
    EXPECT_EQ(0, r.ID);
    EXPECT_TRUE(r.WriteData());
    EXPECT_EQ(0, r.ID);
    EXPECT_EQ((std::vector<bool>{false}), r.afterSaves);
    EXPECT_EQ(1, count(QStringLiteral("rec_items")));
    EXPECT_EQ(QStringLiteral("There"), row(existing.ID).value(0));
}

TEST_F(DbItemTest, RefusalsWriteAndDeleteNothing)
{
    REC_ITEM refused = filled(QStringLiteral("Refused"));
    // BeforeSave comes before the statement, so the ID stays -1, AfterSave is not reached and the
    // table stays empty.
    refused.refuseSave = true;
    EXPECT_FALSE(refused.WriteData());
    EXPECT_EQ(-1, refused.ID);
    EXPECT_TRUE(refused.afterSaves.empty());
    EXPECT_EQ(0, count(QStringLiteral("rec_items")));

    REC_ITEM kept = filled(QStringLiteral("Kept"));
    ASSERT_TRUE(kept.WriteData());
    // DeleteItem() answers before the row is removed: a false makes Delete() return false and
    // keeps the row. The same record deletes normally once the switch is off.
    kept.refuseDelete = true;
    EXPECT_FALSE(kept.Delete());
    EXPECT_EQ(1, count(QStringLiteral("rec_items")));

    kept.refuseDelete = false;
    EXPECT_TRUE(kept.Delete());
    EXPECT_EQ(0, count(QStringLiteral("rec_items")));

    // Without a session nothing can be written or deleted.
    REC_ITEM alone = filled(QStringLiteral("Alone"));
    alone.SetDB(nullptr);
    EXPECT_FALSE(alone.WriteData());
    EXPECT_FALSE(alone.Delete());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// A save hook that says no, with no statement failed, takes the row back:
// alone, and inside a caller's transaction, which it fails.
TEST_F(DbItemTest, AfterSaveThatFailsTakesTheRowBack)
{
    // Both passes save the same name. The second could not insert at all if the first had left its
    // row behind, because Name is unique.
    for (const bool inOuter : {false, true}) {
        SCOPED_TRACE(inOuter ? "inside a transaction" : "alone");
        REC_ITEM item = filled(QStringLiteral("Hooked"));
        item.refuseAfterSave = true;
        if (inOuter) {
            // The failed save inside marks this outer scope as failed too, so commit() returns
            // false even though the caller did nothing wrong itself. Callers have to check the
            // result of commit().
            ht::TransactionScope outer(session);
            EXPECT_FALSE(item.WriteData());
            EXPECT_FALSE(outer.commit());
        } else {
            EXPECT_FALSE(item.WriteData());
        }
        // The true entry shows that the insert had been carried out when the hook refused. The ID
        // of -1 and the count of 0 then show that both the record and the table were put back.
        EXPECT_EQ((std::vector<bool>{true}), item.afterSaves);
        EXPECT_EQ(-1, item.ID);
        EXPECT_EQ(0, count(QStringLiteral("rec_items")));
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Saved inside a caller's transaction that then fails, a new record is new
// again: saving it once more inserts it once. A record gone before the
// rollback is left alone.
TEST_F(DbItemTest, ARolledBackInsertLeavesTheRecordNew)
{
    REC_ITEM item = filled(QStringLiteral("Retried"));
    {
        ht::TransactionScope outer(session);
        ASSERT_TRUE(item.WriteData());
        EXPECT_GT(item.ID, 0);
        {
            // This record is destroyed while the transaction is still open. The rollback resets
            // the ID of a live record such as item, and it must not try that on one whose memory
            // is gone.
            REC_ITEM gone = filled(QStringLiteral("Gone"));
            ASSERT_TRUE(gone.WriteData());
        }
        // Marks the transaction as failed, so the commit() that follows rolls back and returns
        // false.
        outer.fail();
        EXPECT_FALSE(outer.commit());
    }
    // Resetting the ID is what makes the retry work. With the old positive ID, the next
    // WriteData() would be an update of a row that no longer exists, and that reports success
    // while saving nothing.
    EXPECT_EQ(-1, item.ID);
    EXPECT_EQ(0, count(QStringLiteral("rec_items")));
    ASSERT_TRUE(item.WriteData());
    EXPECT_GT(item.ID, 0);
    EXPECT_EQ(1, count(QStringLiteral("rec_items")));
    // A committed save keeps its ID.
    REC_ITEM kept = filled(QStringLiteral("Kept"));
    {
        ht::TransactionScope outer(session);
        ASSERT_TRUE(kept.WriteData());
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_GT(kept.ID, 0);
}

TEST_F(DbItemTest, EmptyNameIsSavedOnlyWhereAllowed)
{
    // The refusal comes from initDefaults() in REC_ACCOUNT. It leaves the ID at -1, so the same
    // record can be given a name and saved later.
    REC_ACCOUNT strict;
    strict.SetDB(&session);
    strict.PutID(-1);
    EXPECT_FALSE(strict.allow_empty_name);
    EXPECT_FALSE(strict.WriteData());
    EXPECT_EQ(-1, strict.ID);
    EXPECT_EQ(0, count(QStringLiteral("rec_accounts")));

    // REC_ITEM keeps the base's default, which accepts an empty name. The null QString is stored
    // as an empty text, since the column is NOT NULL.
    REC_ITEM lenient = filled(QString());
    EXPECT_TRUE(lenient.allow_empty_name);
    EXPECT_TRUE(lenient.WriteData());
    EXPECT_GT(lenient.ID, 0);
    EXPECT_EQ(QString(), row(lenient.ID).value(0));
}

TEST_F(DbItemTest, DuplicateKeyIsLeftToTheCaller)
{
    ASSERT_TRUE(filled(QStringLiteral("Twice")).WriteData());
    REC_ITEM second = filled(QStringLiteral("Twice"));
    EXPECT_FALSE(second.WriteData());
    // 1062 is MySQL's error for a duplicate key. WriteData() gives only false, so the caller finds
    // out why from LastError(). The insert failed as a statement, so the ID stays -1 and AfterSave
    // does not run.
    EXPECT_EQ(1062, session.LastError());
    EXPECT_EQ(-1, second.ID);
    EXPECT_TRUE(second.afterSaves.empty());
    EXPECT_EQ(1, count(QStringLiteral("rec_items")));
    EXPECT_TRUE(prompts.texts().isEmpty());  // nothing reported: the caller explains it
}

TEST_F(DbItemTest, DeleteReportsAFailedStatement)
{
    REC_ITEM r = filled(QStringLiteral("Protected"));
    ASSERT_TRUE(r.WriteData());
    // Signalling from a BEFORE DELETE trigger makes the DELETE statement itself fail. This differs
    // from refuseDelete, where the record's own hook says no and no statement is at fault.
    db().exec(QStringLiteral("CREATE TRIGGER rec_items_no_delete BEFORE DELETE ON rec_items FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rows of rec_items stay'"));
    EXPECT_FALSE(r.Delete());
    EXPECT_NE(0, session.LastError());
    EXPECT_EQ(1, count(QStringLiteral("rec_items")));

    db().exec(QStringLiteral("DROP TRIGGER rec_items_no_delete"));
    EXPECT_TRUE(r.Delete());
    EXPECT_EQ(0, count(QStringLiteral("rec_items")));
    // A row that is already gone: the statement succeeds.
    EXPECT_TRUE(r.Delete());
}

TEST_F(DbItemTest, GetItemLoadsTheRowOrLeavesTheRecord)
{
    REC_ITEM saved = filled(QStringLiteral("Loaded"));
    ASSERT_TRUE(saved.WriteData());
    REC_ITEM other = filled(QStringLiteral("Other"));
    ASSERT_TRUE(other.WriteData());

    // A session and an ID are all a load needs: whereId() in GetRestrictionsString() narrows the
    // select to the one row, and the bound members are filled from it.
    REC_ITEM r;
    r.SetDB(&session);
    r.PutID(saved.ID);
    ASSERT_TRUE(CDBItem::GetItem(&r));
    EXPECT_EQ(saved.ID, r.ID);
    EXPECT_EQ(QStringLiteral("Loaded"), r.GetName());
    EXPECT_EQ(12, r.units);
    EXPECT_DOUBLE_EQ(1234.5, r.rent);
    EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0), r.opened);
    EXPECT_EQ(QStringLiteral("ground floor"), r.notes);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(COleDateTime(2023, 12, 31, 23, 59, 58), r.stamp);
    EXPECT_EQ(QByteArray("\x00\x01\xff", 3), r.data);
    EXPECT_EQ(QStringLiteral("fresh"), r.code);  // read-only columns are read

    // No such row: true, and the record is as it was.
    REC_ITEM missing = filled(QStringLiteral("Untouched"));
    missing.PutID(999999);
    // True means that the query ran, not that a row was found. A caller who must know whether the
    // row exists needs another check, because the old field values stay in place.
    ASSERT_TRUE(CDBItem::GetItem(&missing));
    EXPECT_EQ(999999, missing.ID);
    EXPECT_EQ(QStringLiteral("Untouched"), missing.GetName());
    EXPECT_EQ(12, missing.units);

    // A NULL date reads as a null date.
    db().exec(QStringLiteral("UPDATE rec_items SET Opened = NULL WHERE ID = ") + QString::number(saved.ID));
    // Given a real date first, so that the null date afterwards must come from the row and not
    // from a member that was null all along.
    r.opened = COleDateTime(2000, 1, 1, 0, 0, 0);
    ASSERT_TRUE(CDBItem::GetItem(&r));
    EXPECT_EQ(COleDateTime::null, r.opened.GetStatus());

    REC_ITEM noSession;
    // Unlike the missing row above, a record without a session and a null pointer both give false,
    // and neither is reported to the user.
    EXPECT_FALSE(CDBItem::GetItem(&noSession));
    EXPECT_FALSE(CDBItem::GetItem(nullptr));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, MakeFromRowOfAnEmptyRowChangesNothing)
{
    REC_ITEM r = filled(QStringLiteral("Same"));
    CRow empty;
    EXPECT_FALSE(r.MakeFromRow(empty));
    EXPECT_EQ(-1, r.ID);
    EXPECT_EQ(QStringLiteral("Same"), r.name);

    // The base alone has no columns: no SET part, no select, no row reading.
    CResultSet one = session.MakeResultSet(QStringLiteral("SELECT 5 AS ID, 'x' AS Name"));
    CRow row = one.GetNextRow();
    ASSERT_FALSE(row.IsEmpty());
    // Exists to make the base's protected methods callable. With no columns bound the texts come
    // back empty and MakeFromRow() returns false, leaving the ID at 0 although the row offers 5.
    struct Exposed : CDBItem {
        using CDBItem::GetSelectString;
        using CDBItem::GetWriteData;
        using CDBItem::MakeFromRow;
    } bare;
    EXPECT_EQ(QString(), bare.GetWriteData());
    EXPECT_EQ(QString(), bare.GetSelectString());
    EXPECT_FALSE(bare.MakeFromRow(row));
    EXPECT_EQ(0, bare.ID);
}

TEST_F(DbItemTest, RestrictionsNarrowTheDefaultSelect)
{
    // Naming each row after the current count gives u0, u1 and u2, which satisfies the unique key
    // while two rows share the same units.
    for (int units : {1, 2, 2}) {
        REC_ITEM r = filled(QStringLiteral("u") + QString::number(count(QStringLiteral("rec_items"))));
        r.units = units;
        ASSERT_TRUE(r.WriteData());
    }
    std::map<QString, QString> none;
    REC_ITEM all(none);
    EXPECT_TRUE(all.restrictions.empty());
    // No WHERE part appears, because the ID is 0 and the map is empty. Changed is absent since it
    // is write-only, while the read-only Code is present.
    EXPECT_EQ(QStringLiteral("SELECT `ID`, `Name`, `Units`, `Rent`, `Opened`, `Notes`, `Active`, `Stamp`, `Data`, "
                             "`Code` FROM rec_items"),
              all.GetSelectString());

    std::map<QString, QString> twos{{QStringLiteral("units"), QStringLiteral("2")}};
    REC_ITEM some(twos);
    EXPECT_EQ(twos, some.restrictions);
    EXPECT_EQ(QStringLiteral("rec_items"), some.table);
    some.SetDB(&session);
    CResultSet result = session.MakeResultSet(some.GetSelectString());
    EXPECT_EQ(2, result.GetRowCount());

    // Setting an ID adds a condition to the restriction instead of replacing it. The ID comes
    // first because GetRestrictionsString() appends it first.
    some.PutID(db().value(QStringLiteral("SELECT MAX(ID) FROM rec_items")).toInt());
    EXPECT_TRUE(some.GetSelectString().toString().endsWith(QStringLiteral(" WHERE ID = ") + QString::number(some.ID)
                                                           + QStringLiteral(" AND Units = 2")));
}

TEST_F(DbItemTest, CopyTakesTheContractFieldsAndTheBoundColumns)
{
    REC_ITEM source = filled(QStringLiteral("Source"));
    source.PutID(41);
    source.flag1 = true;
    source.flag2 = true;
    source.restrictions = {{QStringLiteral("units"), QStringLiteral("4")}};
    // The opposite of REC_ITEM's default, like the widths and extra values below. If copying took
    // any of them along, the checks for the copy's own values would fail.
    source.allow_empty_name = false;
    source.column_widths = {{0, 150}};
    source.extra_number = 9;
    source.extra_text = QStringLiteral("extra");
    source.afterSaves = {true};

    // Run for each way of copying, so that all of them give the same result. The trace names the
    // way that failed.
    auto checkCopied = [&](const REC_ITEM& copy, const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(QStringLiteral("rec_items"), copy.table);
        EXPECT_EQ(41, copy.ID);
        EXPECT_EQ(QStringLiteral("Source"), copy.name);
        EXPECT_TRUE(copy.flag1);
        EXPECT_TRUE(copy.flag2);
        EXPECT_EQ(&session, copy.db);
        EXPECT_EQ(source.restrictions, copy.restrictions);
        EXPECT_EQ(12, copy.units);
        EXPECT_DOUBLE_EQ(1234.5, copy.rent);
        EXPECT_EQ(source.opened, copy.opened);
        EXPECT_EQ(QStringLiteral("ground floor"), copy.notes);
        EXPECT_TRUE(copy.active);
        EXPECT_EQ(source.data, copy.data);
        // Being read-only concerns writing to the database. The column is still bound, so its
        // member is copied like the others.
        EXPECT_EQ(QStringLiteral("never written"), copy.code);
        // Not copied: these stay the copy's own.
        EXPECT_TRUE(copy.allow_empty_name);
        EXPECT_TRUE(copy.column_widths.empty());
        EXPECT_EQ(0, copy.extra_number);
        EXPECT_TRUE(copy.extra_text.isEmpty());
    };

    const REC_ITEM constructed(source);
    checkCopied(constructed, "copy constructor");
    REC_ITEM assigned;
    assigned = source;
    checkCopied(assigned, "assignment");
    REC_ITEM throughBase;
    // Both sides are seen as the base type here, yet the columns of REC_ITEM must still arrive.
    // Code that handles records through CDBItem references relies on the assignment not stopping
    // at the base's fields.
    static_cast<CDBItem&>(throughBase) = static_cast<const CDBItem&>(source);
    checkCopied(throughBase, "assignment through the base");

    // From another kind of record only the contract fields come over.
    REC_ACCOUNT account;
    account.PutID(5);
    account.PutName(QStringLiteral("Account"));
    REC_ITEM mixed = filled(QStringLiteral("Mixed"));
    // The table name is one of the fields taken over, so mixed now names rec_accounts. Its units
    // stay 12, because the two kinds of record do not share their column bindings.
    mixed.Copy(&account);
    EXPECT_EQ(5, mixed.ID);
    EXPECT_EQ(QStringLiteral("Account"), mixed.name);
    EXPECT_EQ(QStringLiteral("rec_accounts"), mixed.table);
    EXPECT_EQ(12, mixed.units);

    // Equal IDs make equal records, whatever the names.
    REC_ITEM sameId;
    // Only the ID is set to match: 41 equals the source in spite of another name, and 42 does not.
    sameId.PutID(41);
    sameId.PutName(QStringLiteral("Different"));
    EXPECT_TRUE(sameId == source);
    sameId.PutID(42);
    EXPECT_FALSE(sameId == source);
}

TEST_F(DbItemTest, ListColumnsEndAtTheMarker)
{
    // Without an override the base offers the name as column 0 and the marker from column 1 on,
    // which makes one list column. The descriptor is the name as well.
    REC_ITEM plain;
    plain.PutName(QStringLiteral("Plain"));
    EXPECT_EQ(QStringLiteral("Plain"), plain.GetColumnText(0));
    EXPECT_EQ(QStringLiteral("INVALID_COLUMN_TEXT"), plain.GetColumnText(1));
    EXPECT_EQ(QStringLiteral("INVALID_COLUMN_TEXT"), plain.GetColumnText(48));
    EXPECT_EQ(1, listColumns(plain));
    EXPECT_EQ(QStringLiteral("Plain"), plain.GetDescriptor());
    EXPECT_EQ(COLORREF(0), plain.GetColor());

    REC_LISTED listed;
    listed.PutName(QStringLiteral("Listed"));
    listed.units = 3;
    EXPECT_EQ(QStringLiteral("3"), listed.GetColumnText(1));
    EXPECT_EQ(QString(), listed.GetColumnText(2));
    // Columns 0, 1 and 2 count, although the text of the last is empty. Testing for an empty text
    // instead of the marker would give 2 and lose a column.
    EXPECT_EQ(3, listColumns(listed));
}

TEST_F(DbItemTest, HostileTextsRoundTrip)
{
    // Each text breaks a different shortcut in building SQL. A quote ends a literal early, a
    // trailing backslash would swallow the closing quote, and a zero character cuts off code that
    // works with C strings. Accents, Chinese characters and the emoji test two-, three- and
    // four-byte UTF-8.
    const QString texts[] = {
        QStringLiteral("O'Brien's \"flat\""),
        QStringLiteral("C:\\rent\\2024\\"),
        QStringLiteral("x'); DELETE FROM rec_items; -- "),
        QStringLiteral("Émilie-Thérèse Côté"),
        QStringLiteral("租金 😀"),
        QStringLiteral("100% _done_"),
        QStringLiteral("trailing backslash \\"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"),
    };
    int n = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        REC_ITEM r = filled(text);
        r.notes = text;  // written as a complete literal
        ASSERT_TRUE(r.WriteData());
        // The count has to grow by exactly one per text, so the DELETE inside one of them was
        // stored as text and not run.
        EXPECT_EQ(++n, count(QStringLiteral("rec_items")));
        // Comparing the hex of the UTF-8 bytes shows what the table really holds, without passing
        // through the record's reading code. An é, for example, must be there as C3A9.
        EXPECT_EQ(QString::fromLatin1(text.toUtf8().toHex().toUpper()),
                  db().value(QStringLiteral("SELECT HEX(Name) FROM rec_items WHERE ID = ") + QString::number(r.ID)));
        EXPECT_EQ(QString::fromLatin1(text.toUtf8().toHex().toUpper()),
                  db().value(QStringLiteral("SELECT HEX(Notes) FROM rec_items WHERE ID = ") + QString::number(r.ID)));

        // Text values read back stop at a zero character (the result rules);
        // the database holds the whole text, as the checks above show.
        const QString readable = text.section(QChar(0), 0, 0);
        REC_ITEM back;
        back.SetDB(&session);
        back.PutID(r.ID);
        ASSERT_TRUE(CDBItem::GetItem(&back));
        EXPECT_EQ(readable, back.name);
        EXPECT_EQ(readable, back.notes);

        // And again through an update.
        back.PutName(text + QStringLiteral("'"));
        // Puts a backslash in front of the notes and, above, a quote behind the name, so the
        // update has to escape at both ends of a value and not just in its middle.
        back.notes = QStringLiteral("\\") + text;
        ASSERT_TRUE(back.WriteData());
        EXPECT_EQ(QString::fromLatin1((QStringLiteral("\\") + text).toUtf8().toHex().toUpper()),
                  db().value(QStringLiteral("SELECT HEX(Notes) FROM rec_items WHERE ID = ") + QString::number(r.ID)));
        REC_ITEM again;
        again.SetDB(&session);
        again.PutID(r.ID);
        ASSERT_TRUE(CDBItem::GetItem(&again));
        // The text with the zero character is skipped here because it reads back as "nul" only.
        // Its updated notes are still covered by the hex check above.
        if (readable == text) {
            EXPECT_EQ(text + QStringLiteral("'"), again.name);
            EXPECT_EQ(QStringLiteral("\\") + text, again.notes);
        }
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, RenamingARecordRenamesItsDescendants)
{
    // A descendant is a name that begins with the old name and "::". The rows below include near
    // misses: a longer word before the separator, no separator at all, and the old name in the
    // middle of a path.
    const int parent = addAccount(QStringLiteral("Fee Income"));
    const int laundryId = addAccount(QStringLiteral("Fee Income::Laundry"));
    addAccount(QStringLiteral("Fee Income::Laundry::Coins"));
    addAccount(QStringLiteral("fee income::Parking"));  // the database compares names without case
    addAccount(QStringLiteral("Fee Incomes::Other"));   // not a descendant
    // The two literals join into "Fee IncomeLaundry", which starts with the old name but has no
    // "::" after it and must stay as it is.
    addAccount(QStringLiteral("Fee Income"
                              "Laundry"));
    addAccount(QStringLiteral("Other::Fee Income::Deep"));

    REC_ACCOUNT account;
    account.SetDB(&session);
    account.PutID(parent);
    ASSERT_TRUE(CDBItem::GetItem(&account));
    account.PutName(QStringLiteral("Service Income"));
    ASSERT_TRUE(account.WriteData());
    // "fee income::Parking" became "Service Income::Parking": the old prefix is matched without
    // regard to case and replaced as a whole, while the part from the separator on is kept.
    EXPECT_EQ((QStringList{QStringLiteral("Service Income"), QStringLiteral("Service Income::Laundry"),
                           QStringLiteral("Service Income::Laundry::Coins"), QStringLiteral("Service Income::Parking"),
                           QStringLiteral("Fee Incomes::Other"), QStringLiteral("Fee IncomeLaundry"),
                           QStringLiteral("Other::Fee Income::Deep")}),
              accountNames());

    // Saving without a change of name leaves every name as it is.
    ASSERT_TRUE(account.WriteData());
    EXPECT_EQ(QStringLiteral("Service Income::Laundry::Coins"), accountNames().value(2));

    // A sub-record renamed moves only its own descendants.
    REC_ACCOUNT laundry;
    // By now the row is called "Service Income::Laundry", since the parent's rename moved it. It
    // is loaded afresh, and its Coins row follows while its sibling Parking does not.
    laundry.SetDB(&session);
    laundry.PutID(laundryId);
    ASSERT_TRUE(CDBItem::GetItem(&laundry));
    laundry.PutName(QStringLiteral("Service Income::Machines"));
    ASSERT_TRUE(laundry.WriteData());
    EXPECT_EQ((QStringList{QStringLiteral("Service Income"), QStringLiteral("Service Income::Machines"),
                           QStringLiteral("Service Income::Machines::Coins"),
                           QStringLiteral("Service Income::Parking")}),
              accountNames().mid(0, 4));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, RenameTakesWildcardsAndQuotesLiterally)
{
    // Written out, this name is 50%_Off\'s. It holds both LIKE wildcards, the escape character and
    // a quote, which have to be taken as plain characters when descendants are looked up.
    const int wild = addAccount(QStringLiteral("50%_Off\\'s"));
    addAccount(QStringLiteral("50%_Off\\'s::Child"));
    addAccount(QStringLiteral("50X_Off\\'s::NotMine"));  // would match an unescaped '%'
    addAccount(QStringLiteral("50%YOff\\'s::NotMine"));  // would match an unescaped '_'
    addAccount(QStringLiteral("50%_Off's::NotMine"));    // would match an unescaped backslash
    // The accents matter for the length of the prefix. The name has 11 characters but 13 bytes in
    // UTF-8, so cutting by bytes would also remove the "::" of the child's name.
    const int accented = addAccount(QStringLiteral("Frais d'été"));
    addAccount(QStringLiteral("Frais d'été::Buanderie 😀"));

    REC_ACCOUNT account;
    account.SetDB(&session);
    // The record is not loaded before it is renamed, so it does not know its old name. The
    // descendants are still found, which means the save must take the old name from the stored row
    // and not from the record.
    account.PutID(wild);
    account.PutName(QStringLiteral("Half"));
    ASSERT_TRUE(account.WriteData());

    REC_ACCOUNT frais;
    frais.SetDB(&session);
    frais.PutID(accented);
    frais.PutName(QStringLiteral("Frais d'hiver"));
    ASSERT_TRUE(frais.WriteData());

    EXPECT_EQ((QStringList{QStringLiteral("Half"), QStringLiteral("Half::Child"),
                           QStringLiteral("50X_Off\\'s::NotMine"), QStringLiteral("50%YOff\\'s::NotMine"),
                           QStringLiteral("50%_Off's::NotMine"), QStringLiteral("Frais d'hiver"),
                           QStringLiteral("Frais d'hiver::Buanderie 😀")}),
              accountNames());

    // A name with a zero character is taken whole, not up to the zero.
    db().exec(QStringLiteral("DELETE FROM rec_accounts"));
    addAccount(QStringLiteral("Z"));
    addAccount(QStringLiteral("Z::Short"));
    // Cut at the zero character this name would be "Z". The rename would then move "Z::Short" to
    // "Y::Short" and leave the real child behind.
    const QString zeroed = QStringLiteral("Z") + QChar(0) + QStringLiteral("Long");
    const int zeroId = addAccount(zeroed);
    addAccount(zeroed + QStringLiteral("::Mine"));
    REC_ACCOUNT zero;
    zero.SetDB(&session);
    zero.PutID(zeroId);
    zero.PutName(QStringLiteral("Y"));
    ASSERT_TRUE(zero.WriteData());
    EXPECT_EQ((QStringList{QStringLiteral("Z"), QStringLiteral("Z::Short"), QStringLiteral("Y"),
                           QStringLiteral("Y::Mine")}),
              accountNames());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, OnlyRecordsThatOptInRenameDescendants)
{
    const int parent = addAccount(QStringLiteral("Rent"));
    addAccount(QStringLiteral("Rent::Garage"));
    REC_PLAIN_ACCOUNT plain;
    plain.SetDB(&session);
    plain.PutID(parent);
    plain.PutName(QStringLiteral("Rents"));
    ASSERT_TRUE(plain.WriteData());
    // The parent's row is renamed but the child keeps the old path, because the class does not
    // name a path column. Both classes use the same table, so the behaviour belongs to the record
    // class and not to the table.
    EXPECT_EQ((QStringList{QStringLiteral("Rents"), QStringLiteral("Rent::Garage")}), accountNames());
}

TEST_F(DbItemTest, FailedRenameOfTheRecordRenamesNoDescendant)
{
    const int parent = addAccount(QStringLiteral("Utilities"));
    addAccount(QStringLiteral("Utilities::Water"));
    addAccount(QStringLiteral("Taken"));

    REC_ACCOUNT account;
    account.SetDB(&session);
    account.PutID(parent);
    // The name belongs to another row, so the record's own update fails with the duplicate key
    // error. The child must keep its path in that case, or it would point to a parent name that
    // was not stored.
    account.PutName(QStringLiteral("Taken"));
    EXPECT_FALSE(account.WriteData());
    EXPECT_EQ(1062, session.LastError());
    EXPECT_EQ((QStringList{QStringLiteral("Utilities"), QStringLiteral("Utilities::Water"), QStringLiteral("Taken")}),
              accountNames());
}

// A rename writes the name alone: a copy read before another user changed the
// row leaves that change standing, and no save hook runs. A taken name and a
// row deleted meanwhile are refused, and the copy keeps its name.
TEST_F(DbItemTest, WriteNameWritesTheNameAloneOverAnOlderCopy)
{
    REC_ITEM stored = filled(QStringLiteral("Unit 101"));
    ASSERT_TRUE(stored.WriteData());
    REC_ITEM copy;
    copy.SetDB(&session);
    copy.PutID(stored.ID);
    ASSERT_TRUE(CDBItem::GetItem(&copy));
    // Stands in for another user's change. The copy still holds 12 units and the old notes, and a
    // full WriteData() from it would put those back over the new values.
    db().exec(QStringLiteral("UPDATE rec_items SET Units = 14, Notes = 'top floor', Rent = 990 WHERE ID = ")
              + QString::number(stored.ID));

    // Compare the row below: only the name differs from what the raw update left there. The empty
    // afterSaves shows that this path skips the hook, so work done in AfterSave does not happen on
    // such a rename.
    EXPECT_EQ(CDBItem::Renamed::Done, copy.WriteName(QStringLiteral("Unit 101A")));
    EXPECT_EQ(QStringLiteral("Unit 101A"), copy.GetName());
    EXPECT_TRUE(copy.afterSaves.empty());
    EXPECT_EQ((QStringList{QStringLiteral("Unit 101A"), QStringLiteral("14"), QStringLiteral("990.00"),
                           QStringLiteral("2024-02-29"), QStringLiteral("top floor"), QStringLiteral("1"),
                           QStringLiteral("2023-12-31 23:59:58"), QStringLiteral("0001FF"), QStringLiteral("1"),
                           QStringLiteral("fresh")}),
              row(stored.ID));

    REC_ITEM other = filled(QStringLiteral("Taken"));
    ASSERT_TRUE(other.WriteData());
    // The member changes only when the rename succeeds, so after this refusal the record still
    // shows the name that is in the database.
    EXPECT_EQ(CDBItem::Renamed::Duplicate, copy.WriteName(QStringLiteral("Taken")));
    EXPECT_EQ(1062, session.LastError());
    EXPECT_EQ(QStringLiteral("Unit 101A"), copy.GetName());

    db().exec(QStringLiteral("DELETE FROM rec_items WHERE ID = ") + QString::number(stored.ID));
    // Unlike WriteData(), which returns true for an update that matches no row, WriteName() tells
    // the caller that the row is missing. The count below shows that it does not insert a new one
    // instead.
    EXPECT_EQ(CDBItem::Renamed::Gone, copy.WriteName(QStringLiteral("Unit 102")));
    EXPECT_EQ(QStringLiteral("Unit 101A"), copy.GetName());
    EXPECT_EQ(1, count(QStringLiteral("rec_items")));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, WriteNameRenamesTheDescendantsOfANamePath)
{
    const int parent = addAccount(QStringLiteral("Utilities"));
    addAccount(QStringLiteral("Utilities::Water"));
    addAccount(QStringLiteral("Utility Room"));

    REC_ACCOUNT account;
    account.SetDB(&session);
    account.PutID(parent);
    ASSERT_TRUE(CDBItem::GetItem(&account));
    // WriteName() leaves out the save hooks but not the path rule: the child moves with its
    // parent. "Utility Room" merely begins with similar letters and stays.
    EXPECT_EQ(CDBItem::Renamed::Done, account.WriteName(QStringLiteral("Services")));
    EXPECT_EQ((QStringList{QStringLiteral("Services"), QStringLiteral("Services::Water"),
                           QStringLiteral("Utility Room")}),
              accountNames());
}

// The record's own row is saved: a descendant that cannot take the new name
// (another row holds it already) keeps its old one, unreported, and the save
// still succeeds.
TEST_F(DbItemTest, DescendantThatCannotBeRenamedDoesNotFailTheSave)
{
    const int parent = addAccount(QStringLiteral("Utilities"));
    addAccount(QStringLiteral("Utilities::Water"));
    addAccount(QStringLiteral("Utilities::Power"));
    // Holds the very name that "Utilities::Water" would be given, so renaming the descendants runs
    // into the unique key.
    addAccount(QStringLiteral("Services::Water"));

    REC_ACCOUNT account;
    account.SetDB(&session);
    account.PutID(parent);
    account.PutName(QStringLiteral("Services"));
    EXPECT_TRUE(account.WriteData());
    EXPECT_EQ(parent, account.ID);
    // Neither descendant moved, not even Power, whose new name was free. After such a save the old
    // children no longer match their parent's name, and the true result does not tell the caller.
    EXPECT_EQ((QStringList{QStringLiteral("Services"), QStringLiteral("Utilities::Water"),
                           QStringLiteral("Utilities::Power"), QStringLiteral("Services::Water")}),
              accountNames());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, ResetGivesEveryBoundColumnItsDefault)
{
    REC_ITEM r = filled(QStringLiteral("Full"));
    r.reset();
    // Reset leaves 0 and not -1, so a record that is to be inserted again needs PutID(-1)
    // afterwards. Saved as it is, it would update no row.
    EXPECT_EQ(0, r.ID);
    EXPECT_EQ(QString(), r.name);
    EXPECT_EQ(0, r.units);
    EXPECT_EQ(0.0, r.rent);
    EXPECT_EQ(ht::nullDate(), r.opened);
    EXPECT_EQ(QString(), r.notes);
    EXPECT_FALSE(r.active);
    EXPECT_EQ(ht::nullDate(), r.stamp);
    EXPECT_EQ(QByteArray(), r.data);
    EXPECT_EQ(QString(), r.code);  // read-only columns too
    // Not columns: kept.
    EXPECT_EQ(QStringLiteral("rec_items"), r.table);
    EXPECT_EQ(&session, r.db);

    // Defaults a binding names, from the start and after a reset.
    REC_FLOOR_ITEM f;
    EXPECT_EQ(1, f.floor);
    EXPECT_EQ(QStringLiteral("North"), f.wing);
    EXPECT_EQ(ht::nullDate(), f.opened);
    f.floor = 9;
    f.wing = QStringLiteral("East");
    f.units = 4;
    // One reset covers both levels: floor and wing return to the defaults named in the derived
    // binding, and units to the plain 0 of the inherited one.
    f.reset();
    EXPECT_EQ(1, f.floor);
    EXPECT_EQ(QStringLiteral("North"), f.wing);
    EXPECT_EQ(0, f.units);
}

TEST_F(DbItemTest, DerivedRecordExtendsItsBaseColumns)
{
    REC_FLOOR_ITEM f;
    // The derived columns follow the inherited ones, and the table is the same, so both record
    // classes can work on the same rows.
    EXPECT_EQ(QStringLiteral("SELECT `ID`, `Name`, `Units`, `Rent`, `Opened`, `Notes`, `Active`, `Stamp`, `Data`, "
                             "`Code`, `Floor`, `Wing` FROM rec_items"),
              f.GetSelectString());
    f.SetDB(&session);
    f.PutID(-1);
    f.PutName(QStringLiteral("Upstairs"));
    f.units = 3;
    // Differs from the binding's default 1 and from the table's default 0, so reading back -2
    // shows that the value was both written and loaded.
    f.floor = -2;
    f.wing = QStringLiteral("Süd 😀");
    ASSERT_TRUE(f.WriteData());
    EXPECT_EQ((std::vector<bool>{true}), f.afterSaves);  // the base record's hooks run

    REC_FLOOR_ITEM back;
    back.SetDB(&session);
    back.PutID(f.ID);
    ASSERT_TRUE(CDBItem::GetItem(&back));
    EXPECT_EQ(QStringLiteral("Upstairs"), back.name);
    EXPECT_EQ(3, back.units);
    EXPECT_EQ(-2, back.floor);
    EXPECT_EQ(QStringLiteral("Süd 😀"), back.wing);

    const REC_FLOOR_ITEM copy(back);
    EXPECT_EQ(-2, copy.floor);
    EXPECT_EQ(QStringLiteral("Süd 😀"), copy.wing);
    EXPECT_EQ(3, copy.units);
    EXPECT_EQ(QStringLiteral("rec_items"), copy.table);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, RecordMacroConstructors)
{
    // Every constructor runs the record's initDefaults(): a copy, too, refuses
    // an empty name.
    const REC_ACCOUNT made;
    EXPECT_FALSE(made.allow_empty_name);
    EXPECT_EQ(QStringLiteral("rec_accounts"), made.table);
    const REC_ACCOUNT copied(made);
    EXPECT_FALSE(copied.allow_empty_name);
    EXPECT_EQ(QStringLiteral("rec_accounts"), copied.table);
    std::map<QString, QString> map{{QStringLiteral("units"), QStringLiteral("1")}};
    const REC_ACCOUNT restricted(map);
    EXPECT_FALSE(restricted.allow_empty_name);
    EXPECT_TRUE(restricted.restrictions.empty());  // the base ignores restriction maps
    EXPECT_EQ(QStringLiteral("rec_accounts"), restricted.table);

    // The restriction constructor starts from the defaults too.
    const REC_FLOOR_ITEM floor(map);
    EXPECT_EQ(1, floor.floor);
    EXPECT_EQ(map, floor.restrictions);
    EXPECT_EQ(ht::nullDate(), floor.opened);
}

TEST_F(DbItemTest, RestrictionValuesReachTheSelectAsLiterals)
{
    const QString hostile = QStringLiteral("O'Brien \\' OR 1=1 -- 😀");
    // The three rows share units 2 and differ in name. A restriction that slipped through as SQL
    // would therefore match all three instead of the number given in its case.
    for (const QString& name : {hostile, QStringLiteral("O'Brien"), QStringLiteral("1")}) {
        REC_ITEM r = filled(name);
        r.units = 2;
        ASSERT_TRUE(r.WriteData());
    }
    struct Case {
        std::map<QString, QString> map;
        int rows;
    };
    // With "0 OR 1=1" the number read is 0, so the condition is Units = 0 and no row fits, whereas
    // the raw text would have matched three. The last case joins both restrictions and keeps the
    // one row named "1".
    const Case cases[] = {
        {{{QStringLiteral("name"), hostile}}, 1},
        {{{QStringLiteral("name"), QStringLiteral("O'Brien")}}, 1},
        {{{QStringLiteral("name"), QStringLiteral("x' OR '1'='1")}}, 0},
        {{{QStringLiteral("units"), QStringLiteral("2")}}, 3},
        // A number restriction is the number its text starts with, never SQL.
        {{{QStringLiteral("units"), QStringLiteral("0 OR 1=1")}}, 0},
        {{{QStringLiteral("units"), QStringLiteral("2")}, {QStringLiteral("name"), QStringLiteral("1")}}, 1},
    };
    for (const Case& c : cases) {
        std::map<QString, QString> map = c.map;
        REC_ITEM some(map);
        SCOPED_TRACE(some.GetSelectString().toString().toStdString());
        CResultSet result = session.MakeResultSet(some.GetSelectString());
        EXPECT_EQ(c.rows, result.GetRowCount());
    }
    EXPECT_EQ(3, count(QStringLiteral("rec_items")));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, EveryColumnRoundTrips)
{
    REC_ITEM item;
    item.SetDB(&session);
    // The helper needs a record with a session, and it returns a gtest result that carries its own
    // message, so a failure here names the columns that lost their values.
    EXPECT_TRUE(ht::test::recordRoundTrip(item));

    REC_FLOOR_ITEM floor;
    floor.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(floor));

    REC_ACCOUNT account;  // no empty names
    account.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(account));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(DbItemTest, RoundTripNamesTheColumnsThatLoseValues)
{
    REC_MISBOUND misbound;
    misbound.SetDB(&session);
    // The result is kept instead of being checked at once, since this test expects a failure and
    // wants to read its message.
    const ::testing::AssertionResult result = ht::test::recordRoundTrip(misbound);
    ASSERT_FALSE(result);
    const QString message = QString::fromStdString(result.message());
    // The message uses the name of the table column, Units, and not that of the member bound to
    // it, label. The text cannot survive in an INT column.
    EXPECT_TRUE(message.contains(QStringLiteral("column Units: wrote \"O'Brien's"))) << result.message();
    // A date and time into a DATE column keeps only the day.
    EXPECT_TRUE(
        message.contains(QStringLiteral("column Opened: wrote 2024-02-29 13:05:09, read back 2024-02-29 00:00:00")))
        << result.message();
    EXPECT_FALSE(message.contains(QStringLiteral("column Name"))) << result.message();
}

}  // namespace
