/*
 * Runs the CHARTOFACCOUNTS record against a real database and checks what it selects, saves,
 * deletes and computes. The fixture empties the tables first, the helpers then insert rows with
 * plain SQL, past the record, and read them back as '|'-joined text that a test compares whole.
 * Records under test mostly come from loadedAccount, which goes through the same list select as
 * the first test. Saves and deletes are also run under a trigger that makes one statement fail, to
 * show that they leave all rows as they were. The ledger tests reuse the fixture and add balanced
 * entry lines for balances, monthly totals and budgets.
 */
#include "core/accounting/chart_of_accounts.h"
#include "core/db/dbperm.h"
#include "core/records/db_item_list.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <QWidget>

#include <climits>
#include <memory>
#include "tests/support/books_check.h"

using ht::test::SessionTest;

namespace {

// Makes the two SQL builders callable from a test, so their text can be compared without running
// it. The tests use it with no session set, which means both builders have to work without one.
class COA_PROBE : public CHARTOFACCOUNTS {
public:
    using CHARTOFACCOUNTS::GetSelectString;
    using CHARTOFACCOUNTS::GetWriteData;
};

// Finds its own row, as the round trip reads it back; the account's own
// select lists the accounts of its company.
class COA_OWN_ROW : public CHARTOFACCOUNTS {
    HT_RECORD(COA_OWN_ROW, "ChartOfAccounts")
protected:
    // Narrows the select to one row once the record has an ID. With an ID of 0 or -1 the flag is
    // false and the restriction stays as the base class built it.
    ht::SqlFragment GetRestrictionsString() override
    {
        // The base restriction comes first and the ID is appended to it, so a company restriction
        // still applies beside the ID.
        ht::SqlFragment where = CHARTOFACCOUNTS::GetRestrictionsString();
        AppendCondition(where, ID > 0, whereId());
        return where;
    }
};

HT_IMPLEMENT_RECORD(COA_OWN_ROW, CHARTOFACCOUNTS)

class ChartOfAccountsTest : public SessionTest {
protected:
    // The base set-up has to run first, since the deletes below go through its database
    // connection. Whole tables are emptied because later checks count rows with no WHERE clause.
    void SetUp() override
    {
        SessionTest::SetUp();
        db().execAll({QStringLiteral("DELETE FROM chartofaccounts"), QStringLiteral("DELETE FROM bank_information"),
                      QStringLiteral("DELETE FROM budget_account_company"), QStringLiteral("DELETE FROM expenseentry"),
                      QStringLiteral("DELETE FROM accperiods"), QStringLiteral("DELETE FROM buildings")});
    }

    // A new account row; its ID.
    int addAccount(const QString& number, const QString& name, int company, const char* type = "Expense")
    {
        // Columns not named here take the table's defaults. The type goes in as its label, not its
        // number: "Bank" is read back as 3.
        db().exec(QStringLiteral("INSERT INTO chartofaccounts (AccountNumber, Name, CompanyID, AccountType) VALUES (")
                  + ht::sqlText(number) + QStringLiteral(", ") + ht::sqlText(name) + QStringLiteral(", ")
                  + ht::sqlNumber(company) + QStringLiteral(", ") + ht::sqlText(QString::fromLatin1(type))
                  + QStringLiteral(")"));
        // LAST_INSERT_ID() belongs to the connection, so this has to follow the insert on the same
        // connection with no other insert between them.
        return db().value(QStringLiteral("SELECT LAST_INSERT_ID()")).toInt();
    }

    // Keeps the first field of each row, so the query must select at least one column. No rows
    // give an empty list.
    QStringList column(const QString& sql)
    {
        QStringList list;
        for (const QStringList& r : db().rows(sql))
            list << r.front();
        return list;
    }

    // The account's row as stored, every column the record writes.
    QString storedAccount(int id)
    {
        // AccountType+0 yields the number of the label instead of its text, so the result compares
        // with the record's int. CONCAT_WS skips NULL arguments, so a NULL column would shorten
        // the text, not leave an empty place in it.
        return db().value(QStringLiteral("SELECT CONCAT_WS('|', AccountNumber, Name, IsActive, Description, "
                                         "AccountType+0, CompanyID, cam, consolidated, close_year_end, "
                                         "management_fee) FROM chartofaccounts WHERE ID = ")
                          + ht::sqlNumber(id));
    }

    // Nullable columns are spelled out as 'NULL' because CONCAT_WS would drop them and shift the
    // rest. Sorting by person_type first puts the account's own row (0) ahead of a person's (5),
    // the order the expected lists are built in.
    QStringList bankRows()
    {
        return column(QStringLiteral(
            "SELECT CONCAT_WS('|', account_id, person_type, name, IFNULL(address, 'NULL'), IFNULL(city, 'NULL'), "
            "province, institution, branch, account, current_cheque, IFNULL(postal, 'NULL'), companyid, reserve, "
            "country, account_desc_cheque) "
            "FROM bank_information ORDER BY person_type, account_id, companyid"));
    }

    // NULL sorts first in MySQL, so within a company the row without a property comes before those
    // of its properties.
    QStringList budgetRows()
    {
        return column(QStringLiteral("SELECT CONCAT_WS('|', chartid, companyid, start_date, end_date, amount, "
                                     "IFNULL(property_id, 'NULL')) FROM budget_account_company ORDER BY companyid, "
                                     "property_id, start_date"));
    }

    // Address and city are left out and read back as NULL, and the bank numbers are fixed. A row
    // with these values after a save is therefore one the save did not touch.
    void addBankRow(int account, int personType, int company, const char* name)
    {
        db().exec(QStringLiteral("INSERT INTO bank_information (account_id, person_type, companyid, name, "
                                 "institution, branch, account, current_cheque, postal) VALUES (")
                  + ht::sqlNumber(account) + QStringLiteral(", ") + ht::sqlNumber(personType) + QStringLiteral(", ")
                  + ht::sqlNumber(company) + QStringLiteral(", ") + ht::sqlText(QString::fromLatin1(name))
                  + QStringLiteral(", '001', '22', '333', 7, 'K1A')"));
    }

    // A line of `amount` on `account`; given `against`, its document's other line moves that account back
    // (the same record type, day and company).
    void addLine(int account, int recordType, const char* amount, const char* date = "2024-03-10", int company = 7,
                 const char* reconcileDate = nullptr, int reconciled = 0, int against = 0)
    {
        // The amount is spliced in as a bare number, so it must be valid SQL such as "-20.25". A
        // null reconcileDate is stored as NULL.
        db().exec(QStringLiteral("INSERT INTO expenseentry (ChartID, RecordType, Amount, date, companyid, "
                                 "reconcile_date, Reconciled) VALUES (")
                  + ht::sqlNumber(account) + QStringLiteral(", ") + ht::sqlNumber(recordType) + QStringLiteral(", ")
                  + QString::fromLatin1(amount) + QStringLiteral(", ") + ht::sqlText(QString::fromLatin1(date))
                  + QStringLiteral(", ") + ht::sqlNumber(company) + QStringLiteral(", ")
                  + (reconcileDate ? QString(ht::sqlText(QString::fromLatin1(reconcileDate))) : QStringLiteral("NULL"))
                  + QStringLiteral(", ") + ht::sqlNumber(reconciled) + QStringLiteral(")"));
        // Without a counter account the line stands alone and its document does not sum to zero,
        // which the delete test relies on.
        if (against == 0)
            return;
        // The first statement makes the line's own ID its document number, and the second copies
        // the line to the other account with that number and the opposite sign: 100.50 on cash
        // gives -100.50 on rent. The UPDATE leaves LAST_INSERT_ID() alone, so both statements mean
        // the same line. The reconcile columns are not copied.
        db().execAll(
            {QStringLiteral("UPDATE expenseentry SET RecordID = ID WHERE ID = LAST_INSERT_ID()"),
             QStringLiteral("INSERT INTO expenseentry (ChartID, RecordType, RecordID, Amount, date, companyid) "
                            "SELECT %1, RecordType, RecordID, -Amount, date, companyid FROM expenseentry "
                            "WHERE ID = LAST_INSERT_ID()")
                 .arg(against)});
    }

    // A statement on `table` that fails while the guard lives.
    struct FailingTrigger {
        // The trigger fires per row, so a statement that touches no row still succeeds. Its name
        // is fixed, so two guards cannot live at once. MySQL commits an open transaction on CREATE
        // TRIGGER, so the guard must be made before the save or delete it is to disturb, not
        // during it.
        FailingTrigger(const char* event, const char* table)
        {
            db().exec(QStringLiteral("CREATE TRIGGER coa_injected_failure BEFORE %1 ON %2 FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'injected failure'")
                          .arg(QLatin1String(event), QLatin1String(table)));
        }
        ~FailingTrigger() { db().exec(QStringLiteral("DROP TRIGGER IF EXISTS coa_injected_failure")); }
    };

    // Loads the way a list does: all accounts of the company are read and the one with this ID is
    // picked. The result is a copy, so it arrives without bank details and a test that needs them
    // calls GetBankInfo itself. An ID that is not listed fails the test but still returns an empty
    // record, so the caller runs on.
    CHARTOFACCOUNTS loadedAccount(int id, int company = 7)
    {
        CDBItemList<CHARTOFACCOUNTS> list(&session);
        std::map<QString, QString> restriction{{QStringLiteral("companyid"), QString::number(company)}};
        list.m_Item.SetRestrictions(restriction);
        for (const CHARTOFACCOUNTS& account : list.GetAll())
            if (account.ID == id)
                return account;
        ADD_FAILURE() << "account " << id << " is not listed";
        return CHARTOFACCOUNTS();
    }
};

HT_BOOKS_RULE_OFF(ChartOfAccountsTest, DocumentSums,
                  "the delete test's lines of an account, opening balances (record type 8) and a posted line, are "
                  "forged alone: the delete takes an account's opening balances and nothing else");

TEST_F(ChartOfAccountsTest, SelectsTheCompanysAccountsAndTheSharedOnesByNumber)
{
    // Inserted out of number order, so that the expected lists also prove the sorting. Company 0
    // marks an account shared by all: company 7 gets its own 2000 and 4000 plus the shared 1000,
    // but not company 8's 3000.
    addAccount(QStringLiteral("4000"), QStringLiteral("Rent"), 7);
    addAccount(QStringLiteral("1000"), QStringLiteral("Bank"), 0);
    addAccount(QStringLiteral("3000"), QStringLiteral("Equity"), 8);
    addAccount(QStringLiteral("2000"), QStringLiteral("Payables"), 7);
    const QString every = QStringLiteral("1000 2000 3000 4000");
    const struct {
        const char* name;
        std::map<QString, QString> restrictions;
        int id;
        QString expected;
    } cases[] = {
        {"company 7 and the shared accounts",
         {{QStringLiteral("companyid"), QStringLiteral("7")}},
         0,
         QStringLiteral("1000 2000 4000")},
        {"company 8", {{QStringLiteral("companyid"), QStringLiteral("8")}}, 0, QStringLiteral("1000 3000")},
        {"company 0: every account", {{QStringLiteral("companyid"), QStringLiteral("0")}}, 0, every},
        {"no restriction", {}, 0, every},
        {"only keys the account does not read", {{QStringLiteral("buildingid"), QStringLiteral("7")}}, 0, every},
        {"the prototype's ID does not narrow the list",
         {{QStringLiteral("companyid"), QStringLiteral("8")}},
         99,
         QStringLiteral("1000 3000")},
    };
    for (const auto& c : cases) {
        CDBItemList<CHARTOFACCOUNTS> list(&session);
        auto restrictions = c.restrictions;
        list.m_Item.SetRestrictions(restrictions);
        // The ID given here matches no account. If the select looked at it the list would be
        // empty, and COA_OWN_ROW is needed for the round trip for just that reason.
        list.m_Item.PutID(c.id);
        QStringList numbers;
        for (const CHARTOFACCOUNTS& account : list.GetAll())
            numbers << account.AccountNumber;
        EXPECT_EQ(c.expected, numbers.join(QLatin1Char(' '))) << c.name;
    }

    // With no restriction the text has no WHERE clause at all. StartingBalance is selected as a
    // constant 0, so the stored column never reaches the record.
    COA_PROBE shared;
    EXPECT_EQ(QStringLiteral("SELECT ID, AccountNumber, Description, AccountType+0 AS AccountType, "
                             "ChartOfAccounts.Name, IsActive, CompanyID, 0 AS StartingBalance, cam, consolidated, "
                             "close_year_end, management_fee FROM ChartOfAccounts ORDER BY AccountNumber"),
              shared.GetSelectString());
}

TEST_F(ChartOfAccountsTest, ReadsARow)
{
    // Four backslashes in the source are two in the SQL and one in the stored text, and the
    // doubled quote is stored as one. StartingBalance gets a value other than zero so that
    // ignoring it can be seen.
    db().exec(QStringLiteral("INSERT INTO chartofaccounts (AccountNumber, Name, IsActive, Description, AccountType, "
                             "CompanyID, StartingBalance, cam, consolidated, close_year_end, management_fee) VALUES "
                             "('1010', 'Cash O''Hara', 0, 'Main \\\\ account', 'Bank', 7, 12.34, 2, 1, 1, 1)"));
    // The table was emptied in the set-up, so the highest ID is that of the row just inserted.
    const CHARTOFACCOUNTS account =
        loadedAccount(db().value(QStringLiteral("SELECT MAX(ID) FROM chartofaccounts")).toInt());
    EXPECT_EQ(QStringLiteral("1010|Cash O'Hara|Main \\ account"),
              QStringList({account.AccountNumber, account.name, account.Description}).join(QLatin1Char('|')));
    EXPECT_EQ((std::vector<int>{3, 0, 7, 2, 1, 1, 1}),
              (std::vector<int>{account.AccountType, account.IsActive, account.CompanyID, account.cam,
                                account.consolidated, account.close_year_end, account.management_fee}));
    EXPECT_EQ(0.0, account.StartingBalance) << "never read from the table";

    // A new account, and one made for a company.
    std::map<QString, QString> company{{QStringLiteral("companyid"), QStringLiteral("7")}};
    // A default record belongs to company 0 and is already active. The constructor that takes
    // restrictions sets CompanyID from the same "companyid" key the list select reads.
    const CHARTOFACCOUNTS fresh;
    const CHARTOFACCOUNTS forCompany(company);
    EXPECT_EQ(QStringLiteral("ChartOfAccounts"), fresh.table);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, 1}),
              (std::vector<int>{fresh.ID, fresh.CompanyID, fresh.IsActive, fresh.AccountType, fresh.allow_empty_name,
                                fresh.flag1}));
    // Column 1 is the one in which GetColumnText gives the name.
    EXPECT_EQ((std::map<int, int>{{1, 150}}), fresh.column_widths);
    EXPECT_EQ(7, forCompany.CompanyID);
}

TEST_F(ChartOfAccountsTest, WritesItsColumns)
{
    // Parent and own part are joined with "::" on writing: "5000" and "5010" give "5000::5010".
    // Under global accounting the row goes to company 0 although the record says 7. Type 19 is
    // stored as it is, while 20 ends up as 0.
    const struct {
        const char* name;
        QString parentName;
        QString parentNumber;
        bool global;
        int type;
        QString stored;
    } cases[] = {
        {"a top-level account", {}, {}, false, 9, QStringLiteral("5010|Water|1|Tap 'n' pipe|9|7|3|1|1|1")},
        {"a sub-account", QStringLiteral("Utilities"), QStringLiteral("5000"), false, 7,
         QStringLiteral("5000::5010|Utilities::Water|1|Tap 'n' pipe|7|7|3|1|1|1")},
        {"accounting shared by all companies",
         {},
         {},
         true,
         19,
         QStringLiteral("5010|Water|1|Tap 'n' pipe|19|0|3|1|1|1")},
        {"a type without a place in the table",
         {},
         {},
         false,
         20,
         QStringLiteral("5010|Water|1|Tap 'n' pipe|0|7|3|1|1|1")},
    };
    for (const auto& c : cases) {
        db().exec(QStringLiteral("DELETE FROM chartofaccounts"));
        session.options[QStringLiteral("GlobalAccounting")] = c.global ? QStringLiteral("1") : QStringLiteral("0");
        CHARTOFACCOUNTS account;
        account.SetDB(&session);
        // An ID of -1 makes the save insert a new row. WriteData then puts the new ID into the
        // record, and the check of the stored row uses it.
        account.PutID(-1);
        account.AccountNumber = QStringLiteral("5010");
        account.PutName(QStringLiteral("Water"));
        account.extra_text = c.parentName;
        account.parent_number = c.parentNumber;
        account.Description = QStringLiteral("Tap 'n' pipe");
        account.AccountType = c.type;
        account.CompanyID = 7;
        account.cam = 3;
        account.consolidated = 1;
        account.close_year_end = true;
        account.management_fee = true;
        ASSERT_TRUE(account.WriteData()) << c.name;
        EXPECT_GT(account.ID, 0) << c.name;
        EXPECT_EQ(c.stored, storedAccount(account.ID)) << c.name;
        // The joined path exists in the table but not in the record. Were it copied back, a second
        // save would put the parent in front once more.
        EXPECT_EQ(QStringLiteral("Water"), account.GetName()) << c.name << ": the record keeps its own name";
    }
    // The option is held by the session, not by a record, so it is taken out before the saves
    // further down.
    session.options.remove(QStringLiteral("GlobalAccounting"));

    // The text names neither the table nor the row, and values not set here show their defaults:
    // active 1, an empty description and zeros. Parent parts are joined in this step, before any
    // statement runs.
    COA_PROBE text;
    text.AccountNumber = QStringLiteral("5010");
    text.PutName(QStringLiteral("Water"));
    text.extra_text = QStringLiteral("Utilities");
    text.parent_number = QStringLiteral("5000");
    text.AccountType = 7;
    text.CompanyID = 7;
    EXPECT_EQ(QStringLiteral("SET `AccountNumber` = '5000::5010', `Name` = 'Utilities::Water', `IsActive` = 1, "
                             "`Description` = '', `AccountType` = 7, `CompanyID` = 7, `cam` = 0, `consolidated` = 0, "
                             "`close_year_end` = 0, `management_fee` = 0"),
              text.GetWriteData());

    // Renaming a parent renames its sub-accounts; an account needs a name;
    // a number already taken in the company is the caller's to explain.
    db().exec(QStringLiteral("DELETE FROM chartofaccounts"));
    // No parent ID links the two rows; the "::" path in number and name is the sole tie between
    // them.
    const int parent = addAccount(QStringLiteral("5000"), QStringLiteral("Utilities"), 7);
    const int child = addAccount(QStringLiteral("5000::5010"), QStringLiteral("Utilities::Water"), 7);
    CHARTOFACCOUNTS renamed = loadedAccount(parent);
    renamed.PutName(QStringLiteral("Services"));
    ASSERT_TRUE(renamed.WriteData());
    // Sections 0 and 1 are number and name. The number path stays, since the parent kept its
    // number, and just the first part of the name changes.
    EXPECT_EQ(QStringLiteral("5000::5010|Services::Water"), storedAccount(child).section(QLatin1Char('|'), 0, 1));

    CHARTOFACCOUNTS unnamed = loadedAccount(child);
    unnamed.PutName(QString());
    EXPECT_FALSE(unnamed.WriteData());
    // With ID -1 the copy is inserted under a number its company already has. MySQL refuses it
    // with error 1062, duplicate key, and the session must still hold that code after WriteData
    // has returned.
    CHARTOFACCOUNTS duplicate = loadedAccount(child);
    duplicate.PutID(-1);
    EXPECT_FALSE(duplicate.WriteData());
    EXPECT_EQ(1062, session.LastError());
    // Parent and child are the two rows, so neither refused save added one. The prompt list is
    // checked next because a refusal must come back as a return value, without a message to the
    // user.
    EXPECT_EQ(QStringLiteral("2"), db().value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts")));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ChartOfAccountsTest, RoundTrip)
{
    // The round trip needs a record that finds its own row. The plain account would list all
    // accounts of the company and could read back a different one.
    COA_OWN_ROW prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

TEST_F(ChartOfAccountsTest, RewritesTheBankRowOnlyWhenTheDetailsAreTheAccounts)
{
    // %1 stands for the account's ID. The first two texts are what addBankRow stores, with table
    // defaults in the columns it leaves out; the third holds the values typed in below, with a
    // quote and a backslash to test the escaping.
    const QString untouched = QStringLiteral("%1|0|Old Bank|NULL|NULL|0|001|22|333|7|K1A|7|0.0000|1|");
    const QString person = QStringLiteral("%1|5|Person|NULL|NULL|0|001|22|333|7|K1A|7|0.0000|1|");
    const QString typed = QStringLiteral("%1|0|New Bank|1 Main St|Ottawa|9|0012'|03\\4|0012-345|101|K2P 1A1|7|"
                                         "250.0000|2|Cheque 'A'");
    // The steps differ in how bank_loaded gets set. FromList leaves it false, two steps set it
    // through GetBankInfo, and SetByEditor sets it by hand.
    enum Step { FromList, Loaded, SetByEditor, LoadedTurnedExpense };
    const struct {
        const char* name;
        Step step;
        QString expected;
    } cases[] = {
        {"read from a list: the bank row stays", FromList, untouched},
        {"loaded and changed", Loaded, typed},
        {"set by the editor", SetByEditor, typed},
        {"loaded, then no longer a bank account", LoadedTurnedExpense, QString()},
    };
    for (const auto& c : cases) {
        db().execAll({QStringLiteral("DELETE FROM chartofaccounts"), QStringLiteral("DELETE FROM bank_information")});
        const int id = addAccount(QStringLiteral("1010"), QStringLiteral("Cash"), 7, "Bank");
        // The editor case starts with no bank row of the account, so its save has to create one;
        // the others start from an existing row.
        if (c.step != SetByEditor)
            addBankRow(id, 0, 7, "Old Bank");
        // A person of the same number keeps the bank row of his own.
        addBankRow(id, 5, 7, "Person");

        CHARTOFACCOUNTS account = loadedAccount(id);
        ASSERT_EQ(CHARTOFACCOUNTS::kBankType, account.AccountType) << c.name;
        if (c.step == Loaded || c.step == LoadedTurnedExpense) {
            ASSERT_TRUE(account.GetBankInfo()) << c.name;
        }
        // An editor that fills in details for an account without a bank row has nothing to load,
        // so it sets the flag and the company itself. The company goes into the row's companyid, 7
        // here.
        if (c.step == SetByEditor) {
            account.bank_companyid = 7;
            account.bank_loaded = true;
        }
        // Type 7 is not the bank type. Since the details were loaded, the save removes the
        // account's bank row, and the expected text is empty.
        if (c.step == LoadedTurnedExpense)
            account.AccountType = 7;
        // The fields are filled in all four cases, also where the details were not loaded, so that
        // a save which ignored the flag would show up as "New Bank" in the first case.
        account.bank_name = QStringLiteral("New Bank");
        account.bank_address = QStringLiteral("1 Main St");
        account.bank_city = QStringLiteral("Ottawa");
        account.bank_province = 9;
        account.bank_institution = QStringLiteral("0012'");
        account.bank_branch = QStringLiteral("03\\4");
        account.bank_account = QStringLiteral("0012-345");
        account.bank_current_cheque = 101;
        account.bank_postal = QStringLiteral("K2P 1A1");
        account.bank_reserve = 250.0;
        account.bank_country = 2;
        account.bank_account_desc_cheque = QStringLiteral("Cheque 'A'");
        ASSERT_TRUE(account.WriteData()) << c.name;

        QStringList expected;
        if (!c.expected.isEmpty())
            expected << c.expected.arg(id);
        // The person's row shares the account_id but has person_type 5. It must survive each case,
        // the one that deletes the account's row included.
        expected << person.arg(id);
        EXPECT_EQ(expected, bankRows()) << c.name;
    }

    // What a load reads; nothing without a row, a company or an ID.
    db().execAll({QStringLiteral("DELETE FROM chartofaccounts"), QStringLiteral("DELETE FROM bank_information")});
    const int id = addAccount(QStringLiteral("1010"), QStringLiteral("Cash"), 7, "Bank");
    // Each column gets a value of its own, so two columns read in the wrong order would not go
    // unnoticed.
    db().exec(QStringLiteral("INSERT INTO bank_information (account_id, person_type, companyid, name, address, city, "
                             "province, postal, institution, branch, account, current_cheque, reserve, country, "
                             "account_desc_cheque) VALUES (")
              + ht::sqlNumber(id) + QStringLiteral(", 0, 7, 'N', 'A', 'C', 4, 'P', 'I', 'B', 'Acc', 55, 1.5, 3, 'D')"));
    CHARTOFACCOUNTS account = loadedAccount(id);
    ASSERT_TRUE(account.GetBankInfo());
    EXPECT_EQ(QStringLiteral("N|A|C|P|I|B|Acc|D"),
              QStringList({account.bank_name, account.bank_address, account.bank_city, account.bank_postal,
                           account.bank_institution, account.bank_branch, account.bank_account,
                           account.bank_account_desc_cheque})
                  .join(QLatin1Char('|')));
    EXPECT_EQ((std::vector<int>{4, 55, 7, 3}),
              (std::vector<int>{account.bank_province, account.bank_current_cheque, account.bank_companyid,
                                account.bank_country}));
    EXPECT_EQ(1.5, account.bank_reserve);
    EXPECT_GT(account.bank_id, 0);
    EXPECT_FALSE(CHARTOFACCOUNTS(account).bank_loaded) << "a copy does not carry the bank details";

    // Three ways to find nothing: company 8 has no bank row for this account, company 0 names no
    // single company, and the last record has a company but an ID of 0. In each the flag must stay
    // false, or a later save would take the empty fields for real details.
    CHARTOFACCOUNTS otherCompany = loadedAccount(id);
    otherCompany.CompanyID = 8;
    CHARTOFACCOUNTS allCompanies = loadedAccount(id);
    allCompanies.CompanyID = 0;
    CHARTOFACCOUNTS noRow;
    noRow.SetDB(&session);
    noRow.CompanyID = 7;
    for (CHARTOFACCOUNTS* without : {&otherCompany, &allCompanies, &noRow}) {
        EXPECT_FALSE(without->GetBankInfo());
        EXPECT_FALSE(without->bank_loaded);
        EXPECT_TRUE(without->bank_name.isEmpty());
    }
}

TEST_F(ChartOfAccountsTest, BudgetsReplaceThoseOfTheirCompany)
{
    const int id = addAccount(QStringLiteral("5010"), QStringLiteral("Water"), 7);
    // Two rows from before the save: company 7's of 2023 has to go although its dates differ from
    // the new ones, and company 8's has to stay.
    db().exec(QStringLiteral("INSERT INTO budget_account_company (chartid, companyid, start_date, end_date, amount, "
                             "property_id) VALUES (%1, 7, '2023-01-01', '2023-01-31', 5, NULL), "
                             "(%1, 8, '2024-01-01', '2024-01-31', 6, NULL)")
                  .arg(id));
    CHARTOFACCOUNTS account = loadedAccount(id);
    BUDGET wide;
    wide.start = COleDateTime(2024, 1, 1, 0, 0, 0);
    wide.end = COleDateTime(2024, 1, 31, 0, 0, 0);
    // The third decimal is there to show the rounding: 100.256 is stored as 100.26.
    wide.amount = 100.256;
    wide.companyid = 7;
    // The copy keeps dates and company and adds a property. Where no property is set, as in the
    // first budget, the column is written as NULL.
    BUDGET building = wide;
    building.amount = -40;
    building.property_id = 12;
    account.budgets = {wide, building};
    ASSERT_TRUE(account.WriteData());
    const QString n = QString::number(id);
    EXPECT_EQ((QStringList{n + QStringLiteral("|7|2024-01-01|2024-01-31|100.26|NULL"),
                           n + QStringLiteral("|7|2024-01-01|2024-01-31|-40.00|12"),
                           n + QStringLiteral("|8|2024-01-01|2024-01-31|6.00|NULL")}),
              budgetRows());
}

TEST_F(ChartOfAccountsTest, ASaveFailingMidwayWritesNothing)
{
    // Failing inserts are enough for changed accounts too, because the save inserts bank and
    // budget rows even where older ones exist. In the last case the account row itself is new and
    // must vanish along with the failed bank row.
    const struct {
        const char* name;
        const char* table;
        bool isNew;
    } cases[] = {
        {"bank row of an account being changed", "bank_information", false},
        {"budget rows of an account being changed", "budget_account_company", false},
        {"bank row of a new account", "bank_information", true},
    };
    recordProblemReports();
    for (const auto& c : cases) {
        db().execAll({QStringLiteral("DELETE FROM chartofaccounts"), QStringLiteral("DELETE FROM bank_information"),
                      QStringLiteral("DELETE FROM budget_account_company")});
        const int id = addAccount(QStringLiteral("1010"), QStringLiteral("Cash"), 7, "Bank");
        addBankRow(id, 0, 7, "Old Bank");
        db().exec(QStringLiteral("INSERT INTO budget_account_company (chartid, companyid, start_date, end_date, "
                                 "amount) VALUES (%1, 7, '2024-01-01', '2024-01-31', 5)")
                      .arg(id));
        // Taken before the record is loaded and changed, so the comparison after the failure
        // covers account, bank and budget rows alike.
        const QString accountBefore = storedAccount(id);
        const QStringList bankBefore = bankRows();
        const QStringList budgetsBefore = budgetRows();

        CHARTOFACCOUNTS account = loadedAccount(id);
        ASSERT_TRUE(account.GetBankInfo()) << c.name;
        if (c.isNew) {
            // A number of its own keeps the insert clear of the duplicate check, so the save gets
            // as far as the bank row and fails there.
            account.PutID(-1);
            account.AccountNumber = QStringLiteral("1020");
        }
        account.PutName(QStringLiteral("Renamed"));
        account.bank_name = QStringLiteral("New Bank");
        BUDGET budget;
        budget.start = COleDateTime(2024, 1, 1, 0, 0, 0);
        budget.end = COleDateTime(2024, 1, 31, 0, 0, 0);
        budget.amount = 9;
        budget.companyid = 7;
        account.budgets = {budget};
        {
            // The block ends the guard's life right after the failed save. With the trigger still
            // in place the second save below would fail as well.
            FailingTrigger failing("INSERT", c.table);
            EXPECT_FALSE(account.WriteData()) << c.name;
        }
        EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts"))) << c.name;
        EXPECT_EQ(accountBefore, storedAccount(id)) << c.name;
        EXPECT_EQ(bankBefore, bankRows()) << c.name;
        EXPECT_EQ(budgetsBefore, budgetRows()) << c.name;
        // A failed statement has to be reported, and one failed save gives one report. The
        // duplicate number in the write test, by contrast, is left to the caller.
        EXPECT_EQ(1, problemReports().size()) << c.name;

        // Nothing of the failed save is left open: the next one goes through.
        ASSERT_TRUE(account.WriteData()) << c.name;
        // Looked up by the ID the record holds after the second save. If the failed insert had
        // left the ID of a row that was rolled back, no account with the new name would be found
        // here.
        EXPECT_EQ(QStringLiteral("Renamed"), storedAccount(account.ID).section(QLatin1Char('|'), 1, 1)) << c.name;
    }
}

TEST_F(ChartOfAccountsTest, DeleteTakesTheAccountWithItsTypeEightLinesOrNothing)
{
    // One line of another type blocks the delete, and the type-8 line beside it must then stay
    // too. In the last case the lines alone would permit the delete, but the account row is held
    // by the trigger.
    const struct {
        const char* name;
        std::vector<int> lineTypes;
        bool accountDeleteFails;
        bool deleted;
    } cases[] = {
        {"no lines", {}, false, true},
        {"type-8 lines only", {8, 8}, false, true},
        {"a posted line", {8, 1}, false, false},
        {"the account row cannot go", {8}, true, false},
    };
    recordProblemReports();
    for (const auto& c : cases) {
        db().execAll({QStringLiteral("DELETE FROM chartofaccounts"), QStringLiteral("DELETE FROM expenseentry")});
        const int id = addAccount(QStringLiteral("5010"), QStringLiteral("Water"), 7);
        const int other = addAccount(QStringLiteral("5020"), QStringLiteral("Gas"), 7);
        for (int type : c.lineTypes)
            addLine(id, type, "10");
        // The second account has a type-8 line of its own, which shows that the delete is limited
        // to the lines of its own account.
        addLine(other, 8, "10");
        CHARTOFACCOUNTS account = loadedAccount(id);
        bool result;
        {
            // Held by pointer so that the trigger exists in one case only. It is dropped at the
            // end of the block, before the rows are counted and before the next case empties the
            // table.
            std::unique_ptr<FailingTrigger> failing;
            if (c.accountDeleteFails)
                failing = std::make_unique<FailingTrigger>("DELETE", "chartofaccounts");
            result = account.Delete();
        }
        EXPECT_EQ(c.deleted, result) << c.name;
        const QString remaining = db().value(QStringLiteral("SELECT COUNT(*) FROM chartofaccounts"));
        const QString lines = db().value(QStringLiteral("SELECT COUNT(*) FROM expenseentry"));
        EXPECT_EQ(c.deleted ? QStringLiteral("1") : QStringLiteral("2"), remaining) << c.name;
        // The other account's line is the 1 in both branches. A refused delete leaves all lines:
        // with {8, 1} that makes 1 + 2 = 3.
        EXPECT_EQ(QString::number(c.deleted ? 1 : 1 + int(c.lineTypes.size())), lines) << c.name;
        // A refusal because of posted lines is a normal answer and is not reported; a statement
        // that fails in the database is.
        EXPECT_EQ(c.accountDeleteFails ? 1 : 0, problemReports().size()) << c.name;
    }
    // Without a session the delete returns false before it needs a database.
    CHARTOFACCOUNTS noSession;
    EXPECT_FALSE(noSession.Delete());
}

TEST_F(ChartOfAccountsTest, ColumnTexts)
{
    // Column 0 is what follows the last "::", so "a::b::c" gives "c" and "5000::" gives an empty
    // text. Type 0 shows the same text as type 1. The extreme ints check that the range is tested
    // before the type is used as an index.
    const struct {
        QString number;
        int type;
        QString column0;
        QString column2;
    } cases[] = {
        {QStringLiteral("5000::5010"), 3, QStringLiteral("5010"), QStringLiteral("Bank")},
        {QStringLiteral("a::b::c"), 1, QStringLiteral("c"), QStringLiteral("Accounts Payable")},
        {QStringLiteral("4000"), 0, QStringLiteral("4000"), QStringLiteral("Accounts Payable")},
        {QStringLiteral("5000::"), 19, QString(), QStringLiteral("Footer")},
        {QString(), 20, QString(), QStringLiteral("Add New")},
        {QStringLiteral("1"), 21, QStringLiteral("1"), QString()},
        {QStringLiteral("1"), -1, QStringLiteral("1"), QString()},
        {QStringLiteral("1"), INT_MAX, QStringLiteral("1"), QString()},
        {QStringLiteral("1"), INT_MIN, QStringLiteral("1"), QString()},
    };
    for (const auto& c : cases) {
        CHARTOFACCOUNTS account;
        account.AccountNumber = c.number;
        account.AccountType = c.type;
        account.PutName(QStringLiteral("Utilities::Water"));
        EXPECT_EQ(c.column0, account.GetColumnText(0)) << c.type;
        EXPECT_EQ(c.column0, account.GetDescriptor()) << c.type;
        // Unlike the number, the name is shown with its whole path.
        EXPECT_EQ(QStringLiteral("Utilities::Water"), account.GetColumnText(1)) << c.type;
        EXPECT_EQ(c.column2, account.GetColumnText(2)) << c.type;
        // Columns 0 to 2 exist. Numbers on either side of them give the marker text, not an empty
        // one.
        EXPECT_EQ(INVALID_COLUMN_TEXT, account.GetColumnText(3)) << c.type;
        EXPECT_EQ(INVALID_COLUMN_TEXT, account.GetColumnText(-1)) << c.type;
    }
    // Twenty texts serve types 1 to 20. The last, "Add New", can be shown but not stored: the
    // write test saves type 20 as 0.
    EXPECT_EQ(20u, CHARTOFACCOUNTS::account_types.size());
}

// An account's figures over its lines, each line's document moving the rent
// account (in the chart every company shares) back.
class ChartOfAccountsLedgerTest : public ChartOfAccountsTest {};

HT_BOOKS_RULE_OFF(ChartOfAccountsLedgerTest, RealAccounts,
                  "a line of company 8 on company 7's cash account is forged to see that company's balance of it");

TEST_F(ChartOfAccountsLedgerTest, LedgerFiguresAndBudgets)
{
    const int id = addAccount(QStringLiteral("1010"), QStringLiteral("Cash"), 7, "Bank");
    const int empty = addAccount(QStringLiteral("1020"), QStringLiteral("Petty"), 7, "Bank");
    const int rent = addAccount(QStringLiteral("4000"), QStringLiteral("Rent"), 0, "Income");
    CHARTOFACCOUNTS account = loadedAccount(id);
    CHARTOFACCOUNTS unused = loadedAccount(empty);
    const COleDateTime march(2024, 3, 31, 0, 0, 0);
    // The vector has 13 places so that a month's number is its index; place 0 stays unused.
    EXPECT_EQ(std::vector<double>(13, 0.0), unused.GetMonthlyTotals(march));
    EXPECT_EQ(ht::nullDate(), unused.LastReconciliation(7));
    EXPECT_EQ(0.0, unused.CurrentBalance(&session, 0, 0, march));

    addLine(id, 1, "100.50", "2024-01-15", 7, "2024-02-01", 2, rent);
    addLine(id, 1, "-20.25", "2024-03-10", 7, "2024-04-02", 2, rent);
    addLine(id, 1, "7", "2024-04-01", 7, nullptr, 0, rent);
    addLine(id, 1, "1000", "2024-01-20", 8, "2024-05-05", 2, rent);
    addLine(id, 1, "3", "2023-09-30", 7, nullptr, 0, rent);
    // A company of 0 means the account's own, and an unset date sets no limit. In the reconciled
    // case the reconcile date counts: February's is within 1 March, April's is not, and lines
    // never reconciled drop out, which leaves 100.5.
    const struct {
        const char* name;
        int reconciled;
        int company;
        COleDateTime date;
        double balance;
    } balances[] = {
        {"every line of the account's company", 0, 0, COleDateTime(), 90.25},
        {"up to a date", 0, 0, march, 83.25},
        {"another company", 0, 8, COleDateTime(), 1000.0},
        {"reconciled by a reconcile date", 2, 7, COleDateTime(2024, 3, 1, 0, 0, 0), 100.5},
        {"a date of 1900 or before limits nothing", 0, 7, COleDateTime(1900, 6, 1, 0, 0, 0), 90.25},
    };
    for (const auto& b : balances)
        EXPECT_DOUBLE_EQ(b.balance, account.CurrentBalance(&session, b.reconciled, b.company, b.date)) << b.name;

    // January is 100.50 + 1000 = 1100.5, so the monthly totals do not separate companies. The date
    // given picks the year and not an end: April is included although the date is 31 March, and
    // the 3 of 2023 is not.
    std::vector<double> months(13, 0.0);
    months[1] = 1100.5;
    months[3] = -20.25;
    months[4] = 7;
    EXPECT_EQ(months, account.GetMonthlyTotals(march));
    // The latest reconcile date of company 7. Company 8's line has a later one, 5 May, which must
    // not count.
    EXPECT_EQ(COleDateTime(2024, 4, 2, 0, 0, 0), account.LastReconciliation(7));
    EXPECT_EQ(ht::nullDate(), account.LastReconciliation(0)) << "the company is taken as given";

    // One company-wide row per active period, then one per period and property.
    db().exec(QStringLiteral("INSERT INTO accperiods (CompanyID, Start, End, PeriodNo, active) VALUES "
                             "(7, '2024-01-01', '2024-01-31', 0, 1), (7, '2024-02-01', '2024-02-29', 1, 1), "
                             "(7, '2023-01-01', '2023-01-31', 0, 0), (8, '2024-01-01', '2024-01-31', 0, 1)"));
    db().exec(QStringLiteral("INSERT INTO buildings (ID, Name, companyid) VALUES (31, 'Elm', 7)"));
    // Each row covers one period of one series: February for the company as a whole, January for
    // property 31. The other two combinations have no row, which is how the zero amounts below
    // come about.
    db().exec(QStringLiteral("INSERT INTO budget_account_company (chartid, companyid, start_date, end_date, amount, "
                             "property_id) VALUES (%1, 7, '2024-02-01', '2024-02-29', 50, NULL), "
                             "(%1, 7, '2024-01-01', '2024-01-31', 12.5, 31)")
                  .arg(id));
    QStringList budgets;
    // Company 0 again stands for the account's own, 7. It has two active periods and one property,
    // so 2 company-wide rows and 2 for the property make 4; the inactive period of 2023 and
    // company 8's period are left out.
    for (const BUDGET& b : account.GetBudget(0))
        budgets << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(b.start.Format(QStringLiteral("%Y-%m-%d")), b.end.Format(QStringLiteral("%Y-%m-%d")))
                       .arg(b.periodno)
                       .arg(b.amount)
                       .arg(b.companyid)
                       .arg(b.property_id);
    // Property 0 marks a company-wide row. Amounts are matched by period and property: the 50
    // lands in the second row, the 12.5 in the third, and the others are filled with 0.
    EXPECT_EQ((QStringList{QStringLiteral("2024-01-01 2024-01-31 0 0 7 0"),
                           QStringLiteral("2024-02-01 2024-02-29 1 50 7 0"),
                           QStringLiteral("2024-01-01 2024-01-31 0 12.5 7 31"),
                           QStringLiteral("2024-02-01 2024-02-29 1 0 7 31")}),
              budgets);
    // The rows are kept in the record's budgets once built, so the argument has no effect on a
    // second call. A caller that changes company has to reset first.
    EXPECT_EQ(4u, account.GetBudget(8).size()) << "the first company's rows stay until a reset";
    account.reset();
    EXPECT_TRUE(account.budgets.empty());

    // A company without properties has its company-wide rows once.
    account.ID = id;
    // Company 8 has one active period and no building, so a single row is built.
    EXPECT_EQ(1u, account.GetBudget(8).size());
}

}  // namespace
