// Posting, scheduling, editing and reading back one tenant transaction on the
// test server.

#include "modules/Transactions/posting/accounting_lines.h"
#include "modules/Transactions/posting/posting.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "platform/settings_store.h"
#include "tests/support/wait_indicators.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace transactions::test {
namespace {

namespace tx = ht::transactions;

using PostingTest = TransactionsTest;

// Each case posts one amount as the user would enter it and follows the sign it gets from its
// code. The row, the tenancy's balance and the balance handed back in the record are checked
// apart, because a code can store a signed row and still leave the balance alone: kHeld stores 25
// as -25.00 and the balance stays 0.00.
TEST_F(PostingTest, AddPostsTheRowSignedByItsOwnCodeAndMovesTheBalance)
{
    // The code and the system id vary independently, since either may decide which code is posted.
    // The amount is what the caller passes, stored is the signed text expected in the ledger row,
    // and balance is expected both in tenantinfo and in the caller's record.
    const struct {
        const char* name;
        int code;
        int systemId;
        double amount;
        const char* stored;
        const char* balance;
    } cases[] = {
        {"a charge", kRent, kRent, 100.0, "100.00", "100.00"},
        {"a payment", kPayment, kPayment, 40.0, "-40.00", "-40.00"},
        {"a code of 0: stored negative, balance alone", kHeld, kHeld, 25.0, "-25.00", "0.00"},
        // Two codes made in the editor share system id 0: each posts as itself.
        {"an editor-made charge", kEditorCharge, 0, 30.0, "30.00", "30.00"},
        {"an editor-made credit beside it", kEditorCredit, 0, 30.0, "-30.00", "-30.00"},
        {"a code given by its system id only", 999, kRent, 20.0, "20.00", "20.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Row and balance are both reset before a case. Otherwise the row query would also return
        // the rows of earlier cases, and the expected balances, which are those of a single
        // posting from zero, would add up across cases.
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        TRANSACTION t = transaction(c.code, c.amount);
        t.system_id = c.systemId;
        t.OccupantID = 150000;  // none that exists: the primary occupant takes it
        ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
        // Code 999 does not exist, so the posting falls back to the system id and the row must
        // carry the code found that way, not 999. In the other cases the code given is the code
        // stored, even where the system id is 0 and shared.
        const int code = c.code == 999 ? c.systemId : c.code;
        // The note holds a quote, a backslash and an accented letter, so this comparison also
        // shows that text passes through the SQL unchanged. The last field is the occupant: 41 in
        // place of the 150000 that was given.
        EXPECT_EQ((QStringList{QStringLiteral("%1|%2|%3|O'Hara \\ é|41").arg(t.ID).arg(code).arg(c.stored)}),
                  rows(QStringLiteral("SELECT ID, Code, Amount, Notes, OccupantID FROM tenanthistory")));
        EXPECT_EQ(QLatin1String(c.balance), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
        EXPECT_DOUBLE_EQ(QString::fromLatin1(c.balance).toDouble(), t.balance);
        EXPECT_EQ(kPrimary, t.OccupantID);
    }
}

// The refusal has to come before anything stays in the database, which the two equal snapshots
// show. The record's ID must still be 0 too, because a caller could take any other value for the
// id of a posted row.
TEST_F(PostingTest, AnUnknownCodeIsRefusedWithNothingWritten)
{
    const QString before = snapshot();
    TRANSACTION t = transaction(55, 10.0);
    EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &t));
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ(0, t.ID);
}

TEST_F(PostingTest, ATenantThatDoesNotExistIsRefusedWithNothingWritten)
{
    const QString before = snapshot();
    // Both ways of naming no tenancy are tried: 0, as in a record whose tenant was not filled in,
    // and 777, an id that looks real but has no row. The code and amount are valid, so the tenant
    // alone causes the refusal.
    for (const int tenant : {0, 777}) {
        SCOPED_TRACE(tenant);
        TRANSACTION t = transaction(kRent, 10.0);
        t.TenantID = tenant;
        EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ(before, snapshot());
    }
}

TEST_F(PostingTest, AFutureItemIsFiledAndLinkedToItsOwnItem)
{
    // The payment type picks the item type, and the charge-change flag outranks it: a cheque is
    // filed as 9, but the same cheque with ACTION_CHARGE_CHANGE is filed as 5. The extra field
    // holds the flag that is or-ed into the action.
    const struct {
        const char* type;
        int extra;
        const char* itemType;
    } cases[] = {
        {"Cash", 0, "0"},
        {"Cheque", 0, "9"},
        {"Cheque", tx::ACTION_CHARGE_CHANGE, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemType);
        // Items and links are both emptied, so the queries below see what this one posting wrote
        // and nothing from the case before it.
        sql(QStringLiteral("DELETE FROM futureitems"));
        sql(QStringLiteral("DELETE FROM bonuses_tenant"));
        // Another item whose id a stale LAST_INSERT_ID() could name.
        sql(QStringLiteral("INSERT INTO futureitems (Type, Description) VALUES (1, 'other')"));
        TRANSACTION t = transaction(kRent, 75.0, tx::ACTION_ADD | tx::ACTION_FUTURE | c.extra);
        t.Type = QString::fromLatin1(c.type);
        t.description() = QStringLiteral("Parking from April");
        t.recurrence() = QStringLiteral("FREQ=MONTHLY");
        // A leftover id is planted in the record on purpose. Filing a future item creates no
        // ledger row, so a successful call must set the ID back to 0. If 12 survived, the caller
        // would hold the id of a ledger row this call did not make.
        t.ID = 12;
        ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ(0, t.ID);
        // Building 3 and unit 7 are not in the record set up here; they have to be found through
        // the tenancy. The due date is the transaction's own date.
        EXPECT_EQ((QStringList{QStringLiteral("%1|Parking from April|FREQ=MONTHLY|3|7|2026-03-02").arg(c.itemType)}),
                  rows(QStringLiteral("SELECT Type, Description, Recurrence, BuildingID, AptID, DueDate FROM "
                                      "futureitems WHERE Description != 'other'")));
        // The join goes from the link to the item by description, so a link that pointed at the
        // 'other' item would give no row at all. The count of 1 also rules out a second link to
        // the same item.
        EXPECT_EQ((QStringList{QStringLiteral("5|1")}),
                  rows(QStringLiteral("SELECT b.tenantid, COUNT(*) FROM bonuses_tenant b JOIN futureitems f ON f.ID = "
                                      "b.futureitem_id AND f.Description = 'Parking from April' GROUP BY b.tenantid")));
        // A future item is a plan and not yet a posting, so neither the ledger nor the balance may
        // move until it falls due.
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
        EXPECT_EQ(QStringLiteral("0.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
    }

    // A tenancy without a unit files no item, so nothing may be linked.
    sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (6, 999, 0)"));
    // Taken after the tenancy without a unit was inserted, so that row is part of both snapshots.
    // What the comparison then covers is what the refused call did.
    const QString before = snapshot();
    TRANSACTION t = transaction(kRent, 75.0, tx::ACTION_ADD | tx::ACTION_FUTURE);
    t.TenantID = 6;
    EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &t));
    EXPECT_EQ(before, snapshot());
}

TEST_F(PostingTest, ATenantChequeIsMadeOutToTheLeaseAndLinkedToItsRow)
{
    // One cheque has to leave four kinds of record that agree: the ledger row, the payment, the
    // link that joins them, and the payment's accounting lines. The ids are read back and put into
    // the expected text because the server assigns them.
    TRANSACTION t = transaction(kCheque, 200.0);
    t.system_id = 100;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
    const QString payment = value(QStringLiteral("SELECT ID FROM payments"));
    EXPECT_EQ((QStringList{QStringLiteral("3|7|106|Park, Ann|2|5")}),
              rows(QStringLiteral("SELECT buildingid, unitid, chartid, name, payment_type, vendorid FROM payments")));
    EXPECT_EQ((QStringList{QStringLiteral("5|%1|%2").arg(payment).arg(t.ID)}),
              rows(QStringLiteral("SELECT tenantid, payment_id, tenanthistory_id FROM tenant_payment")));
    // The two lines belong to the payment and not to the ledger row, hence recordtype 1 and the
    // payment's id. They sum to zero: -200.00 on account 106, the one the payment itself names,
    // and 200.00 on 109, the property's payable account.
    EXPECT_EQ((QStringList{QStringLiteral("%1|-1|106|-200.00").arg(payment),
                           QStringLiteral("%1|0|109|200.00").arg(payment)}),
              rows(QStringLiteral("SELECT recordid, recordid2, chartid, amount FROM expenseentry WHERE recordtype = 1 "
                                  "ORDER BY chartid")));

    // Nobody on the lease: no cheque can be made, so nothing is posted.
    sql(QStringLiteral("UPDATE people SET onlease = 0"));
    // The snapshot follows the change to the lease, so it holds the earlier cheque and the emptied
    // lease. The refused cheque for 50 must add no payment, link or ledger row to that.
    const QString before = snapshot();
    TRANSACTION refused = transaction(kCheque, 50.0);
    refused.system_id = 100;
    EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &refused));
    EXPECT_EQ(before, snapshot());
}

TEST_F(PostingTest, ATaxedChargeAddsTheTaxRowAndADebitIsQueued)
{
    // A debit is drawn on the tenant's stored bank details, so these must exist before the
    // posting. The institution, branch and account given here reappear in the queued debit checked
    // at the end.
    sql(QStringLiteral("INSERT INTO bank_information (account_id, person_type, name, institution, branch, account) "
                       "VALUES (5, 1, 'Ann Park', '001', '00022', '123456')"));
    TRANSACTION t = transaction(kRent, 100.0);
    t.charge_tax() = 1;
    t.direct_debit() = 1;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
    // The tax is a ledger row of its own, written after the charge: 13.00 on 100.00, under code
    // 90. Together they move the balance to 113.00, so the charge can still be read at its untaxed
    // amount.
    EXPECT_EQ((QStringList{QStringLiteral("4|100.00"), QStringLiteral("90|13.00")}),
              rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("113.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
    // The caller (the tenant file) is handed the balance after the tax row.
    EXPECT_DOUBLE_EQ(113.0, t.balance);
    // The debit is queued for 100.00, the amount of the charge row, and is tied to the tenant by
    // recordid 5. Its post date is the date of the transaction.
    EXPECT_EQ((QStringList{QStringLiteral("3|5|100.00|2026-03-02|001|00022|123456|Rent Payment|101Birch Hall")}),
              rows(QStringLiteral("SELECT recordtype, recordid, amount, post_date, cust_institution, cust_branch, "
                                  "cust_account, sundry, ref_id FROM direct_banking")));
}

// With the province's default tax set up and the caller's tax flag set on
// every posting: a charge and a credit that takes back part of one (a
// discount, its reversal) get a tax row that moves the balance the way their
// line does; money that changes hands and the tenant's deposits get none.
TEST_F(PostingTest, OnlyChargesAndTheirCreditsCarryATaxRowTheWayTheirLineMovesTheBalance)
{
    // The cases need codes of both signs beyond those used so far: 3 lowers the balance (PlusMinus
    // -1), while 7 and 11 raise it. Having 7 and 11 raise the balance yet carry no tax shows that
    // the sign alone does not decide whether a line is taxed.
    sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, "
                       "system_id) VALUES (3, 'Credit', -1, -1, 1, 6, 0, 3), (7, 'NSF Payment', 1, -1, 7, 1, 0, 7), "
                       "(11, 'Transfer To LMR', 1, 1, 4, 1, 0, 11)"));
    // The balance includes the tax row where there is one. A discount of 50 is stored as -50.00
    // with -6.50 of tax, giving -56.50. Entered as -50, both signs turn and the result is 56.50.
    // An untaxed payment of 500 gives exactly -500.00.
    const struct {
        const char* name;
        int code;
        int systemId;
        double amount;
        const char* taxRow;  // "" for none
        const char* balance;
    } cases[] = {
        {"a charge", kRent, kRent, 100.0, "90|13.00", "113.00"},
        {"a charge entered negative", kRent, kRent, -100.0, "90|-13.00", "-113.00"},
        {"a discount", 3, 3, 50.0, "90|-6.50", "-56.50"},
        {"a discount reversed (entered negative)", 3, 3, -50.0, "90|6.50", "56.50"},
        {"a payment", kPayment, kPayment, 500.0, "", "-500.00"},
        {"a miscellaneous payment", 6, 6, 40.0, "", "-40.00"},
        {"an editor-made code paid into the bank", kEditorCredit, 0, 30.0, "", "-30.00"},
        {"an NSF reversal", 7, 7, 500.0, "", "500.00"},
        {"a deposit held", kHeld, kHeld, 25.0, "", "0.00"},
        {"a last month's rent deposit", 11, 11, 900.0, "", "900.00"},
        {"a cheque to the tenant", kCheque, 100, 200.0, "", "200.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        TRANSACTION t = transaction(c.code, c.amount);
        t.system_id = c.systemId;
        // The flag is set in every case, payments and deposits included, so a missing tax row is
        // the posting's own decision and not the result of the caller leaving the flag off.
        t.charge_tax() = 1;
        ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
        const QStringList taxRows = *c.taxRow ? QStringList{QLatin1String(c.taxRow)} : QStringList();
        EXPECT_EQ(taxRows, rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory WHERE Code = 90")));
        EXPECT_EQ(QLatin1String(c.balance), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
    }
}

TEST_F(PostingTest, RoutinesTaxRowsAndDebitsRunFromVersionFiveOnCountedAsNumbers)
{
    // Versions with a two-digit major number are the point of the table: compared as text,
    // "10.5.8" would sort before "5" and count as too old. A suffix such as "-MariaDB" must not
    // disturb the reading of the number before it.
    const struct {
        const char* version;
        bool runs;
    } cases[] = {
        {"4.1.22", false}, {"5.0.51", true}, {"10.5.8", true}, {"11.4.2-MariaDB", true}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.runs, serverRunsRoutines(QString::fromLatin1(c.version))) << c.version;
}

TEST_F(PostingTest, AnEditMovesTheBalanceByItsChangeFromTheStoredRow)
{
    // The steps build on one row: it is added as a charge of 100, edited to 150, recoded to a
    // payment of 60, refused a further edit, and read back. Each check relies on the state the
    // step before it left, so their order matters.
    TRANSACTION added = transaction(kRent, 100.0);
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &added));

    // Through the export there is no previous row: the stored one tells what changed.
    TRANSACTION edit = added;
    // The balance must move by the difference of 50, from 100 to 150. Adding the new amount
    // without taking the old one off would give 250.
    edit.Amount = 150.0;
    edit.action = tx::ACTION_EDIT;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &edit));
    EXPECT_EQ(QStringLiteral("150.00"), value(QStringLiteral("SELECT Amount FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("150.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));

    // With the previous row (the editor's way): a charge of 150 becomes a payment of 60. A
    // caller's stale copy of the amount does not count; its running balance moves with the change.
    TRANSACTION previous = edit;
    // The stored row says 150 while this copy says 120, so the two sources give different answers.
    // From the stored row the change is -60 - 150 = -210, and the balance goes from 150 to -60.
    // Worked out from the stale 120 it would be -180 and end at -30.
    previous.Amount = 120.0;
    previous.balance = 150.0;
    TRANSACTION recoded = edit;
    recoded.Code = kPayment;
    recoded.Amount = 60.0;
    ASSERT_EQ(1, DispatchTransaction(&session, nullptr, &recoded, previous));
    EXPECT_EQ((QStringList{QStringLiteral("1|-60.00")}),
              rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("-60.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
    // The running balance handed back starts from the one in the previous row, 150, and moves by
    // the same -210 as the tenancy's balance.
    EXPECT_DOUBLE_EQ(-60.0, recoded.balance);

    // A code that does not exist refuses the edit, with or without the books: the row and the
    // balance stay as they were.
    session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("0");
    TRANSACTION unknown = recoded;
    unknown.Code = 999;
    unknown.Amount = 70.0;
    unknown.action = tx::ACTION_EDIT;
    EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &unknown));
    EXPECT_EQ((QStringList{QStringLiteral("1|-60.00")}),
              rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("-60.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));

    // Read back with its running balance, by ISO date.
    TRANSACTION loaded;
    // An id and the load action are enough for reading; the rest of the record is filled from the
    // stored row.
    loaded.ID = added.ID;
    loaded.action = tx::ACTION_LOAD;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &loaded));
    EXPECT_EQ(kPayment, loaded.Code);
    // The amount comes back as the user entered it, 60, although the row stores -60.00. The sign
    // belongs to the code, so a loaded record can be edited and saved without turning its sign a
    // second time.
    EXPECT_DOUBLE_EQ(60.0, loaded.Amount);
    EXPECT_EQ(QStringLiteral("2026-03-02"), loaded.date.Format(QStringLiteral("%Y-%m-%d")));
    EXPECT_EQ(QStringLiteral("O'Hara \\ é"), loaded.Notes);
    // The same record is reused with an id that has no row. The result of 0 is what tells the
    // caller that nothing was loaded, since the record still holds values from the load before.
    loaded.ID = 999999;
    EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &loaded));
}

// With "Show Wait Dialog" on, reading a stored row back shows the wait
// indicator over the caller's window.
TEST_F(PostingTest, ALoadShowsTheWaitIndicatorOverItsCaller)
{
    TRANSACTION stored = transaction(kRent, 100.0);
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &stored));
    QWidget caller;
    TRANSACTION loaded;
    loaded.ID = stored.ID;
    loaded.action = tx::ACTION_LOAD;
    int result = 0;
    QList<QWidget*> owners;
    {
        // The watch must be alive while the load runs, and its list must be copied out before the
        // block ends. The checks come after the block and use that copy.
        const ht::test::WaitIndicatorOwners watch;
        result = ExecuteTransaction(&session, &caller, &loaded);
        owners = watch.owners();
    }
    EXPECT_EQ(1, result);
    EXPECT_DOUBLE_EQ(100.0, loaded.Amount);
    // This has to stop the test when no indicator appeared, because taking the last element of an
    // empty list is not allowed.
    ASSERT_FALSE(owners.isEmpty());
    EXPECT_EQ(&caller, owners.last());
}

TEST_F(PostingTest, TheDispatcherRunsOneHandlerByPrecedence)
{
    // All cases share this one stored row, so the case that deletes it must stay last. Until then
    // a count of 1 shows that neither handler ran: an add would make it 2 and a delete 0.
    TRANSACTION stored = transaction(kRent, 100.0);
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &stored));
    // The combined actions show the precedence. ACTION_NONE stops the add and the delete given
    // with it and returns 0, while viewing returns 1 though it writes nothing, so a result of 1
    // does not by itself mean that a row changed.
    const struct {
        const char* name;
        int action;
        int result;
        const char* rows;
    } cases[] = {
        {"nothing beats everything", tx::ACTION_NONE | tx::ACTION_ADD | tx::ACTION_DELETE, 0, "1"},
        {"viewing alone writes nothing", tx::ACTION_VIEW, 1, "1"},
        {"no handled bit", 0x40, 0, "1"},
        {"delete beats add", tx::ACTION_DELETE | tx::ACTION_ADD, 1, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy keeps the stored row's ID, which gives the delete its target, and each case
        // starts with a record no earlier call has changed.
        TRANSACTION t = stored;
        t.action = c.action;
        EXPECT_EQ(c.result, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ(QLatin1String(c.rows), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    }
}

TEST_F(PostingTest, AccountingLinesGoToTheLedgerOfTheCompanysBasis)
{
    const struct {
        bool cash;
        const char* table;
        const char* other;
    } cases[] = {{false, "expenseentry", "extraexpenseentry"}, {true, "extraexpenseentry", "expenseentry"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("DELETE FROM extraexpenseentry"));
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        // The flag chooses the basis: false sends the lines to expenseentry, true to
        // extraexpenseentry. Both tables were emptied above, so the same posting can be checked in
        // each in turn.
        integrateAccounting(c.cash);
        // With this option at 1 the lines of the posting are expected in the period 2026-04-01,
        // which the query below reads beside the amounts.
        session.options[QStringLiteral("end_of_month")] = QStringLiteral("1");
        TRANSACTION t = transaction(kRent, 100.0);
        ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ((QStringList{QStringLiteral("%1|101|100.00|2026-04-01").arg(t.ID),
                               QStringLiteral("%1|104|-100.00|2026-04-01").arg(t.ID)}),
                  rows(QStringLiteral("SELECT recordid, chartid, amount, period FROM %1 WHERE recordtype = 10 ORDER BY "
                                      "chartid")
                           .arg(QLatin1String(c.table))));
        // The other table must stay empty. Lines written to both would pass the check above, yet
        // the charge would be in the books twice.
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.other))));
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// A ledger row whose lines cannot reach the books is not posted at all: the
// tenant's balance would otherwise hold what no account does. Every line
// names a real account of its company's chart; the user is told which one a
// line lacked.
TEST_F(PostingTest, APostingWhoseLinesLackAnAccountWritesNothingAndIsTold)
{
    integrateAccounting();
    // The tax code's credit side is the property's "GST" account (custom 1), which it lacks.
    sql(QStringLiteral("UPDATE codes SET credit_type = 8 WHERE ID = 90"));
    // The message about a missing custom account quotes its label, so the label is replaced with a
    // known one. Deleting first keeps an existing label for the same key from being found instead.
    sql(QStringLiteral("DELETE FROM labels WHERE recordtype = 0 AND recordid = 0"));
    sql(QStringLiteral("INSERT INTO labels (recordtype, recordid, label) VALUES (0, 0, 'GST')"));
    const auto line = [](int account, double amount) {
        EXPENSEENTRY entry;
        entry.chartid = account;
        entry.amount = amount;
        entry.quantity = 1;
        return entry;
    };
    // Each case breaks one thing. The accounts are wrong in three ways: 0 names none, 201 belongs
    // to another company's chart, and 999 is in no chart. In the tax case the charge's own
    // accounts are sound, so the charge must be refused along with its tax. A charge of 0.00 is
    // held to the same rule. Lines the caller gave are reported by position, counted from 1.
    const struct {
        const char* name;
        const char* setUp;
        double amount;
        bool tax;
        std::vector<EXPENSEENTRY> items;
        const char* told;
    } cases[] = {
        {"the charge's own account",
         "UPDATE buildings SET rentincomeid = 0",
         50.0,
         false,
         {},
         "The property 'Birch Hall' has no \"Rent Income\" account."},
        {"the charge's own account, for a charge of nothing",
         "UPDATE buildings SET rentincomeid = 0",
         0.0,
         false,
         {},
         "The property 'Birch Hall' has no \"Rent Income\" account."},
        {"its tax's account", "", 50.0, true, {}, "The property 'Birch Hall' has no \"GST\" account."},
        {"a line the caller gave",
         "",
         50.0,
         false,
         {line(101, 50.0), line(0, -50.0)},
         "Line 2 of this transaction names no account."},
        {"an account of another company's chart",
         "",
         50.0,
         false,
         {line(201, 50.0), line(104, -50.0)},
         "Line 1 of this transaction names an account that is not in its company's chart of accounts."},
        {"a default account of no chart",
         "UPDATE buildings SET rentincomeid = 999",
         50.0,
         false,
         {},
         "The \"Rent Income\" account of the property 'Birch Hall' is not in its company's chart of accounts."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setUp)
            sql(QLatin1String(c.setUp));
        prompts.clear();
        // Taken after the case's own change to the property, so that change is not mistaken for
        // something the posting wrote.
        const QString before = snapshot();
        TRANSACTION t = transaction(kRent, c.amount);
        t.charge_tax() = c.tax ? 1 : 0;
        t.items = c.items;
        EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
        EXPECT_EQ(QStringLiteral("0.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
        // One message is expected and no more: a refused posting must not report the same missing
        // account again for another line or on the way out.
        EXPECT_EQ(QStringList{accountingDefaultsMessage(QString::fromUtf8(c.told))}, prompts.texts());
        // The account is put back for the next case, which would otherwise be refused for this
        // account and not for its own reason. For the cases that leave it alone this changes
        // nothing.
        sql(QStringLiteral("UPDATE buildings SET rentincomeid = 104"));
    }

    // An edit that would lose its lines keeps the row as it stood.
    TRANSACTION stored = transaction(kRent, 50.0);
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &stored));
    // The snapshot is taken while the account is still in place, which is why the account is
    // restored below before the two are compared.
    const QString before = snapshot();
    sql(QStringLiteral("UPDATE buildings SET rentincomeid = 0"));
    prompts.clear();
    TRANSACTION edited = stored;
    // Lines given by the caller would be used as they stand. With none, the edit must take its
    // accounts from the property, and so meets the one that is missing.
    edited.items.clear();
    edited.Amount = 70.0;
    edited.action = tx::ACTION_EDIT;
    EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &edited));
    sql(QStringLiteral("UPDATE buildings SET rentincomeid = 104"));
    EXPECT_EQ(before, snapshot());
    // An edit replaces the lines of its row, so a refusal must also leave the old ones: still
    // 50.00 and -50.00, neither gone nor rewritten to 70.
    EXPECT_EQ((QStringList{"101|50.00", "104|-50.00"}),
              rows(QStringLiteral("SELECT chartid, amount FROM expenseentry WHERE recordtype = 10 ORDER BY chartid")));
    EXPECT_EQ(QStringList{accountingDefaultsMessage(
                  QStringLiteral("The property 'Birch Hall' has no \"Rent Income\" account."))},
              prompts.texts());

    // A cheque to the tenant writes its bank and payable lines with or without integrated accounting.
    session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("0");
    // The payable account is the one missing now, and accounting is switched off. The cheque must
    // still be refused, with the message naming that account.
    sql(QStringLiteral("UPDATE buildings SET ap_id = 0"));
    prompts.clear();
    const QString beforeCheque = snapshot();
    TRANSACTION cheque = transaction(kCheque, 40.0);
    EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &cheque));
    sql(QStringLiteral("UPDATE buildings SET ap_id = 109"));
    EXPECT_EQ(beforeCheque, snapshot());
    EXPECT_EQ(QStringList{accountingDefaultsMessage(
                  QStringLiteral("The property 'Birch Hall' has no \"AP\" account."))},
              prompts.texts());
}

// A company made with the default accounts has an account for each default a
// posting takes, the tax its taxed charges collect included: the charge and
// its tax row reach the books, each on the account of its own name.
TEST_F(PostingTest, ATaxedChargeInACompanyMadeWithTheDefaultAccountsReachesTheBooks)
{
    // Integrated accounting is switched on before the company is made, and the property is moved
    // to it before the posting. The accounts are then looked up by name below, because their ids
    // depend on what the server assigned.
    integrateAccounting();
    const int company = makeDefaultAccountsCompany(session, QStringLiteral("Cedar Rentals"));
    ASSERT_NE(0, company);
    // The property moves to the company and follows its defaults.
    ASSERT_TRUE(followCompanyDefaults(session, kProperty, company));
    // The tax charge type credits the "GST" account (custom 1) and debits other receivables.
    sql(QStringLiteral("UPDATE codes SET credit_type = 8, debit_type = 3 WHERE ID = 90"));

    TRANSACTION t = transaction(kRent, 100.0);
    t.charge_tax() = 1;
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ((QStringList{"4|100.00", "90|13.00"}),
              rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory ORDER BY ID")));
    EXPECT_EQ(QStringLiteral("113.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 5")));
    // Both the line and its account are tied to the new company, so a line on an account of the
    // property's former company would drop out of the result. Sorting by amount downwards puts the
    // debit of each ledger row before its credit, and each pair sums to zero.
    EXPECT_EQ((QStringList{"4|Rent Receivables|100.00", "4|Rental Income|-100.00", "90|Accounts Receivables|13.00",
                           "90|GST/HST Collected|-13.00"}),
              rows(QStringLiteral("SELECT h.Code, a.Name, e.amount FROM expenseentry e JOIN tenanthistory h ON h.ID = "
                                  "e.recordid JOIN chartofaccounts a ON a.ID = e.chartid AND a.CompanyID = %1 WHERE "
                                  "e.recordtype = 10 AND e.CompanyID = %1 ORDER BY h.ID, e.amount DESC")
                       .arg(company)));
}

// Each posting is one transaction: a statement refused anywhere in it leaves
// the database as it was and the caller's record untouched.
TEST_F(PostingTest, AStatementMadeToFailLeavesTheDatabaseAsItWas)
{
    sql(QStringLiteral("INSERT INTO bank_information (account_id, person_type, name) VALUES (5, 1, 'Ann Park')"));
    // Row 900 is the one the edit and delete cases work on. Row 901, added further down, comes
    // after it, so that an edit of 900 has a later row to update and the refusal meant for later
    // rows can take effect.
    sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `date`, OccupantID) VALUES (900, 5, 4, "
                       "100, '2026-02-01', 41)"));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 100"));
    // The table, event and condition say which statement the server refuses. The condition lets
    // earlier steps through so that there is something to undo: "NEW.Code = 90" accepts the charge
    // and refuses its tax row, and "OLD.ID > 900" accepts the update of the edited row and refuses
    // that of a later one.
    const struct {
        const char* name;
        const char* table;
        const char* event;
        const char* when;
        int code;
        int action;
        bool tax;
        bool debit;
    } cases[] = {
        {"the ledger row", "tenanthistory", "INSERT", "", kRent, tx::ACTION_ADD, false, false},
        {"the tax row", "tenanthistory", "INSERT", "NEW.Code = 90", kRent, tx::ACTION_ADD, true, false},
        {"the debit", "direct_banking", "INSERT", "", kRent, tx::ACTION_ADD, false, true},
        {"the item's link", "bonuses_tenant", "INSERT", "", kRent, tx::ACTION_ADD | tx::ACTION_FUTURE, false, false},
        {"the cheque's link", "tenant_payment", "INSERT", "", kCheque, tx::ACTION_ADD, false, false},
        {"the accounting lines", "expenseentry", "INSERT", "", kRent, tx::ACTION_ADD, false, false},
        {"the edit's later rows", "tenanthistory", "UPDATE", "OLD.ID > 900", kRent, tx::ACTION_EDIT | tx::ACTION_ADD,
         false, false},
        {"the delete's archive", "deleted_expenseentry", "INSERT", "", kRent, tx::ACTION_DELETE, false, false},
        {"the delete itself", "tenanthistory", "DELETE", "", kRent, tx::ACTION_DELETE, false, false},
    };
    integrateAccounting();
    sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `date`, OccupantID) VALUES (901, 5, 4, "
                       "10, '2026-02-03', 41)"));
    // The balance matches the two rows, 100 + 10, and the lines inserted next match them as well,
    // so every case starts from books that agree.
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 110"));
    sql(QStringLiteral(
        "INSERT INTO expenseentry (recordtype, recordid, recordid2, chartid, amount, `date`) VALUES (10, "
        "900, 0, 101, 100, '2026-02-01'), (10, 900, -1, 104, -100, '2026-02-01'), (10, 901, 0, 101, 10, "
        "'2026-02-03'), (10, 901, -1, 104, -10, '2026-02-03')"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failOn(QLatin1String(c.table), QLatin1String(c.event), QLatin1String(c.when));
        // Taken once the failure is armed, so both snapshots are read under the same conditions
        // and differ only by what the posting left behind.
        const QString before = snapshot();
        TRANSACTION t = transaction(c.code, 60.0, c.action);
        if (c.action & (tx::ACTION_DELETE | tx::ACTION_EDIT)) {
            t.ID = 900;
            t.balance = 20.0;
        }
        t.charge_tax() = c.tax ? 1 : 0;
        t.direct_debit() = c.debit ? 1 : 0;
        // A copy of the record as it was handed in. A posting fills in the ID and a delete reads
        // the stored amount into the record, so a failed delete of row 900 must still show the
        // caller's 60 and not the stored 100.
        const TRANSACTION given = t;
        EXPECT_EQ(0, ExecuteTransaction(&session, nullptr, &t));
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ(given.ID, t.ID);
        EXPECT_DOUBLE_EQ(given.Amount, t.Amount);
        // The failure must be lifted before the next case, or that case could be stopped by this
        // one's refusal instead of its own.
        clearFailures();
    }
}

}  // namespace
}  // namespace transactions::test

namespace transactions::test {
namespace {

using PostingOwnLinesTest = TransactionsTest;

TEST_F(PostingOwnLinesTest, CallerLinesAreWrittenWithABalancingLineOnTheCreditAccount)
{
    // The caller supplies one side of the entry and leaves the other out. The two lines on account
    // 101 come to 60 + 30 = 90, so the posting has to add -90.00 on 104, the credit account of the
    // charge, to bring the sum to zero.
    integrateAccounting();
    TRANSACTION t = transaction(kRent, 90.0);
    // The receivable's side in two lines of the caller's own.
    EXPENSEENTRY first;
    first.amount = 60.0;
    first.chartid = 101;
    first.description = QStringLiteral("Key's fee");
    EXPENSEENTRY second = first;
    second.amount = 30.0;
    second.description = QStringLiteral("Lock change");
    EXPENSEENTRY elsewhere = first;  // a line of another document is left alone
    elsewhere.recordid2 = 5;
    t.items = {first, second, elsewhere};
    ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
    // Three lines are expected although three were given, because the one with recordid2 5 is not
    // written and the balancing line is new. Sorting by amount within an account puts the 30.00
    // line before the 60.00 one.
    EXPECT_EQ((QStringList{"101|30.00|Lock change", "101|60.00|Key's fee", "104|-90.00|Unbalanced fix"}),
              rows(
                  QStringLiteral("SELECT chartid, amount, description FROM expenseentry WHERE recordtype = 10 ORDER BY "
                                 "chartid, amount")));
}

TEST_F(PostingTest, APropertyMayPostOnlyWithItsCompanyAndDefaultAccounts)
{
    // Each message names the ribbon's own captions and the company screen's own button.
    const QString company = QStringLiteral(
        "Before you perform transactions, you must first select a company for this property. To do this:\n1) Go to "
        "Property Management | Property Setup | Properties.\n2) Select the property, and push 'Next'.\n3) Select "
        "Defaults.\n4) Select a company to which to assign this property.");
    const QString own = QStringLiteral(
        "Before you perform transactions, you must first set up all your default accounts. To do this:\n1) Go to "
        "Property Management | Property Setup | Properties.\n2) Select the property, and push 'Next'.\n3) Select "
        "Defaults.\n4) Push 'Change Accounting Defaults', and set up the accounts needed.");
    const QString companys = QStringLiteral(
        "Before you perform transactions, you must first set up all your default accounts. To do this:\n1) Go to "
        "Accounting | Setup | Company Defaults.\n2) Set up the accounts, and push 'Save'.");
    // The mode says what the id names: 0 a property, 1 a tenancy, 3 a unit. With
    // use_building_defaults at 1 the message leads to the company's defaults, with 0 to the
    // property's own. Two missing accounts give the same single message as one. A property that
    // does not exist is refused without a message, and with accounting off even a property without
    // a company may post.
    const struct {
        const char* name;
        bool integrated;
        const char* change;
        int mode;
        long id;
        bool result;
        QString message;
    } cases[] = {
        {"accounting off", false, "UPDATE buildings SET CompanyID = 0", 1, kTenant, true, {}},
        {"all set, by tenancy", true, "", 1, kTenant, true, {}},
        {"all set, by unit", true, "", 3, kUnit, true, {}},
        {"no such property", true, "", 0, 999, false, {}},
        {"no company", true, "UPDATE buildings SET CompanyID = 0", 0, kProperty, false, company},
        {"no LMR credit, own accounts", true, "UPDATE buildings SET lmrcreditid = 0", 1, kTenant, false, own},
        {"no LMR credit, the company's", true, "UPDATE buildings SET lmrcreditid = 0, use_building_defaults = 1", 1,
         kTenant, false, companys},
        {"no bank and rent receivables, the company's", true,
         "UPDATE buildings SET bankid = 0, rentrecid = 0, use_building_defaults = 1", 1, kTenant, false, companys},
    };
    // The cases change the property between reads of the same text, which the
    // session would otherwise answer from its last result.
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a property that has its company and accounts, then breaks what it
        // names. Without the reset, an account cleared by one case would still be missing in the
        // next.
        sql(QStringLiteral("UPDATE buildings SET CompanyID = 1, lmrcreditid = 108, bankid = 106, rentrecid = 101, "
                           "use_building_defaults = 0"));
        if (*c.change)
            sql(QLatin1String(c.change));
        session.options[QStringLiteral("IntegratedAccounting")] = c.integrated ? QStringLiteral("1")
                                                                               : QStringLiteral("0");
        prompts.clear();
        EXPECT_EQ(c.result, LoadBuildingAccounts(&session, c.mode, c.id));
        // The result alone cannot tell a refusal that was explained from a silent one, so the
        // prompts are compared too, including that a property allowed to post causes none.
        EXPECT_EQ(c.message.isEmpty() ? QStringList() : QStringList{c.message}, prompts.texts());
    }
}

}  // namespace
}  // namespace transactions::test
