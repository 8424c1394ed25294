// Choosing who a payment pays, as a user does on the payment page: vendors,
// tenants and owners, the vendor code, the property and unit, and a saved
// payment's payee. Beside the payment page's ledger (payment_page_fixture.h):
// Elm Court (71) has units A1 (81, tenant Park 501, before her Moss 504) and
// A2 (82, tenant Ray 502), Oak Row (73) unit B1 (83, tenant Lee 503). Owner Olive Grant (41)
// owns Elm Court, Quinn Hart (43) unit B1; Paul Idle (42) of Elm Court is
// inactive. Vendor 23 "Cedar" is paid directly, with the HST of company 3's
// province; payment 63 paid it by cheque 307. Vendor 501 shares its id with
// tenant Park.

#include "modules/accounting/payables/invoice_payment_grid.h"
#include "modules/accounting/payables/payment_commands.h"
#include "modules/accounting/tests/payment_page_fixture.h"
#include "tests/support/screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace {

// Adds tenants, owners, a tax and more vendors to the payment ledger. Its helpers act through the
// widgets' own signals and key events rather than by calling the page's handlers, so the tests
// also cover how the page is wired to its lists and edits.
class PaymentPayeePanelTest : public paymenttest::PaymentPageTest {
protected:
    void SetUp() override
    {
        PaymentPageTest::SetUp();
        // The tests compare whole lists and row counts, so rows left in these tables by the base
        // fixtures would change the results.
        emptyTables({"tenantinfo", "tenanthistory", "codes", "people", "owners", "owner_building"});
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (73, 'Oak Row', 3, 1)"));
        sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (82, 'A2', 71, 1), (83, 'B1', "
                           "73, 1)"));
        // ID + 420 links each unit to its present tenant: 81 to 501, 82 to 502, 83 to 503. The
        // postal code is stored in small letters on purpose; the tenant case expects it as B2N
        // 3K1.
        sql(QStringLiteral("UPDATE apts SET unit_name = Name, address = '5 Elm Ave', city = 'Truro', province = 8, "
                           "postal = 'b2n 3k1', TenantID = ID + 420"));
        // Tenancies 501 and 504 share unit 81, but only 501 is named by the unit's TenantID, which
        // makes 504 the earlier one.
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (501, 81, 300.5), (502, 82, 0), (503, "
                           "83, 125), (504, 81, 0)"));
        // The balances are the tenants' rent charged.
        sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus) VALUES (4, 'Rent', 1)"));
        sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, `date`) VALUES (501, 4, 300.5, "
                           "'2014-03-01'), (503, 4, 125, '2014-03-01')"));
        sql(QStringLiteral("INSERT INTO people (ID, TenantID, LastName, FirstName, Type) VALUES (601, 501, 'Park', "
                           "'Ann', 'Primary'), (602, 502, 'Ray', 'Bob', 'Primary'), (603, 503, 'Lee', 'Cy', "
                           "'Primary'), (604, 504, 'Moss', 'Dee', 'Primary')"));
        sql(QStringLiteral("INSERT INTO owners (ID, Name, address, city, province, postal, isActive) VALUES (41, "
                           "'Olive Grant', '9 Bay Rd', 'Perth', 1, 'k0h 2k0', 1), (42, 'Paul Idle', '', '', 0, '', "
                           "0), (43, 'Quinn Hart', '2 Oak St', '', 0, '', 1)"));
        // Unit 0 ties an owner to the whole property, 83 to that unit alone. Owners 41 and 42 have
        // the same link to Elm Court, so only isActive can keep 42 out of the list.
        sql(QStringLiteral("INSERT INTO owner_building (building_id, owner_id, unit_id, percent) VALUES (71, 41, 0, "
                           "100), (71, 42, 0, 100), (73, 43, 83, 100)"));
        // The tax type below has the same province, 8, which is what lets the page offer HST for
        // company 3 beside "None".
        sql(QStringLiteral("UPDATE companies SET province = 8 WHERE ID = 3"));
        sql(QStringLiteral("INSERT INTO tax_types (id, name, province, order_id, percent, chartid) VALUES (61, 'HST', "
                           "8, 1, 15, 101)"));
        // Vendor 23 fills both address lines and sets direct_payment and tax_id 61, so choosing it
        // should change the cheque to "Direct" and the tax to "HST". Vendor 501 leaves its address
        // empty and has neither.
        sql(QStringLiteral("INSERT INTO vendors (ID, Name, VendorID, cheque_name, Address, Address2, City, Postal, "
                           "Province, CompanyID, IsActive, direct_payment, tax_id) VALUES (23, 'Cedar', 'CEDAR', "
                           "'Cedar Company', '4 Pine St', 'Unit 9', 'Halifax', 'b3h 1a1', 8, 3, 1, 1, 61), (501, "
                           "'Fir Works', 'FIR', 'Fir Works', '', '', '', '', 0, 3, 1, 0, 0)"));
        // The stored address and memo differ from what choosing vendor 23 fills in ("Deck" against
        // "CEDAR"), so a test can tell stored text from text taken from the vendor.
        sql(QStringLiteral(
            "INSERT INTO payments (ID, VendorID, payment_type, companyid, Name, Address, Memo, ItemNumber, `date`, "
            "period, BuildingID, UnitID, ChartID, voided, printed, reconciled, tax_id) VALUES (63, 23, 0, 3, 'Cedar "
            "Company', '4 Pine St', 'Deck', '307', '2014-03-14', '2014-03-01', 0, 0, 102, 0, 0, 0, 0)"));
    }

    // A pick in a list, as the user's click makes it.
    static void pick(QComboBox* box, int row)
    {
        // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so it is
        // emitted by hand below, after the index is set, for handlers that read the current row.
        box->setCurrentIndex(row);
        emit box->activated(row);
    }
    // SetCurSelData() finds the row of the id; going on through pick() adds the signal that a
    // selection made in code lacks.
    static void pickId(CDBList* list, int id) { pick(list, list->SetCurSelData(id, 0)); }
    static void pickKind(CPayment& page, int kind) { pick(page.payeeKindCombo, kind); }
    static void pickTenant(CPayment& page, int tenantId)
    {
        for (int row = 0; row < page.tenantUnitCombo->count(); ++row) {
            // The item data is a position in the list's tenancy records, not a tenant id, so the
            // record has to be looked up. A negative position has no record and is skipped before
            // the lookup.
            const qintptr position = page.tenantUnitCombo->GetItemData(row);
            if (position >= 0 && page.tenantUnitCombo->GetItemDBData(int(position)).tenantId == tenantId)
                return pick(page.tenantUnitCombo, row);
        }
        // Reached only when no row matched. The failure is recorded, but the calling test goes on
        // with nothing picked.
        ADD_FAILURE() << "tenant " << tenantId << " is not listed";
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // With the old text selected, the first key replaces it. Key clicks also emit
        // textEdited(), which setText() would not.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

// What the page shows once the user has acted; a null text is not checked.
struct Shown {
    // The payee's id, or 0 when none is chosen from a list; a name typed by hand leaves it 0.
    int chosen;
    // An empty text, unlike a null one, is checked: the field must then be empty.
    const char* name;
    const char* address;
    const char* memo;
    const char* balance;
    const char* cheque;
    const char* tax;
    // In the cases below this goes with the name, not the payee: true for a typed "Cash" with no
    // payee, false for vendor 21 once its name is erased.
    bool canSave;
};

// Each case opens its own page, performs one user action and compares the panel with the expected
// texts. New payments should take name, address and memo from the payee; saved ones should keep
// what was stored until a change of payee is confirmed with Yes.
TEST_F(PaymentPayeePanelTest, ChoosingThePayee)
{
    const QString question = QStringLiteral("Are you sure you want to change the vendor on a cheque that has already "
                                            "been saved?");
    const struct {
        const char* name;
        int payment;  // 0: a new payment
        // May be empty, for a case that only looks at the page as it opened.
        std::function<void(CPayment&)> act;
        // Answers for the prompts the action raises, in the order they are asked.
        std::vector<int> answers;
        bool asks;
        Shown shown;
        const char* screenshot;
    } cases[] = {
        {"a vendor with every address part, paid directly",
         0,
         [](CPayment& page) { pickId(page.vendorCombo, 23); },
         {},
         false,
         {23, "Cedar Company", "4 Pine St\r\nUnit 9\r\nHalifax, NS B3H 1A1", "CEDAR", "0.00", "Direct", "HST", true},
         nullptr},
        {"a vendor without a second street or province",
         0,
         [](CPayment& page) { pickId(page.vendorCombo, 21); },
         {},
         false,
         {21, "Acme Roofing Ltd", "12 Main St\r\nKingston, K7L 1A1", "ACME", "-40.00", "", nullptr, true},
         nullptr},
        {"a saved payment keeps its cheque number",
         63,
         {},
         {},
         false,
         {23, "Cedar Company", "4 Pine St", "Deck", "", "307", nullptr, true},
         nullptr},
        {"a code in other letters selects nothing",
         0,
         [](CPayment& page) { type(page.vendorCodeEdit, QStringLiteral("cedar")); },
         {},
         false,
         {0, "", "", "", "", "", nullptr, false},
         nullptr},
        {"the code as stored selects its vendor",
         0,
         [](CPayment& page) { type(page.vendorCodeEdit, QStringLiteral("CEDAR")); },
         {},
         false,
         {23, "Cedar Company", nullptr, "CEDAR", nullptr, "Direct", "HST", true},
         nullptr},
        {"a tenant of the property",
         0,
         [](CPayment& page) {
             // The kind decides which payee list is in use, so it is picked first. No property is
             // picked, since a new page starts on company 3's default, Elm Court, where tenant 501
             // lives.
             pickKind(page, CPayment::kTenant);
             pickTenant(page, 501);
         },
         {},
         false,
         {501, "Park, Ann", "A1-5 Elm Ave\r\nTruro, NS \r\nB2N 3K1", "A1", "300.50", "", nullptr, true},
         "payment_page_tenant"},
        {"an owner of the property",
         0,
         [](CPayment& page) {
             // Owners are listed by property too, and the default Elm Court is owner 41's. Unlike
             // a vendor, an owner has no code, and the memo takes the name instead.
             pickKind(page, CPayment::kOwner);
             pickId(page.ownerCombo, 41);
         },
         {},
         false,
         {41, "Olive Grant", "9 Bay Rd\r\nPerth, ON K0H 2K0", "Olive Grant", "0.00", "", nullptr, true},
         "payment_page_owner"},
        {"clearing the payee",
         0,
         [](CPayment& page) {
             pickId(page.vendorCombo, 21);
             // Row -1 selects nothing, which is how the list reports a cleared choice.
             pick(page.vendorCombo, -1);
         },
         {},
         false,
         {0, "", "", "", "", "", nullptr, false},
         nullptr},
        {"a typed name",
         0,
         [](CPayment& page) { type(page.nameEdit, QStringLiteral("Cash")); },
         {},
         false,
         {0, "Cash", "", "", "", "", nullptr, true},
         nullptr},
        {"erasing the name of a chosen payee",
         0,
         [](CPayment& page) {
             pickId(page.vendorCombo, 21);
             // Removing the whole name by key leaves vendor 21 chosen, but without a name the
             // payment cannot be saved.
             page.nameEdit->selectAll();
             QTest::keyClick(page.nameEdit, Qt::Key_Delete);
         },
         {},
         false,
         {21, "", nullptr, "ACME", nullptr, "", nullptr, false},
         nullptr},
        {"another vendor on a saved payment, No",
         61,
         [](CPayment& page) { pickId(page.vendorCombo, 22); },
         {ht::IDNO},
         true,
         {21, "Acme Roofing Ltd", "12 Main St", "Roof", nullptr, "305", nullptr, true},
         nullptr},
        {"a vendor paid directly on a saved cheque, Yes",
         61,
         [](CPayment& page) { pickId(page.vendorCombo, 23); },
         {ht::IDYES},
         true,
         {23, "Cedar Company", nullptr, "CEDAR", nullptr, "305", "None", true},
         nullptr},
        {"a tenant on a saved vendor payment, No: the vendor again",
         61,
         [](CPayment& page) {
             // Payment 61 is stored with no property, and without one no tenants are listed, so
             // Elm Court has to be picked before the tenant.
             pickId(page.propertyCombo, 71);
             pickKind(page, CPayment::kTenant);
             pickTenant(page, 502);
         },
         {ht::IDNO},
         true,
         {21, "Acme Roofing Ltd", nullptr, "Roof", nullptr, nullptr, nullptr, true},
         nullptr},
        {"a tenant whose id a vendor had",
         0,
         [](CPayment& page) {
             // Vendor 501 and tenant 501 have the same id. A page that compared ids without the
             // kind would see no change of payee and keep the name "Fir Works".
             pickId(page.vendorCombo, 501);
             pickKind(page, CPayment::kTenant);
             pickTenant(page, 501);
         },
         {},
         false,
         {501, "Park, Ann", nullptr, "A1", "300.50", "", nullptr, true},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPayment& page = open(0, c.payment);
        // Drops prompts recorded by the previous case or while the page opened, so that only those
        // of the action are compared.
        prompts.clear();
        // Answers are queued before the action because the question is asked, and answered, while
        // the action is still running.
        for (int answer : c.answers)
            prompts.answerNext(answer);
        if (c.act)
            c.act(page);
        // Comparing the whole list also fails a case that asks twice, or asks when no question is
        // expected.
        EXPECT_EQ(c.asks ? QStringList{question} : QStringList(), prompts.texts());
        const Shown& s = c.shown;
        EXPECT_EQ(s.chosen, page.chosenPayee());
        const auto check = [](const char* expected, const QString& actual) {
            if (expected) {
                EXPECT_EQ(QString::fromUtf8(expected), actual);
            }
        };
        check(s.name, page.nameEdit->text());
        // The edit shows each CR LF as one line break.
        check(s.address,
              page.addressEdit->toPlainText()
                  .remove(QLatin1Char('\r'))
                  .replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        check(s.memo, page.memoEdit->text());
        check(s.balance, page.balanceLabel->text());
        check(s.cheque, page.chequeCombo->currentText());
        check(s.tax, page.taxCombo->currentText());
        EXPECT_EQ(s.canSave, page.saveCloseButton->isEnabled());
        if (c.screenshot)
            ht::test::saveScreenshot(&page, QString::fromLatin1(c.screenshot));
    }
}

// Moves a new payment between properties with a tenant chosen. The choice drops out while the
// tenant is not listed and comes back with the property, so the page must remember the tenant in
// between.
TEST_F(PaymentPayeePanelTest, APropertyChangeKeepsTheTenantWhileItListsTheTenancy)
{
    CPayment& page = open(0, 0);
    pickKind(page, CPayment::kTenant);
    // One row per tenancy of the property, the earlier one too.
    EXPECT_EQ(3, page.tenantUnitCombo->count());
    // Tenant 502 is the one in unit 82, so the unit checked further down can only come from this
    // tenancy and not from tenants 501 or 504 in unit 81.
    pickTenant(page, 502);
    pickId(page.propertyCombo, 73);
    // Oak Row lists a single tenancy, that of 503, so tenant 502 cannot stay chosen there.
    EXPECT_EQ(0, page.chosenPayee());
    EXPECT_EQ(1, page.tenantUnitCombo->count());
    // Back where the tenant lives: chosen again, in the unit of its tenancy.
    pickId(page.propertyCombo, 71);
    EXPECT_EQ(502, page.chosenPayee());
    // Only the property was picked again; the unit follows from the tenant who was restored.
    EXPECT_EQ(82, page.unitCombo->GetData());
    EXPECT_EQ(QStringLiteral("Ray, Bob"), page.nameEdit->text());
    // No property: no tenants.
    pick(page.propertyCombo, 0);
    EXPECT_EQ(0, page.tenantUnitCombo->count());
}

// Starts with a vendor's invoice partly paid, then switches the payee to a tenant. The invoice
// rows, the amount typed on them and the ledger lines made from them must all go.
TEST_F(PaymentPayeePanelTest, ATenantIsPaidOnExpenseLinesOnly)
{
    // Gives vendor 21 an open invoice, so that the invoice grid has a row 1 to type the 30 into.
    ASSERT_GT(saveInvoice(QStringLiteral("80")), 0);
    CPayment& page = open(0, 0);
    pickId(page.vendorCombo, 21);
    entrytest::typeInto(*page.invoiceGrid, 1, CPayInvoice::kAmount, QStringLiteral("30"));
    page.UpdateTotalAmount();
    EXPECT_EQ(QStringLiteral("30.00"), page.amountEdit->text());
    // The vendor's invoices are not the tenant's to pay.
    pickKind(page, CPayment::kTenant);
    // Tenant 504 is the earlier tenant of unit 81: a past tenancy can be paid as well as a present
    // one.
    pickTenant(page, 504);
    EXPECT_EQ(QStringLiteral("Moss, Dee"), page.nameEdit->text());
    EXPECT_EQ(0, page.invoiceGrid->dataRows());
    EXPECT_EQ(CPayment::kExpensesTab, page.tabs->currentIndex());
    EXPECT_EQ(QStringLiteral("0.00"), page.amountEdit->text());
    // The 30.00 typed for the vendor must not survive in the lines to post, even though the grid
    // that held it is now empty.
    EXPECT_TRUE(page.MakePaymentLines().empty());
}

// Follows the owner list as property and unit change. It holds active owners only, and a chosen
// owner is given up when the new list no longer has them.
TEST_F(PaymentPayeePanelTest, OwnersOfThePropertyAndUnit)
{
    CPayment& page = open(0, 0);
    // Joins all rows into one text, so a missing, extra or misplaced owner fails the comparison.
    const auto listed = [&page] {
        QStringList names;
        for (int row = 0; row < page.ownerCombo->count(); ++row)
            names << page.ownerCombo->itemText(row);
        return names.join(QLatin1Char('|'));
    };
    pickKind(page, CPayment::kOwner);
    EXPECT_EQ(QStringLiteral("Olive Grant"), listed());
    pickId(page.ownerCombo, 41);
    pickId(page.propertyCombo, 73);
    // Quinn Hart is tied to unit 83 alone, yet is listed before a unit is picked: a property
    // without a unit also lists the owners of its units.
    EXPECT_EQ(QStringLiteral("Quinn Hart"), listed());
    EXPECT_EQ(0, page.chosenPayee());
    pickId(page.unitCombo, 83);
    EXPECT_EQ(QStringLiteral("Quinn Hart"), listed());
    pickId(page.ownerCombo, 43);
    // This owner has no city, province or postal code, so only the street is left once surrounding
    // blanks and line breaks are trimmed.
    EXPECT_EQ(QStringLiteral("2 Oak St"), page.addressEdit->toPlainText().trimmed());
    // Every active owner when no property is chosen.
    pick(page.propertyCombo, 0);
    EXPECT_EQ(QStringLiteral("Olive Grant|Quinn Hart"), listed());
}

// New (the payment given up) clears the property and unit only when the
// setting "reset_building" is exactly "1", as the settings write it.
TEST_F(PaymentPayeePanelTest, NewClearsThePropertyOnlyWhenTheSettingSaysSo)
{
    const struct {
        const char* setting;
        bool cleared;
    } cases[] = {{"1", true}, {"01", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("reset_building \"") + c.setting + "\"");
        // Set before the page is opened, so the page works under this setting from the start.
        session.options[QStringLiteral("reset_building")] = QString::fromLatin1(c.setting);
        CPayment& page = open(0, 0);
        // Choosing a vendor first gives New a payment in progress to give up. The property and
        // unit are then moved off the defaults, so that keeping them can be told from setting them
        // afresh.
        pickId(page.vendorCombo, 23);
        pickId(page.propertyCombo, 73);
        pickId(page.unitCombo, 83);
        prompts.answerNext(ht::IDNO);
        page.OnCommand(accounting::PaymentCommands::kNewPayment);
        // Shows that New went through. Otherwise a command that did nothing would pass the cases
        // where property and unit are kept.
        ASSERT_EQ(0, page.chosenPayee());
        // Cleared means no row at all, an index below 0, which is not the same as the "[None]" row
        // being selected.
        EXPECT_EQ(c.cleared, page.propertyCombo->currentIndex() < 0);
        EXPECT_EQ(c.cleared, page.unitCombo->currentIndex() < 0);
        if (!c.cleared) {
            EXPECT_EQ(73, page.propertyCombo->GetData());
            EXPECT_EQ(83, page.unitCombo->GetData());
        }
    }
}

// Opens saved payments of each payment_type and checks the kind, the chosen payee and the stored
// texts. The texts must come from the payment even where the payee is found: tenant 502 would be
// filled in as "Ray, Bob", but payment 64 keeps "Bob Ray".
TEST_F(PaymentPayeePanelTest, ASavedPaymentChoosesItsPayee)
{
    // By payment_type: 2 is a tenant, 3 an owner, 1 a payroll cheque, 0 a vendor. Vendor 99 of
    // payment 67 has no row in vendors. The payroll cheque shows under Vendor with nobody chosen.
    sql(QStringLiteral(
        "INSERT INTO payments (ID, VendorID, payment_type, companyid, Name, Address, Memo, ItemNumber, `date`, period, "
        "BuildingID, UnitID, ChartID, voided, printed, reconciled, tax_id) VALUES "
        "(64, 502, 2, 3, 'Bob Ray', 'A2', 'Refund', '308', '2014-03-16', '2014-03-01', 71, 82, 102, 0, 0, 0, 0), "
        "(65, 43, 3, 3, 'Quinn Hart', '2 Oak St', 'March', '309', '2014-03-16', '2014-03-01', 73, 83, 102, 0, 0, 0, "
        "0), "
        "(66, 7, 1, 3, 'Sam Clerk', '1 Desk Rd', 'Pay', '310', '2014-03-16', '2014-03-01', 0, 0, 102, 0, 0, 0, 0), "
        "(67, 99, 0, 3, 'Gone Ltd', '8 Lost Ln', 'Old', '311', '2014-03-16', '2014-03-01', 0, 0, 102, 0, 0, 0, 0)"));
    const QString question = QStringLiteral("Are you sure you want to change the vendor on a cheque that has already "
                                            "been saved?");
    const struct {
        const char* name;
        int payment;
        // 0 when no question is expected, otherwise the button pressed. Yes and No are both tried
        // for the missing vendor, and must leave the page alike.
        int answer;
        int kind, chosen;
        const char* payee;  // the stored name, address and memo
        QStringList asked;
    } cases[] = {
        {"a tenant payment", 64, 0, CPayment::kTenant, 502, "Bob Ray|A2|Refund", {}},
        {"an owner payment", 65, 0, CPayment::kOwner, 43, "Quinn Hart|2 Oak St|March", {}},
        {"a payroll cheque", 66, 0, CPayment::kVendor, 0, "Sam Clerk|1 Desk Rd|Pay", {}},
        {"a vendor no longer listed, No", 67, ht::IDNO, CPayment::kVendor, 0, "Gone Ltd|8 Lost Ln|Old", {question}},
        {"a vendor no longer listed, Yes", 67, ht::IDYES, CPayment::kVendor, 0, "Gone Ltd|8 Lost Ln|Old", {question}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // Queued before open(), because the question about a missing vendor comes while the page
        // loads.
        if (c.answer)
            prompts.answerNext(c.answer);
        CPayment& page = open(0, c.payment);
        EXPECT_EQ(c.asked, prompts.texts());
        EXPECT_EQ(c.kind, page.payeeKindCombo->currentIndex());
        EXPECT_EQ(c.chosen, page.chosenPayee());
        EXPECT_EQ(QString::fromUtf8(c.payee),
                  QStringList({page.nameEdit->text(), page.addressEdit->toPlainText(), page.memoEdit->text()})
                      .join(QLatin1Char('|')));
        // None of these payments has invoice lines, so the page starts on the expense lines
        // whatever the kind of payee.
        EXPECT_EQ(CPayment::kExpensesTab, page.tabs->currentIndex());
    }
}

}  // namespace
