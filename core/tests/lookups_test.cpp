/*
 * Checks the accounting look-ups: default accounts, the company of an account or vendor, the
 * current company, occupants, province names, and the saving of settings. SetUp puts rows with IDs
 * of their own into shared tables and removes earlier ones first, leaving the other rows alone.
 * The account numbers differ from column to column, so a result tells which column it was read
 * from. The tests of UpdateDefaults watch two places that have to agree, the options table and the
 * session's own settings.
 */
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Two tenancies in one property: one in a plain unit, one in a commercial unit
// (bedroom 100 or more). Every default account of the property and of its
// company has a number of its own.
class LookupsTest : public SessionTest {
protected:
    // The property's accounts start at 100 and the company's at 200, and the rest of the number is
    // often the kind asked for: kind 15 gives 115 or 215, kind 37 gives 137 or 237. Parking is an
    // exception for the property, where kind 14 gives 152. The deletes stand before the inserts so
    // that rows left from an earlier test cannot clash with the fixed IDs.
    void SetUp() override
    {
        SessionTest::SetUp();
        // Problem reports are collected from here on, so a test can check that none was made, or
        // exactly one.
        recordProblemReports();
        db().execAll({
            QStringLiteral("DELETE FROM buildings WHERE ID = 9001"),
            QStringLiteral("DELETE FROM apts WHERE ID IN (9101, 9102)"),
            QStringLiteral("DELETE FROM tenantinfo WHERE ID IN (9201, 9202)"),
            QStringLiteral("DELETE FROM tenanthistory WHERE ID = 9301"),
            QStringLiteral("DELETE FROM codes WHERE ID IN (9401, 9402, 9403)"),
            QStringLiteral("DELETE FROM companies WHERE ID = 9501"),
            QStringLiteral("DELETE FROM chartofaccounts WHERE ID = 9601"),
            QStringLiteral("DELETE FROM vendors WHERE ID = 9701"),
            QStringLiteral("DELETE FROM people WHERE TenantID IN (9201, 9202)"),
            QStringLiteral("DELETE FROM options WHERE name LIKE 'lookup%'"),
            QStringLiteral(
                "INSERT INTO buildings SET ID = 9001, rentrecid = 100, rentincomeid = 101, otherrecid = 102, "
                "otherincomeid = 103, vacancylossid = 104, bankid = 105, lmracctid = 106, lmrcreditid = 107, "
                "prop_custom1 = 108, prop_custom5 = 112, ap_id = 113, "
                "prop_custom6 = 115, prop_custom28 = 137, nsfid = 139, commercial_rent_income = 150, "
                "rentcreditid = 151, parkingincomeid = 152"),
            QStringLiteral("INSERT INTO apts SET ID = 9101, BuildingID = 9001, Name = '101', Bedroom = 2"),
            QStringLiteral("INSERT INTO apts SET ID = 9102, BuildingID = 9001, Name = '102', Bedroom = 100"),
            QStringLiteral("INSERT INTO tenantinfo SET ID = 9201, AptID = 9101"),
            QStringLiteral("INSERT INTO tenantinfo SET ID = 9202, AptID = 9102"),
            QStringLiteral("INSERT INTO tenanthistory SET ID = 9301, TenantID = 9201"),
            // Rent income / bank; custom 6 / custom 28; no slot (falls to plus/minus and include_late).
            QStringLiteral("INSERT INTO codes SET ID = 9401, debit_type = 0, credit_type = 7"),
            QStringLiteral("INSERT INTO codes SET ID = 9402, debit_type = 15, credit_type = 37"),
            QStringLiteral("INSERT INTO codes SET ID = 9403, debit_type = 38, credit_type = 38, PlusMinus = -1, "
                           "include_late = 0"),
            QStringLiteral("INSERT INTO companies SET ID = 9501, rent_rec = 200, rent_income = 201, other_rec = 202, "
                           "other_income = 203, bankid = 205, lmr_holding = 206, lmr_credit = 207, "
                           "prop_custom1 = 208, prop_custom5 = 212, apid = 213, parking_income = 214, "
                           "prop_custom6 = 215, prop_custom28 = 237, gst_paid = 238, nsf = 239"),
            QStringLiteral("INSERT INTO chartofaccounts SET ID = 9601, CompanyID = 77"),
            QStringLiteral("INSERT INTO vendors SET ID = 9701, CompanyID = 78"),
            QStringLiteral(
                "INSERT INTO people (TenantID, FirstName, LastName, onLease) VALUES (9201, 'Ann', 'Lee', 1), "
                "(9201, 'Bob', 'Off', 0), (9201, 'Cy', 'O''Neil', 1), (9202, 'Dee', 'Other', 1)"),
        });
    }

    // GROUP_CONCAT joins the values of all rows with this name, so two rows would read "old,older"
    // and an exact match also proves that there is a single row. A name without rows gives an
    // empty text. sqlText() quotes the name, which one test needs for its quotes and backslash.
    QString optionValue(const QString& name)
    {
        return db().value(QStringLiteral("SELECT GROUP_CONCAT(value) FROM options WHERE name = ")
                          + QString(ht::sqlText(name)));
    }
};

TEST_F(LookupsTest, DefaultAccountOfACodeAPropertyOrACompany)
{
    // Source 0 reads a code, 1 the property and 2 the company. Look-up 2 takes the ID of a
    // tenancy, 3 that of a ledger row and 5 that of a company; row 9301 leads to tenancy 9201, its
    // unit 9101 and property 9001. A code's types are not numbered like the kinds: 7 is the bank
    // in code 9401 but the LMR credit for a property, and 0 is rent income in the code but rent
    // receivable for a property. Anything not found gives -1.
    const struct {
        const char* name;
        int codeOrKind;
        int source;
        int id;
        int lookup;
        // Chooses between the code's two types: true reads credit_type, false debit_type. The rows
        // for a property or a company leave it false.
        bool credit;
        int expected;
    } cases[] = {
        {"code, debit: rent income", 9401, 0, 9201, 2, false, 101},
        {"code, credit: bank", 9401, 0, 9201, 2, true, 105},
        {"code, debit in a commercial unit: commercial rent income", 9401, 0, 9202, 2, false, 150},
        {"code, commercial unit, credit side unaffected", 9401, 0, 9202, 2, true, 105},
        {"code, by ledger row", 9401, 0, 9301, 3, false, 101},
        {"code, slot 15: custom 6", 9402, 0, 9201, 2, false, 115},
        {"code, slot 37: custom 28", 9402, 0, 9201, 2, true, 137},
        {"code without a slot, payment off arrears: debit rent receivable", 9403, 0, 9201, 2, false, 100},
        {"code without a slot, payment off arrears: credit bank", 9403, 0, 9201, 2, true, 105},
        {"code 9: no query", 9, 0, 9201, 2, false, -1},
        {"no such code: NULL", 9499, 0, 9201, 2, false, -1},
        {"property rent receivable", 0, 1, 9201, 2, false, 100},
        {"property vacancy loss", 4, 1, 9201, 2, false, 104},
        {"property LMR credit", 7, 1, 9201, 2, false, 107},
        {"property kind 8: custom 1", 8, 1, 9201, 2, false, 108},
        {"property kind 12: custom 5", 12, 1, 9301, 3, false, 112},
        {"property kind 13: payables", 13, 1, 9201, 2, false, 113},
        {"property kind 14: parking income", 14, 1, 9201, 2, false, 152},
        {"property kind 15: custom 6", 15, 1, 9201, 2, false, 115},
        {"property kind 37: custom 28", 37, 1, 9201, 2, false, 137},
        {"property kind 38: none", 38, 1, 9201, 2, false, -1},
        {"property kind 39: NSF", 39, 1, 9201, 2, false, 139},
        {"property, unknown kind", 40, 1, 9201, 2, false, -1},
        {"property, no such tenancy", 0, 1, 9299, 2, false, -1},
        {"property, look-up by company: none", 0, 1, 9501, 5, false, -1},
        {"company rent receivable", 0, 2, 9501, 5, false, 200},
        {"company LMR holding", 6, 2, 9501, 5, false, 206},
        {"company kind 4: no vacancy loss", 4, 2, 9501, 5, false, -1},
        {"company kind 13: payables", 13, 2, 9501, 5, false, 213},
        {"company kind 14: parking income", 14, 2, 9501, 5, false, 214},
        {"company kind 15: custom 6", 15, 2, 9501, 5, false, 215},
        {"company kind 37: custom 28", 37, 2, 9501, 5, false, 237},
        {"company kind 38: GST paid", 38, 2, 9501, 5, false, 238},
        {"company kind 39: NSF", 39, 2, 9501, 5, false, 239},
        {"company, no such company", 0, 2, 9599, 5, false, -1},
        {"unknown look-up", 0, 2, 9501, 4, false, -1},
        {"unknown source", 0, 3, 9201, 2, false, -1},
    };
    // Tenancy 9202 is in the unit with bedroom 100, so code 9401 gives 150 for it on the debit
    // side where tenancy 9201 gets 101; the credit side is 105 for both. Code 9403 has type 38,
    // which names no account, so its PlusMinus of -1 and include_late of 0 decide: 100 for the
    // debit, 105 for the credit.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, GetDefaultAccount(c.codeOrKind, c.source, c.id, c.lookup, c.credit, &session)) << c.name;
    // A look-up that finds nothing is an ordinary result: the -1 cases above must not be reported
    // as problems.
    EXPECT_EQ(QStringList(), problemReports());
}

TEST_F(LookupsTest, CompanyOfAnAccountOrAVendor)
{
    // The two companies differ, 77 and 78, so reading the wrong table could not pass unnoticed. A
    // missing row gives -1.
    EXPECT_EQ(77, GetCompanyFromAccount(9601, &session));
    EXPECT_EQ(-1, GetCompanyFromAccount(9699, &session));
    EXPECT_EQ(78, GetCompanyFromVendor(9701, &session));
    EXPECT_EQ(-1, GetCompanyFromVendor(9799, &session));
}

TEST_F(LookupsTest, CurrentCompanyAndGlobalVendorsFromTheSettings)
{
    const struct {
        const char* company;
        const char* global;
        int expectedCompany;
        bool expectedGlobal;
    } cases[] = {
        {"12", "1", 12, true},
        {"", "", 0, false},
        {" 7x", "0", 7, false},
        {"-3", "2", -3, true},
    };
    for (const auto& c : cases) {
        session.options[QStringLiteral("AccountingCompany")] = QString::fromLatin1(c.company);
        session.options[QStringLiteral("GlobalAccounting")] = QString::fromLatin1(c.global);
        EXPECT_EQ(c.expectedCompany, GetCurrentCompany(&session)) << c.company;
        EXPECT_EQ(c.expectedGlobal, UseGlobalVendors(&session)) << c.global;
    }
    // A setting that is absent reads as 0, just like an empty one, whereas a missing session gives
    // -1. Callers can tell the two apart.
    session.options.remove(QStringLiteral("AccountingCompany"));
    EXPECT_EQ(0, GetCurrentCompany(&session));
    EXPECT_EQ(-1, GetCurrentCompany(nullptr));
    EXPECT_FALSE(UseGlobalVendors(nullptr));
}

TEST_F(LookupsTest, OccupantsOnTheLease)
{
    // The list starts with an entry to show that names are added to it and nothing is cleared.
    QStringList names{QStringLiteral("kept")};
    GetLeaseOccupants(&session, 9201, &names);
    // Sorted before the comparison, so the test does not depend on the order of the rows. Bob is
    // not on the lease and Dee belongs to the other tenancy, so neither appears.
    names.sort();
    EXPECT_EQ((QStringList{QStringLiteral("Ann Lee"), QStringLiteral("Cy O'Neil"), QStringLiteral("kept")}), names);

    QStringList none;
    GetLeaseOccupants(&session, 9299, &none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(LookupsTest, ProvinceNameOrShortForm)
{
    // MySQL takes a 0 in an auto-increment column as a request for the next number unless this
    // mode is on, and the row below needs the ID 0 itself. The mode is added to those already set.
    db().exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"));
    db().exec(QStringLiteral("REPLACE INTO provinces (ID, Name, ShortForm) VALUES (0, 'Zero Land', 'ZL')"));
    // The sign chooses the form: 1 gives the full name and -1 the short one. Zero has no sign and
    // gives the short form, "ZL" and not "Zero Land". An unknown province gives an empty text with
    // either sign.
    const struct {
        int id;
        const char* expected;
    } cases[] = {
        {1, "Ontario"}, {-1, "ON"}, {3, "British Columbia"}, {-3, "BC"}, {0, "ZL"}, {99999, ""}, {-99999, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.expected), GetProvince2(&session, c.id)) << c.id;
    // SetUp does not clean the provinces, so the added row is taken out here.
    db().exec(QStringLiteral("DELETE FROM provinces WHERE ID = 0"));
}

TEST_F(LookupsTest, UpdateDefaultsReplacesTheRowsAndTheSettings)
{
    // Nothing to write gives 0.
    EXPECT_EQ(0, UpdateDefaults(&session, {}));

    // Two rows share the name, so the update has to replace both with one; changing a single row
    // would leave a joined value.
    db().exec(QStringLiteral("INSERT INTO options (name, value) VALUES ('lookupA', 'old'), ('lookupA', 'older')"));
    // Put into the statement unquoted, this name would close the list of names and make the
    // condition true for every row, and its last backslash would swallow the closing quote. It
    // starts with "lookup", so the clean-up in SetUp finds it too.
    const QString hostileName = QStringLiteral("lookup') OR 1=1; -- \\");
    const QString hostileValue = QStringLiteral("it's \"quoted\" \\ here");
    const std::map<QString, QString> written{{QStringLiteral("lookupA"), QStringLiteral("new")},
                                             {hostileName, hostileValue}};
    // The result is the number of settings written, 2, and not the number of rows touched: two old
    // rows were replaced as well.
    EXPECT_EQ(2, UpdateDefaults(&session, written));

    EXPECT_EQ(QStringLiteral("new"), optionValue(QStringLiteral("lookupA")));
    EXPECT_EQ(hostileValue, optionValue(hostileName));
    // The session's copy changes along with the table, so later reads from the session see the new
    // values.
    EXPECT_EQ(QStringLiteral("new"), session.options.value(QStringLiteral("lookupA")));
    EXPECT_EQ(hostileValue, session.options.value(hostileName));
    // The hostile name deleted no other setting.
    EXPECT_NE(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM options WHERE name NOT LIKE 'lookup%'")));
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(LookupsTest, UpdateDefaultsThatFailsChangesNothing)
{
    // The old value is put in both places, so the test can tell whether either of them changed.
    db().exec(QStringLiteral("INSERT INTO options (name, value) VALUES ('lookupKeep', 'old')"));
    session.options[QStringLiteral("lookupKeep")] = QStringLiteral("old");
    // The delete runs; the insert fails on the refused row.
    db().exec(QStringLiteral("CREATE TRIGGER lookup_refuse BEFORE INSERT ON options FOR EACH ROW "
                             "IF NEW.name = 'lookupRefused' THEN SIGNAL SQLSTATE '45000'; END IF"));
    // A copy of all settings, so the comparison also catches one that was added and not just one
    // that changed.
    const QHash<QString, QString> before = session.options;
    const int written = UpdateDefaults(&session,
                                       {{QStringLiteral("lookupKeep"), QStringLiteral("new")},
                                        {QStringLiteral("lookupRefused"), QStringLiteral("x")}});
    // Taken away before the checks, so that later inserts into options are not refused.
    db().exec(QStringLiteral("DROP TRIGGER lookup_refuse"));

    EXPECT_EQ(0, written);
    EXPECT_EQ(before, session.options);
    // The old row is there again, which means that the delete was undone along with the failed
    // insert.
    EXPECT_EQ(QStringLiteral("old"), optionValue(QStringLiteral("lookupKeep")));
    EXPECT_EQ(QString(), optionValue(QStringLiteral("lookupRefused")));
    // The failed update makes one report, not one for each setting.
    EXPECT_EQ(1, problemReports().size());
}

// Inside a caller's transaction the session's settings change when it
// commits, and stay as they were when it fails after the options were written.
TEST_F(LookupsTest, UpdateDefaultsInsideATransactionChangesTheSettingsWhenItCommits)
{
    for (const bool commits : {true, false}) {
        SCOPED_TRACE(commits ? "committed" : "failed later");
        // Set again in each round, since the committed round leaves "new" behind. Just the session
        // gets the old value; the table has no row of this name.
        session.options[QStringLiteral("lookupOuter")] = QStringLiteral("old");
        {
            // The block ends the scope before the checks that follow it, so they see the final
            // state.
            ht::TransactionScope scope(session);
            // The count is 1 as soon as the row is written, before it is known whether the
            // transaction will commit.
            EXPECT_EQ(1, UpdateDefaults(&session, {{QStringLiteral("lookupOuter"), QStringLiteral("new")}}));
            EXPECT_EQ(QStringLiteral("old"), session.options.value(QStringLiteral("lookupOuter")));
            // Marks the transaction as failed after the options were written, which makes commit()
            // below return false.
            if (!commits)
                scope.fail();
            EXPECT_EQ(commits, scope.commit());
        }
        EXPECT_EQ(commits ? QStringLiteral("new") : QStringLiteral("old"),
                  session.options.value(QStringLiteral("lookupOuter")));
        // After the failure the table has no row at all, since there was none before, while the
        // session still says "old".
        EXPECT_EQ(commits ? QStringLiteral("new") : QString(), optionValue(QStringLiteral("lookupOuter")));
        // Removes the committed row, so the second round starts without one and its empty result
        // means something.
        db().exec(QStringLiteral("DELETE FROM options WHERE name = 'lookupOuter'"));
    }
}

}  // namespace
