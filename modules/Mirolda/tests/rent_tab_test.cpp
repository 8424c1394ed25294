// The "Charges" tab inside the tenant file, as the user works it: the charge
// list and its tax lines, the zero-rent question, the debit settings, the
// rent discount, parking that follows the spots, the scheduled bonuses and
// charges of the month, the bank account through the direct-banking module,
// the "Bonuses/Charges" link, and saves whose statement fails.

#include "controls/function_hyperlink.h"
#include "controls/gridkit/grid_defs.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/tests/plugins/ht_test_zelmont.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/parking_page.h"
#include "modules/Mirolda/tenant_file/rent_tab.h"
#include "modules/Mirolda/tenant_file/tenant_charge_list.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

class RentTabTest : public mirolda::test::MiroldaSessionTest {
protected:
    // Expected amounts all over the tests rest on the 1000.00 rent given here, so changing it
    // changes nearly every total below.
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Emptied because the tests count rows of whole tables and address list rows by number: a
        // leftover active charge would turn an expected count of 2, the header and one charge,
        // into 3.
        for (const char* table :
             {"chargelist", "chargetenant", "chargelist_building", "bank_information", "parking", "parking_building"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // A password digest left in the options would take part in the password check. The tests
        // that need one insert their own row, so none may be there already.
        sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
        property = addProperty(QStringLiteral("Elm Court"));
        // Charges flagged as provincial are added with a tax_amount of 0, so the 13 percent they
        // show can only come from the tax type prepared here.
        sql(QStringLiteral("UPDATE buildings SET Province = 10 WHERE ID = %1").arg(property));
        // The province's own tax: 13 percent here, whatever the rate in force.
        sql(QStringLiteral("UPDATE tax_types SET default_type = (id = 11), percent = IF(id = 11, 13, percent)"));
        unit = addUnit(property, QStringLiteral("101"));
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 1000);
        // From here on a request for the Zelmont module loads the recording test library, so no
        // real password dialog or account editor can block a test.
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    }

    void TearDown() override
    {
        // The library is let go before its mapping is cleared, and before the base fixture takes
        // down what the tests ran on. References obtained from bankCalls() end here.
        zelmont.reset();
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QString());
        ht::test::setModuleStandIn(QStringLiteral("Mirolda"), QString());
        MiroldaSessionTest::TearDown();
    }

    // A charge type; its id.
    int addCharge(const QString& name, double tax = 0, int includeOther = 0, int provincial = 0, int excluded = 0)
    {
        // With the defaults this makes a plain, untaxed charge. It is active, and so offered on
        // the page, but belongs to no tenancy until giveCharge() is called.
        sql(QStringLiteral("INSERT INTO chargelist (Name, tax_amount, include_other, prov_tax, exclude_from_prov, "
                           "active, Increase) VALUES ('%1', %2, %3, %4, %5, 1, 1)")
                .arg(name)
                .arg(tax)
                .arg(includeOther)
                .arg(provincial)
                .arg(excluded));
        // The highest id is the row just inserted, as nothing else adds charges in between.
        return value(QStringLiteral("SELECT MAX(ID) FROM chargelist")).toInt();
    }
    // The tenancy pays charge `id` at `amount`.
    void giveCharge(int id, double amount)
    {
        // The tenancy keeps its own copy of the charge's name and tax flags, taken from the charge
        // type at this moment. An id that is not in chargelist selects no row, so nothing is
        // inserted. Tax lines are given an amount of 0 because the list works theirs out.
        sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount, name, tax_amount, include_other, "
                           "prov_tax, exclude_from_prov) SELECT %1, ID, %2, Name, tax_amount, include_other, prov_tax, "
                           "exclude_from_prov FROM chargelist WHERE ID = %3")
                .arg(tenant)
                .arg(amount)
                .arg(id));
    }

    // Spots of the property at these prices, held by the tenancy.
    void giveSpots(std::initializer_list<double> prices)
    {
        for (const double price : prices) {
            // The price serves as the name too: 30.0 gives spot 'P30' at a price of 30.
            sql(QStringLiteral("INSERT INTO parking (Name, BuildingID, TenantID, Price) VALUES ('P%1', %2, %3, %1)")
                    .arg(price)
                    .arg(property)
                    .arg(tenant));
            // Ties the spot to its property as well. The highest id is the spot inserted just
            // before, so this has to follow directly, inside the loop.
            sql(QStringLiteral("INSERT INTO parking_building (buildingid, parkingid) SELECT %1, MAX(ID) FROM parking")
                    .arg(property));
        }
    }

    // Null when no sheet opens or when its information page is of another class. Tests assert on
    // the result first, since rent() and the lookups built on it use the page without checking.
    CTenantSheet* open()
    {
        CTenantSheet* sheet = openTenantFile(property, unit);
        return sheet && info(sheet) ? sheet : nullptr;
    }
    static CTenantInfo1* info(CTenantSheet* sheet) { return qobject_cast<CTenantInfo1*>(sheet->informationPage()); }
    static CRentTab* rent(CTenantSheet* sheet) { return info(sheet)->rentTab(); }
    template <class T>
    static T* child(CTenantSheet* sheet, const char* name)
    {
        // Searches below the charges page alone, by object name and type; a wrong name or type
        // gives null. The monthly totals sit outside this page, which is why tests look those
        // labels up from info(sheet).
        return rent(sheet)->findChild<T*>(QString::fromLatin1(name));
    }
    static QLineEdit* edit(CTenantSheet* sheet, const char* name) { return child<QLineEdit>(sheet, name); }
    static QCheckBox* box(CTenantSheet* sheet, const char* name) { return child<QCheckBox>(sheet, name); }
    // The charge list's row showing `name`.
    static int rowOf(CTenantChargeList* list, const QString& name)
    {
        // Row 0 is the header, so charges start at 1 and GetRowCount() is one more than the number
        // of charges. A name that is not listed gives -1.
        for (int row = 1; row < list->GetRowCount(); ++row)
            if (list->GetItemText(row, 0) == name)
                return row;
        return -1;
    }
    // Reads the stored row, not the form, so it tells whether a save really reached the database.
    QString tenantValue(const QString& column)
    {
        return value(QStringLiteral("SELECT %1 FROM tenantinfo WHERE ID = %2").arg(column).arg(tenant));
    }
    // The list returned belongs to the loaded module and goes on growing from call to call. Tests
    // that count calls clear it first.
    std::vector<RecordedCall>& bankCalls()
    {
        // Loaded at the first look and kept from then on.
        if (!zelmont)
            zelmont.emplace(QStringLiteral("ht_test_zelmont"));
        return *zelmont->get(ht::test::kHtTestRecordedCalls)();
    }
    void zelmontAnswers(const QString& password, const QString& account)
    {
        // Called for its side effect: it loads the module, without which `zelmont` could still be
        // empty on the next line.
        bankCalls();
        zelmont->get(ht::test::kHtTestZelmontAnswers)(password, account);
    }

    std::optional<ht::test::LoadedModule> zelmont;
    int property = 0;
    int unit = 0;
    int tenant = 0;
};

// Rebuilds the two charges for each case and opens the file afresh. The base is the rent of
// 1000.00: 13 percent of it is 130.00, and with the other charge of 50.00 counted it is 13 percent
// of 1050.00, or 136.50. Leaving a charge out of provincial tax matters only to a provincial line;
// the last case shows an ordinary one counting it all the same.
TEST_F(RentTabTest, TaxLinesFollowTheMonthlyTotalAndTheOtherTickedCharges)
{
    const struct {
        const char* name;
        int includeOther;
        int provincial;
        int excluded;  // the other charge is left out of provincial tax
        bool ticked;
        QString shown;
    } cases[] = {
        {"13 percent of 1000.00", 0, 0, 0, true, "130.00"},
        {"with the other charge of 50.00", 1, 0, 0, true, "136.50"},
        {"unticked", 1, 0, 0, false, "0.00"},
        {"provincial, the other charge excluded", 1, 1, 1, true, "130.00"},
        {"provincial, the other charge not excluded", 1, 1, 0, true, "136.50"},
        {"not provincial counts an excluded charge", 1, 0, 1, true, "136.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM chargelist"));
        sql(QStringLiteral("DELETE FROM chargetenant"));
        const int laundry = addCharge(QStringLiteral("Laundry"), 0, 0, 0, c.excluded);
        // A provincial line gets no rate of its own, so a result of 130.00 or 136.50 proves that
        // the province's rate was looked up.
        const int tax = addCharge(QStringLiteral("Tax"), c.provincial ? 0 : 13, c.includeOther, c.provincial);
        giveCharge(laundry, 50);
        // Without this row the tax is still offered in the list, but unticked, and has to show
        // 0.00.
        if (c.ticked)
            giveCharge(tax, 0);
        CTenantSheet* sheet = open();
        ASSERT_NE(nullptr, sheet);
        CTenantChargeList* list = rent(sheet)->chargeList();
        ASSERT_EQ(3, list->GetRowCount());
        EXPECT_EQ(QStringLiteral("50.00"), list->GetItemText(rowOf(list, QStringLiteral("Laundry")), 1));
        EXPECT_EQ(c.shown, list->GetItemText(rowOf(list, QStringLiteral("Tax")), 1));
        // The base is the month's amount without the listed charges: the 50.00 of the other charge
        // never enters it, whether or not the tax line counts it.
        EXPECT_DOUBLE_EQ(1000.0, list->baseTotal());
    }
}

// Every row the load adds works the tax lines out again from the amounts shown
// at that moment, so two tax lines that count each other settle further with
// each row that follows them.
TEST_F(RentTabTest, EachRowTheLoadAddsWorksTheTaxLinesOutAgain)
{
    // Both lines tax the other charges, and so each other. They are given amounts of 0 so that
    // everything shown comes from the calculation.
    giveCharge(addCharge(QStringLiteral("Tax A"), 10, 1), 0);
    giveCharge(addCharge(QStringLiteral("Tax B"), 10, 1), 0);
    // Not given to the tenancy, so it adds no money. It matters only as one more row, which sets
    // off one more round of the calculation.
    addCharge(QStringLiteral("Laundry"));
    // The list stands alone here, with no page to pass it the month's total. It works from its own
    // starting base instead of the tenancy's 1000.00.
    CTenantChargeList list;
    list.Attach();
    list.session = &session;
    list.LoadCharges(tenant);
    ASSERT_EQ(4, list.GetRowCount());
    // The trace below holds only when A comes before B, and the amounts are then read by row
    // number, so the order is checked first.
    ASSERT_EQ(1, rowOf(&list, QStringLiteral("Tax A")));
    ASSERT_EQ(2, rowOf(&list, QStringLiteral("Tax B")));
    // Base 100.00. B ticked: A = 10 + 10 % of B's 0.00, B = 10 + 10 % of A's 10.00 = 11.00. Laundry added:
    // A = 10 + 10 % of 11.00 = 11.10, B = 10 + 10 % of 11.10 = 11.11.
    EXPECT_EQ(QStringLiteral("11.10"), list.GetItemText(1, 1));
    // Had the calculation been run until it settled, or only once at the end, the pair would
    // differ from 11.10 and 11.11. A change to how often the list recalculates shows up here.
    EXPECT_EQ(QStringLiteral("11.11"), list.GetItemText(2, 1));
}

// An amount typed into the list counts in the tax lines and the totals the
// moment the edit ends, before anything else runs.
TEST_F(RentTabTest, AnAmountTypedIntoTheListCountsAsTheEditEnds)
{
    // The tax line counts other charges, so it begins at 13 percent of 1050.00, which is 136.50,
    // and has to move when the laundry amount does.
    giveCharge(addCharge(QStringLiteral("Laundry")), 50);
    giveCharge(addCharge(QStringLiteral("Tax"), 13, 1), 0);
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    CTenantChargeList* list = rent(sheet)->chargeList();
    const int laundry = rowOf(list, QStringLiteral("Laundry"));
    ASSERT_EQ(QStringLiteral("136.50"), list->GetItemText(rowOf(list, QStringLiteral("Tax")), 1));

    // Opens the cell's own editor as a key press would, so the amount goes through the end of an
    // edit and not through SetItemText().
    list->EditCell(laundry, 1, gridkit::VK_RETURN);
    auto* typed = qobject_cast<QLineEdit*>(list->GetEditWnd());
    ASSERT_NE(nullptr, typed);
    // Selecting everything makes the typed 80 replace the 50.00 instead of being added to it.
    typed->selectAll();
    QTest::keyClicks(typed, QStringLiteral("80"));
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("80.00"), list->GetItemText(laundry, 1));
    // 13 percent of 1000.00 + 80.00 is 140.40, and the month comes to 1000.00 + 80.00 + 140.40 =
    // 1220.40. No events are processed after the Return key, so a recalculation put off to the
    // event loop would fail here.
    EXPECT_EQ(QStringLiteral("140.40"), list->GetItemText(rowOf(list, QStringLiteral("Tax")), 1));
    EXPECT_EQ(QStringLiteral("$1220.40"), info(sheet)->findChild<QLabel*>(QStringLiteral("monthlyWithOther"))->text());
}

// Nothing is saved: the changed fields alone move the base to 1100.00 + 50.00 = 1150.00. The tax
// is then 149.50 and the month 1299.50, so parking is taxed along with the rent.
TEST_F(RentTabTest, ATaxLineFollowsTheRentAsItIsTyped)
{
    giveCharge(addCharge(QStringLiteral("Tax"), 13), 0);
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    edit(sheet, "rentCharge")->setText(QStringLiteral("1100.00"));
    edit(sheet, "parkingCharge")->setText(QStringLiteral("50.00"));
    CTenantChargeList* list = rent(sheet)->chargeList();
    EXPECT_EQ(QStringLiteral("149.50"), list->GetItemText(1, 1));
    EXPECT_EQ(QStringLiteral("$1299.50"), info(sheet)->findChild<QLabel*>(QStringLiteral("monthlyWithOther"))->text());
}

TEST_F(RentTabTest, TickingAChargeEditsItAndTheSaveKeepsOneRowPerCharge)
{
    const int parkingPass = addCharge(QStringLiteral("Parking pass"));
    sql(QStringLiteral("INSERT INTO chargelist (Name, active) VALUES ('Retired', 0)"));
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    CTenantChargeList* list = rent(sheet)->chargeList();
    // Only active charges are offered; none is the tenant's yet.
    ASSERT_EQ(2, list->GetRowCount());
    // Amount and note, columns 1 and 2, can be edited only while the charge is ticked.
    EXPECT_FALSE(list->GetCheck(1, 0));
    EXPECT_EQ(QStringLiteral("0.00"), list->GetItemText(1, 1));
    EXPECT_FALSE(list->IsCellEditable(1, 1));
    EXPECT_FALSE(list->IsCellEditable(1, 2));

    list->SetCheck(1, 0, true);
    EXPECT_TRUE(list->IsCellEditable(1, 1));
    EXPECT_TRUE(list->IsCellEditable(1, 2));
    list->SetItemText(1, 1, QStringLiteral("25.00"));
    // The quotes in the note must come through the save's statement unharmed; the stored row is
    // compared with them in place.
    list->SetItemText(1, 2, QStringLiteral("Bay 'B'"));
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    // Only the statement's text is kept here. It is run again after each save, so the same query
    // shows the inserted, the updated and the removed row.
    const QString stored = QStringLiteral("SELECT ChargeID, Amount, Note, name, increasetype FROM chargetenant WHERE "
                                          "TenantID = %1")
                               .arg(tenant);
    EXPECT_EQ((std::vector<QStringList>{{QString::number(parkingPass), "25.00", "Bay 'B'", "Parking pass", "2"}}),
              rows(stored));

    // Saved again: the row is updated, not inserted twice; unticked it goes, its amount kept on screen.
    sheet = open();
    ASSERT_NE(nullptr, sheet);
    list = rent(sheet)->chargeList();
    ASSERT_TRUE(list->GetCheck(1, 0));
    // Only the amount is touched. The note and the name must survive the update, which shows that
    // the page loaded them back before writing.
    list->SetItemText(1, 1, QStringLiteral("30.00"));
    sheet->finishButton()->click();
    EXPECT_EQ((std::vector<QStringList>{{QString::number(parkingPass), "30.00", "Bay 'B'", "Parking pass", "2"}}),
              rows(stored));
    sheet = open();
    ASSERT_NE(nullptr, sheet);
    list = rent(sheet)->chargeList();
    // Unticking does not clear the amount on the screen; the row leaves the database at the save
    // that follows.
    list->SetCheck(1, 0, false);
    EXPECT_FALSE(list->IsCellEditable(1, 1));
    EXPECT_EQ(QStringLiteral("30.00"), list->GetItemText(1, 1));
    sheet->finishButton()->click();
    EXPECT_EQ(std::vector<QStringList>(), rows(stored));
}

// The list is read again when the page is first shown: a charge given to the
// tenancy after the load (elsewhere meanwhile) is listed, ticked.
TEST_F(RentTabTest, TheChargesAreReadAgainWhenThePageIsFirstShown)
{
    const int laundry = addCharge(QStringLiteral("Laundry"));
    // No sheet stands behind this page, so unit, building and tenant are set by hand. They come
    // before MakeFromRow(), and an empty row leaves the other fields at their defaults.
    CRentTab tab(&session);
    tab.unit = unit;
    tab.building = property;
    tab.tenant = tenant;
    tab.MakeFromRow(CRow());
    tab.LoadFutureChanges();  // as the sheet does after its load
    ASSERT_EQ(2, tab.chargeList()->GetRowCount());
    EXPECT_FALSE(tab.chargeList()->GetCheck(1, 0));
    // Written straight to the table, behind the page's back, so the page can learn of it only by
    // reading again.
    giveCharge(laundry, 40);
    // This is the step that reads the charges a second time. The count stays at 2 afterwards: the
    // new reading replaces the rows and does not add to them.
    tab.OnInitDialog();
    ASSERT_EQ(2, tab.chargeList()->GetRowCount());
    EXPECT_TRUE(tab.chargeList()->GetCheck(1, 0));
    EXPECT_EQ(QStringLiteral("40.00"), tab.chargeList()->GetItemText(1, 1));
}

// Answering No does not stop the save. It puts the stored rent of 1000.00 back, while the parking
// charge typed beside it is written as 12.00 all the same. The last case queues a No that nobody
// asks for, and the zero rent is saved regardless.
TEST_F(RentTabTest, AZeroRentIsAskedAboutOnlyWhenTheOptionSaysSo)
{
    const struct {
        const char* option;
        int answer;
        bool asked;
        QString rent;
    } cases[] = {
        {"1", ht::IDYES, true, "0.00"},
        {"1", ht::IDNO, true, "1000.00"},
        {"", ht::IDYES, false, "0.00"},
        {"0", ht::IDNO, false, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.answer == ht::IDYES ? " yes" : " no"));
        // Put back for each case, since the one before may have stored a rent of 0.00 and the rent
        // going to zero is what is tried here.
        sql(QStringLiteral(
                "UPDATE tenantinfo SET RentCharge = 1000, MaximumRent = 1000, ParkingCharge = 0 WHERE ID = %1")
                .arg(tenant));
        session.options[QStringLiteral("warn_on_zero_rent")] = QString::fromLatin1(c.option);
        CTenantSheet* sheet = open();
        ASSERT_NE(nullptr, sheet);
        edit(sheet, "rentCharge")->setText(QStringLiteral("0.00"));
        edit(sheet, "parkingCharge")->setText(QStringLiteral("12.00"));
        prompts.clear();
        prompts.answerNext(c.answer);
        sheet->finishButton()->click();
        if (c.asked) {
            ASSERT_EQ(1u, prompts.shown().size());
            const ht::PromptRequest question = prompts.shown()[0];
            EXPECT_EQ(QStringLiteral("Are you sure you would like this tenant to have no rent charge?"), question.text);
            EXPECT_EQ(QStringLiteral("Are you sure?"), question.caption);
            EXPECT_EQ(ht::PromptButtons::YesNo, question.buttons);
            // The default is No, so a question dismissed without thought keeps the rent.
            EXPECT_EQ(ht::IDNO, question.defaultAnswer);
        } else {
            EXPECT_EQ(QStringList(), prompts.texts());
        }
        // The rent is listed twice because the maximum rent is expected to follow the rent charge,
        // both when it drops to 0.00 and when it is kept.
        EXPECT_EQ((QStringList{c.rent, c.rent, "12.00"}),
                  rows(QStringLiteral("SELECT RentCharge, MaximumRent, ParkingCharge FROM tenantinfo WHERE ID = %1")
                           .arg(tenant))
                      .at(0));
    }
}

// A withdrawal day is kept from 1 to 28. Anything else, including an empty field or one that does
// not start with a number, is stored as 1. The 28 comes last in the table on purpose: the steps
// after the loop expect to find it stored.
TEST_F(RentTabTest, DirectDebitSettingsAreSavedAndLoadedBack)
{
    const struct {
        QString day;
        QString saved;
    } days[] = {{"0", "1"}, {"29", "1"}, {"", "1"}, {"x7", "1"}, {"28", "28"}};
    for (const auto& d : days) {
        SCOPED_TRACE(d.day.toStdString());
        CTenantSheet* sheet = open();
        ASSERT_NE(nullptr, sheet);
        box(sheet, "directDebit")->setChecked(true);
        edit(sheet, "withdrawalDay")->setText(d.day);
        sheet->finishButton()->click();
        EXPECT_EQ(d.saved, tenantValue(QStringLiteral("direct_withdrawal_date")));
    }

    // A fixed amount and a maximum; a quote typed in the plain "Maximum" edit cannot break the save.
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(QStringLiteral("28"), edit(sheet, "withdrawalDay")->text());
    EXPECT_TRUE(box(sheet, "directDebit")->isChecked());
    // With neither a fixed amount nor a maximum set, both fields are closed until their boxes are
    // clicked.
    EXPECT_FALSE(edit(sheet, "debitAmount")->isEnabled());
    EXPECT_FALSE(edit(sheet, "debitMaximum")->isEnabled());
    box(sheet, "setAmount")->click();
    EXPECT_TRUE(edit(sheet, "debitAmount")->isEnabled());
    edit(sheet, "debitAmount")->setText(QStringLiteral("400.00"));
    box(sheet, "maximum")->click();
    EXPECT_TRUE(edit(sheet, "debitMaximum")->isEnabled());
    // The number is read up to the quote, so 1'500 is stored as 1.00, as the row below shows.
    edit(sheet, "debitMaximum")->setText(QStringLiteral("1'500"));
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ((QStringList{"1", "28", "400.00", "1.00"}),
              rows(QStringLiteral("SELECT DirectDebit, direct_withdrawal_date, direct_debit_amount, direct_debit_max "
                                  "FROM tenantinfo WHERE ID = %1")
                       .arg(tenant))
                  .at(0));
    sheet = open();
    ASSERT_NE(nullptr, sheet);
    // Stored as 400.00 and 1.00, both settings come back with their boxes ticked.
    EXPECT_TRUE(box(sheet, "setAmount")->isChecked());
    EXPECT_EQ(QStringLiteral("400.00"), edit(sheet, "debitAmount")->text());
    EXPECT_TRUE(box(sheet, "maximum")->isChecked());
    EXPECT_TRUE(edit(sheet, "debitMaximum")->isEnabled());
    // Unticked, both are written as 0.
    box(sheet, "setAmount")->click();
    box(sheet, "maximum")->click();
    sheet->finishButton()->click();
    EXPECT_EQ(
        (QStringList{"0.00", "0.00"}),
        rows(QStringLiteral("SELECT direct_debit_amount, direct_debit_max FROM tenantinfo WHERE ID = %1").arg(tenant))
            .at(0));
}

// The discount is stored as a ratio and not as money: 1029.00 of 1000.00 + 50.00 gives 0.98. An
// empty amount and an amount of 0 both write a ratio of zero. The comma closing the last case's
// text matters, as without it "0" would also match the start of 0.9800000.
TEST_F(RentTabTest, TheDiscountIsWrittenAsTheShareOfRentAndParking)
{
    const struct {
        const char* name;
        bool ticked;
        QString discounted;
        QString written;
    } cases[] = {
        {"1029.00 of 1050.00", true, "1029.00", ", discountrent=0.9800000"},
        {"an empty amount", true, "", ", discountrent=0.0000000"},
        {"an amount of 0", true, "0", ", discountrent=0.0000000"},
        {"not ticked", false, "1029.00", ", discountrent=0,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTenantSheet* sheet = open();
        ASSERT_NE(nullptr, sheet);
        edit(sheet, "rentCharge")->setText(QStringLiteral("1000.00"));
        edit(sheet, "parkingCharge")->setText(QStringLiteral("50.00"));
        // A click toggles the box, so it is made only when the box is not yet as the case wants
        // it.
        if (box(sheet, "discountRent")->isChecked() != c.ticked)
            box(sheet, "discountRent")->click();
        // Set after rent and parking: a change to either works the discounted amount out again and
        // would overwrite what was typed.
        edit(sheet, "discountedAmount")->setText(c.discounted);
        // Looks at the piece of the statement the page would write. Nothing is saved, so every
        // case starts from the same stored tenancy.
        EXPECT_TRUE(rent(sheet)->GetWriteData().toString().contains(c.written))
            << rent(sheet)->GetWriteData().toString().toStdString();
    }

    sql(QStringLiteral(
            "UPDATE tenantinfo SET RentCharge = 1000, ParkingCharge = 50, DiscountRent = 0.98, discountuse = "
            "1 WHERE ID = %1")
            .arg(tenant));
    // The stored ratio is turned back into money: 0.98 of 1050.00 is 1029.00.
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    EXPECT_TRUE(box(sheet, "discountRent")->isChecked());
    EXPECT_FALSE(edit(sheet, "discountedAmount")->isHidden());
    EXPECT_EQ(QStringLiteral("1029.00"), edit(sheet, "discountedAmount")->text());
    // The discounted amount keeps its share as the rent changes.
    edit(sheet, "rentCharge")->setText(QStringLiteral("1100.00"));
    // 0.98 of 1100.00 + 50.00 is 1127.00. The field follows the rent without being touched itself.
    EXPECT_EQ(QStringLiteral("1127.00"), edit(sheet, "discountedAmount")->text());
    // Unticked, it still keeps its share, and the totals carry that share.
    box(sheet, "discountRent")->click();
    double sentRatio = 0.0;
    // Connected after the box was unticked, so the ratio caught is the one sent for the next rent
    // change. It starts at 0.0, which means a signal that never came would fail the comparison.
    QObject::connect(rent(sheet), &CRentTab::totalsChanged, rent(sheet),
                     [&sentRatio](const ChargeTotals& totals) { sentRatio = totals.discount; });
    edit(sheet, "rentCharge")->setText(QStringLiteral("1200.00"));
    // 0.98 of 1200.00 + 50.00 is 1225.00, although the box is no longer ticked.
    EXPECT_EQ(QStringLiteral("1225.00"), edit(sheet, "discountedAmount")->text());
    EXPECT_NEAR(0.98, sentRatio, 1e-9);
}

// A stored parking charge that follows the spots opens as stored, though the
// spots (30.00 and 25.00) now add up to more, and is saved as it was; it is
// worked out again when the box is ticked again.
TEST_F(RentTabTest, ParkingFollowsTheTenantsSpotsLessTheDiscount)
{
    // The spots come to 55.00 and the stored charge is 40.00. The difference shows whether a
    // figure was read from the tenancy or worked out from its spots.
    giveSpots({30.0, 25.0});
    sql(QStringLiteral("UPDATE tenantinfo SET AutoSetParking = 1, ParkingCharge = 40 WHERE ID = %1").arg(tenant));
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(QStringLiteral("40.00"), edit(sheet, "parkingCharge")->text());
    EXPECT_FALSE(edit(sheet, "parkingCharge")->isEnabled());
    // Saving an untouched form must not slip in the newer sum: 40.00 goes back as 40.00.
    sheet->finishButton()->click();
    EXPECT_EQ(QStringLiteral("40.00"), tenantValue(QStringLiteral("ParkingCharge")));
    sheet = open();
    ASSERT_NE(nullptr, sheet);
    // Clicked twice: the first click unticks the box, the second ticks it again and so works the
    // charge out as 30.00 + 25.00 = 55.00.
    box(sheet, "autoSetParking")->click();
    box(sheet, "autoSetParking")->click();
    EXPECT_EQ(QStringLiteral("55.00"), edit(sheet, "parkingCharge")->text());
    // Discounted without a usable amount: 0.98 of the spots.
    box(sheet, "discountRent")->click();
    edit(sheet, "discountedAmount")->setText(QString());
    // Unticking opens the field for typing. Ticking it again takes the discount into account: 0.98
    // of 55.00 is 53.90.
    box(sheet, "autoSetParking")->click();
    EXPECT_TRUE(edit(sheet, "parkingCharge")->isEnabled());
    box(sheet, "autoSetParking")->click();
    EXPECT_EQ(QStringLiteral("53.90"), edit(sheet, "parkingCharge")->text());
}

// Parking that follows the spots (30.00 and 25.00) with "Discount Rent"
// ticked and no usable discounted amount is 0.98 of the spots, 53.90, and the
// tenancy stores the same charges whichever page the save starts from.
TEST_F(RentTabTest, ParkingThatFollowsTheSpotsIsSavedAlikeFromEveryPage)
{
    giveSpots({30.0, 25.0});
    const struct {
        const char* from;
        bool viaParking;
        bool viaOther;
    } cases[] = {
        {"the charges page", false, false},
        {"the parking page", true, false},
        {"other information, after the parking page", true, true},
    };
    std::vector<QStringList> first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Restored for each case because a save turns the stored ratio from 0 into 0.98. Without
        // this the later cases would start from an already settled tenancy.
        sql(QStringLiteral("UPDATE tenantinfo SET AutoSetParking = 1, ParkingCharge = 53.90, discountuse = 1, "
                           "DiscountRent = 0 WHERE ID = %1")
                .arg(tenant));
        CTenantSheet* sheet = open();
        ASSERT_NE(nullptr, sheet);
        // Showing another page first changes which page the save starts from, and lets that page
        // load and take its part in the save.
        if (c.viaParking)
            sheet->showPage(sheet->tabs()->indexOf(sheet->parking));
        if (c.viaOther)
            sheet->showPage(sheet->tabs()->indexOf(sheet->otherInformationPage()));
        prompts.clear();
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList(), prompts.texts());
        const std::vector<QStringList> stored =
            rows(QStringLiteral(
                     "SELECT ParkingCharge, FORMAT(DiscountRent, 4), AutoSetParking FROM tenantinfo WHERE ID = %1")
                     .arg(tenant));
        // The ratio was stored as 0 but is saved as 0.98, the share the spots were charged at, so
        // parking charge and discount agree in the row.
        EXPECT_EQ((std::vector<QStringList>{{"53.90", "0.9800", "1"}}), stored);
        if (first.empty())
            first = stored;
        EXPECT_EQ(first, stored);
    }
}

// "Monthly w/Other" counts the charges the tenant pays: an unticked charge
// keeps its amount on the list but not in the month's amount.
TEST_F(RentTabTest, MonthlyWithOtherCountsOnlyTheTickedCharges)
{
    // The rent and both charges give 1000.00 + 25.00 + 40.00 = 1065.00 to begin with.
    giveCharge(addCharge(QStringLiteral("Storage")), 25);
    giveCharge(addCharge(QStringLiteral("Bike room")), 40);
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    auto* monthly = info(sheet)->findChild<QLabel*>(QStringLiteral("monthlyWithOther"));
    ASSERT_NE(nullptr, monthly);
    EXPECT_EQ(QStringLiteral("$1065.00"), monthly->text());
    CTenantChargeList* list = rent(sheet)->chargeList();
    const int bikes = rowOf(list, QStringLiteral("Bike room"));
    // rowOf() gives -1 for a missing name, and that must not be used as a row.
    ASSERT_GT(bikes, 0);
    list->SetCheck(bikes, 0, false);
    edit(sheet, "otherCharge")->setText(QStringLiteral("10.00"));
    EXPECT_EQ(QStringLiteral("40.00"), list->GetItemText(bikes, 1));
    // 1000.00 + 10.00 + 25.00: the unticked 40.00 is left out. The plain monthly total of 1010.00
    // counts the other charge but none of the listed ones.
    EXPECT_EQ(QStringLiteral("$1035.00"), monthly->text());
    EXPECT_EQ(QStringLiteral("$1010.00"), info(sheet)->findChild<QLabel*>(QStringLiteral("totalMonthly"))->text());
}

TEST_F(RentTabTest, ScheduledChargesDueWithinTheMonthChangeTheMonthlyAmount)
{
    // Dates are counted from the day the test runs. Ten days ahead must count on any day of the
    // month, so what is tried is the coming month and not the rest of the calendar month.
    const COleDateTime today = COleDateTime::GetCurrentTime();
    // Stores a scheduled item the way the program keeps it: the transaction's text in the SQL
    // column, attached to the unit. The page has to read amount, code and date back out of that
    // text.
    auto schedule = [&](int code, double amount, int days) {
        TRANSACTION due;
        due.TenantID = tenant;
        due.Code = code;
        due.Amount = amount;
        due.date = today + COleDateTimeSpan(days, 0, 0, 0);
        sql(QStringLiteral("INSERT INTO futureitems (BuildingID, AptID, Type, `SQL`) VALUES (%1, %2, 5, '%3')")
                .arg(property)
                .arg(unit)
                .arg(MakeTransaction(due)));
    };
    const struct {
        const char* name;
        int code;
        int days;
        QString monthly;
    } cases[] = {
        {"a charge in 10 days", 2, 10, "$1100.00"},
        {"a charge in 40 days", 2, 40, "$1000.00"},
        {"a credit tomorrow", 8, 1, "$900.00"},
    };
    // Code 2 raises the month's amount and code 8 lowers it, each by 100.00; at 40 days the charge
    // lies too far ahead and changes nothing. The plain total stays at 1000.00 in every case,
    // since scheduled items count only in the amount with other charges.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM futureitems"));
        schedule(c.code, 100.0, c.days);
        CTenantSheet* sheet = open();
        ASSERT_NE(nullptr, sheet);
        EXPECT_EQ(c.monthly, info(sheet)->findChild<QLabel*>(QStringLiteral("monthlyWithOther"))->text());
        EXPECT_EQ(QStringLiteral("$1000.00"), info(sheet)->findChild<QLabel*>(QStringLiteral("totalMonthly"))->text());
    }
}

TEST_F(RentTabTest, TheBankAccountIsKeptEncipheredUnderTheBankPassword)
{
    const CBankFieldCipher cipher(session, QStringLiteral("open sesame"));
    const auto opened = [&cipher](const QString& stored) { return cipher.decipher(stored).text; };
    zelmontAnswers(QStringLiteral("open sesame"), QStringLiteral("0012345"));
    bankCalls().clear();
    // With no password held by the session, the page has to ask the module for one before it opens
    // the editor. That is why two calls are expected, in this order.
    session.options.remove(QStringLiteral("bank_password"));
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    QPushButton* bankInfo = child<QPushButton>(sheet, "bankInfo");
    ASSERT_FALSE(bankInfo->isHidden());
    bankInfo->click();
    ASSERT_EQ(2u, bankCalls().size());
    EXPECT_EQ(QStringLiteral("CheckBankPassword"), bankCalls()[0].function);
    EXPECT_EQ(QStringLiteral("Zelmont"), bankCalls()[1].function);
    EXPECT_EQ(0, bankCalls()[1].recordId);  // none on file: a new one
    EXPECT_EQ(1, bankCalls()[1].mode);
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    const std::vector<QStringList> stored =
        rows(QStringLiteral("SELECT id, account, person_type FROM bank_information WHERE account_id = %1").arg(tenant));
    // The editor itself writes nothing. The row appears with the tenant file's save and carries
    // the tenancy's id.
    ASSERT_EQ(1u, stored.size());
    // The prefix marks the current form of an enciphered field. The fields of an older
    // installation, written further down, lack it.
    EXPECT_TRUE(stored[0][1].startsWith(QLatin1String("v2:"))) << stored[0][1].toStdString();
    EXPECT_EQ(QStringLiteral("0012345"), opened(stored[0][1]));
    EXPECT_EQ(QStringLiteral("1"), stored[0][2]);

    // Read back deciphered and updated in place; a field of an older installation is stored again in the current form.
    sql(QStringLiteral("UPDATE bank_information SET institution = '%1', branch = HEX(AES_ENCRYPT('12345', 'open "
                       "sesame')), name = 'First Bank' WHERE id = %2")
            .arg(*cipher.encipher(QStringLiteral("004")), stored[0][0]));
    // No password is offered this time, so the one the session kept from the first round has to
    // open the record.
    zelmontAnswers(QString(), QStringLiteral("7654321"));
    sheet = open();
    ASSERT_NE(nullptr, sheet);
    child<QPushButton>(sheet, "bankInfo")->click();
    // Three kinds of stored field are read at once: the institution in the current form, the
    // branch in the older one, and the name as plain text. The id is that of the row on file, so
    // the save that follows updates it.
    EXPECT_EQ(stored[0][0].toInt(), rent(sheet)->bankRecord().id);
    EXPECT_EQ(QStringLiteral("004"), rent(sheet)->bankRecord().institution);
    EXPECT_EQ(QStringLiteral("12345"), rent(sheet)->bankRecord().branch);
    EXPECT_EQ(QStringLiteral("First Bank"), rent(sheet)->bankRecord().name);
    sheet->finishButton()->click();
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
    EXPECT_EQ(QStringLiteral("7654321"), opened(value(QStringLiteral("SELECT account FROM bank_information"))));
    const QString branch = value(QStringLiteral("SELECT branch FROM bank_information"));
    EXPECT_TRUE(branch.startsWith(QLatin1String("v2:"))) << branch.toStdString();
    EXPECT_EQ(QStringLiteral("12345"), opened(branch));
    EXPECT_EQ(QStringLiteral("First Bank"), opened(value(QStringLiteral("SELECT name FROM bank_information"))));

    // Under another password nothing opens: told, the editor not opened, the row left as it is.
    const QString before = value(QStringLiteral("SELECT CONCAT(institution, branch, account) FROM bank_information"));
    // Takes the place of the password the session held, so the fields on file can no longer be
    // deciphered.
    session.options[QStringLiteral("bank_password")] = QStringLiteral("wrong");
    bankCalls().clear();
    sheet = open();
    ASSERT_NE(nullptr, sheet);
    child<QPushButton>(sheet, "bankInfo")->click();
    EXPECT_EQ(QStringList{bankFieldRefusedText()}, prompts.texts());
    EXPECT_EQ(QString(), rent(sheet)->bankRecord().institution);
    // The password check alone is recorded. A call to the editor here would let the user type over
    // an account that could not be read.
    EXPECT_EQ(QStringList{QStringLiteral("CheckBankPassword")}, [&] {
        QStringList called;
        for (const auto& call : bankCalls())
            called << call.function;
        return called;
    }());
    // The tenant file can still be saved, but the bank row keeps its stored text exactly, compared
    // without deciphering.
    sheet->finishButton()->click();
    EXPECT_EQ(before, value(QStringLiteral("SELECT CONCAT(institution, branch, account) FROM bank_information")));
}

TEST_F(RentTabTest, BankInfoDoesNothingWithoutThePasswordAndIsHiddenWithoutTheModule)
{
    // The check is called and gets no password, so the page stops before the editor and the save
    // adds no bank row.
    zelmontAnswers(QString(), QStringLiteral("0012345"));
    bankCalls().clear();
    session.options.remove(QStringLiteral("bank_password"));
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    child<QPushButton>(sheet, "bankInfo")->click();
    ASSERT_EQ(1u, bankCalls().size());
    EXPECT_EQ(QStringLiteral("CheckBankPassword"), bankCalls()[0].function);
    sheet->finishButton()->click();
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));

    // The name leads to a library that does not exist. The button's state is settled as the sheet
    // opens, so the file has to be opened again to see it hidden.
    ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_no_such_module"));
    frame.requests.clear();
    sheet = open();
    ASSERT_NE(nullptr, sheet);
    EXPECT_TRUE(child<QPushButton>(sheet, "bankInfo")->isHidden());
}

TEST_F(RentTabTest, TheBonusesLinkOpensTheModulesBonusDialogForTheTenant)
{
    // Takes the module's place for the length of the test, so following the link records the call
    // instead of opening a dialog that would wait for a user.
    const ht::test::RecordingStandIn miroldaStandIn(QStringLiteral("Mirolda"), QStringLiteral("ht_test_mirolda"));
    ASSERT_TRUE(miroldaStandIn);
    std::vector<RecordedCall>& calls = miroldaStandIn.calls();
    calls.clear();
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    auto* link = child<CFunctionHyperlink>(sheet, "bonusesLink");
    ASSERT_FALSE(link->isHidden());
    EXPECT_EQ(QStringLiteral("Bonuses/Charges"), link->text());
    // The dialog changed the month's scheduled items (through the session, as it writes): the totals follow once
    // it closes.
    TRANSACTION due;
    due.TenantID = tenant;
    due.Code = 2;
    due.Amount = 40.0;
    due.date = COleDateTime::GetCurrentTime();
    session.PerformQuery(QStringLiteral(
                             "INSERT INTO futureitems (BuildingID, AptID, Type, `SQL`) VALUES (%1, %2, 5, '%3')")
                             .arg(property)
                             .arg(unit)
                             .arg(MakeTransaction(due)),
                         nullptr, 0);
    link->click();
    // The dialog and the reading that follows it are given the event loop's turn before anything
    // is checked.
    QCoreApplication::processEvents();
    // A charge counts as a negative adjustment: -40.00 here raises the month's amount to 1040.00.
    EXPECT_DOUBLE_EQ(-40.0, rent(sheet)->scheduledAdjustment());
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(QStringLiteral("BonusDlg"), calls[0].function);
    EXPECT_EQ(&session, calls[0].session);
    // The recorder's general fields hold the dialog's arguments: the property in `mode`, the unit
    // in `recordId` and the tenant's id as text.
    EXPECT_EQ(property, calls[0].mode);
    EXPECT_EQ(unit, calls[0].recordId);
    EXPECT_EQ(QStringList{QString::number(tenant)}, calls[0].texts);
    EXPECT_EQ(QStringLiteral("$1040.00"), info(sheet)->findChild<QLabel*>(QStringLiteral("monthlyWithOther"))->text());

    // A module without the dialog: the user is told, nothing is called.
    ht::test::setModuleStandIn(QStringLiteral("Mirolda"), QStringLiteral("ht_test_zelmont"));
    calls.clear();
    prompts.clear();
    link->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(QStringList{QStringLiteral("Cannot load function BonusDlg")}, prompts.texts());
}

// Breaks one insert of the save at a time, first the charge's and then the bank account's, with a
// changed rent in the same save. The rent staying at 1000.00 shows that the statements which had
// succeeded were undone as well.
TEST_F(RentTabTest, AStatementFailingInTheSaveLeavesTheDatabaseAsItWas)
{
    zelmontAnswers(QStringLiteral("open sesame"), QStringLiteral("0012345"));
    const struct {
        const char* table;
        const char* event;
    } failures[] = {{"chargetenant", "INSERT"}, {"bank_information", "INSERT"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.table);
        sql(QStringLiteral("DELETE FROM chargelist"));
        addCharge(QStringLiteral("Storage"));
        // The session keeps a password once it has one, so it is removed to make both rounds start
        // with the same question.
        session.options.remove(QStringLiteral("bank_password"));
        CTenantSheet* sheet = open();
        ASSERT_NE(nullptr, sheet);
        CTenantChargeList* list = rent(sheet)->chargeList();
        list->SetCheck(1, 0, true);
        list->SetItemText(1, 1, QStringLiteral("15.00"));
        child<QPushButton>(sheet, "bankInfo")->click();
        edit(sheet, "rentCharge")->setText(QStringLiteral("1250.00"));
        // Set up only once the form is filled in, so it is the save that meets the failure.
        failOn(QString::fromLatin1(f.table), QString::fromLatin1(f.event));
        prompts.clear();
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList{QStringLiteral("The tenant information could not be saved.")}, prompts.texts());
        EXPECT_EQ(QStringLiteral("1000.00"), tenantValue(QStringLiteral("RentCharge")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM chargetenant")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
        // The sheet keeps the form, and a retry writes everything once.
        EXPECT_EQ(1, sheet->tabs()->currentIndex());
        EXPECT_EQ(QStringLiteral("1250.00"), edit(sheet, "rentCharge")->text());
        // Still 0, so the retry inserts the account. An id kept from the undone save would make it
        // update a row that is not there.
        EXPECT_EQ(0, rent(sheet)->bankRecord().id);
        clearFailures();
        prompts.clear();
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList(), prompts.texts());
        EXPECT_EQ(QStringLiteral("1250.00"), tenantValue(QStringLiteral("RentCharge")));
        // A count of 1 at 15.00 shows that the failed attempt left no second row behind.
        EXPECT_EQ(QStringLiteral("1|15.00"),
                  value(QStringLiteral("SELECT CONCAT(COUNT(*), '|', MAX(Amount)) FROM chargetenant")));
        EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
        // The next round expects both tables to be empty after its own failure and the rent to be
        // back at 1000.00.
        sql(QStringLiteral("DELETE FROM chargetenant"));
        sql(QStringLiteral("DELETE FROM bank_information"));
        sql(QStringLiteral("UPDATE tenantinfo SET RentCharge = 1000 WHERE ID = %1").arg(tenant));
    }
}

// The session keeps the bank password for the run. When another client
// changed it after the account was read, the tenant file's save is refused
// and the user told why once it is over: sealed under the old key, the
// account would never open again.
TEST_F(RentTabTest, ASaveAfterTheBankPasswordChangedElsewhereIsRefused)
{
    zelmontAnswers(QStringLiteral("open sesame"), QStringLiteral("0012345"));
    session.options.remove(QStringLiteral("bank_password"));
    // The digest on file matches the password the user is about to give, so reading the account
    // goes through at first.
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
            .arg(BankPasswordDigest(QStringLiteral("open sesame"))));
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    child<QPushButton>(sheet, "bankInfo")->click();
    edit(sheet, "rentCharge")->setText(QStringLiteral("1250.00"));
    // Only the stored digest changes, as if written by another client. The session still holds the
    // old password and cannot notice until the save compares the two.
    sql(QStringLiteral("UPDATE options SET value = '%1' WHERE name = 'bank_hash'")
            .arg(BankPasswordDigest(QStringLiteral("lake 7 north"))));
    sheet->finishButton()->click();
    // The explanation is shown only after the save has ended, so the event loop must run before
    // the two messages are compared. Their order is part of the check.
    QCoreApplication::processEvents();
    EXPECT_EQ((QStringList{QStringLiteral("The tenant information could not be saved."), bankKeyChangedText()}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("1000.00"), tenantValue(QStringLiteral("RentCharge")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
    EXPECT_EQ(QStringLiteral("1250.00"), edit(sheet, "rentCharge")->text());
}

// The rows' new ids are known as soon as they are inserted but must not be taken over before the
// commit. Here the page's own part succeeds and the surrounding transaction fails afterwards.
TEST_F(RentTabTest, RowIdsLearnedInASaveAreKeptOnlyOnceItCommits)
{
    zelmontAnswers(QStringLiteral("open sesame"), QStringLiteral("0012345"));
    addCharge(QStringLiteral("Storage"));
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    CTenantChargeList* list = rent(sheet)->chargeList();
    list->SetCheck(1, 0, true);
    child<QPushButton>(sheet, "bankInfo")->click();
    {
        ht::TransactionScope scope(session);
        // True means that the page's statements went through; whether they last is up to the
        // transaction around them.
        EXPECT_TRUE(rent(sheet)->AfterSave());
        scope.fail();  // a later step of the save failed
    }
    // The account, the charge's record and the list row's own data must all be without an id,
    // since any of them would turn the next insert into an update.
    EXPECT_EQ(0, rent(sheet)->bankRecord().id);
    EXPECT_EQ(0, list->charges().at(0).tenantChargeId);
    EXPECT_EQ(0, list->GetItemData(1, 0));
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    // One row of each kind after the second attempt: nothing was lost to an update that matched no
    // row, and nothing was written twice.
    EXPECT_EQ(QStringLiteral("1|1"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM chargetenant), '|', (SELECT COUNT(*) FROM "
                                   "bank_information))")));
}

TEST_F(RentTabTest, AMoveInHasNoLinkAndItsBankAccountGoesToTheNewTenancy)
{
    zelmontAnswers(QStringLiteral("open sesame"), QStringLiteral("0012345"));
    // The link shows in modes 1 and 3. In mode 0, opened without a stored row, parking follows the
    // spots from the start.
    const struct {
        int mode;
        bool linkShown;
        bool followsSpots;
    } modes[] = {{0, false, true}, {1, true, false}, {2, false, false}, {3, true, false}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        CRentTab tab(&session);
        tab.mode = m.mode;
        tab.unit = unit;
        tab.building = property;
        // A move-in has no tenancy yet, so it gets a negative id that matches no tenant row.
        tab.tenant = m.mode == 0 ? -5 : tenant;
        tab.MakeFromRow(CRow());
        tab.OnInitDialog();
        EXPECT_EQ(m.linkShown, !tab.findChild<CFunctionHyperlink*>(QStringLiteral("bonusesLink"))->isHidden());
        EXPECT_EQ(m.followsSpots, tab.followsSpots());
    }

    // Edited before the first save, the account is written with the id the save gave the tenancy.
    CRentTab tab(&session);
    tab.mode = 0;
    tab.tenant = -5;
    tab.MakeFromRow(CRow());
    tab.OnInitDialog();
    // The account is filled in while the tenancy is still -5, so its data has to wait in the page
    // until the real id is known.
    tab.findChild<QPushButton*>(QStringLiteral("bankInfo"))->click();
    EXPECT_EQ(0, tab.bankRecord().id);
    {
        ht::TransactionScope scope(session);
        // Must come before AfterSave(), which writes the account under whatever tenant the page
        // holds at that moment. With -5 still there the account would belong to nobody.
        tab.tenant = tenant;  // as the host page sets it once the tenancy is written
        ASSERT_TRUE(tab.AfterSave());
        ASSERT_TRUE(scope.commit());
    }
    EXPECT_EQ(QString::number(tenant), value(QStringLiteral("SELECT account_id FROM bank_information")));
    // Once committed, the page takes over the new row's id, so a later save would find that row.
    EXPECT_EQ(value(QStringLiteral("SELECT id FROM bank_information")).toInt(), tab.bankRecord().id);
}

TEST_F(RentTabTest, Screenshot)
{
    // Puts three kinds of row into the picture: a ticked charge, a tax line that counts it (13
    // percent of 1025.00 is 133.25), and an unticked charge.
    giveCharge(addCharge(QStringLiteral("Storage locker")), 25);
    giveCharge(addCharge(QStringLiteral("HST"), 13, 1), 0);
    addCharge(QStringLiteral("Cable"));
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    box(sheet, "directDebit")->setChecked(true);
    host.resize(1000, 760);
    ht::test::saveScreenshot(&host, QStringLiteral("tenant_residential_charges"));
    EXPECT_TRUE(rent(sheet)->isVisible());
}

TEST_F(RentTabTest, TheBankAccountIsEditedThroughTheRealDirectBankingModule)
{
    ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QString());
    sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
    // The digest of "open sesame", as the direct-banking module stores it.
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', SHA1('open sesame'))"));
    session.options.remove(QStringLiteral("bank_password"));
    // The user answers the password dialog, then fills in the account's editor.
    QStringList answered;
    // Clicking the bank button does not return until the dialogs are closed. The timer goes on
    // firing inside their own event loops and answers from there.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&answered] {
        // Between the two dialogs there may be none; the next tick simply looks again.
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // A copy: the module's own text goes when the module is unloaded.
        answered << dialog->windowTitle().toUtf8();
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        // The dialogs are told apart by their number of fields: a single one is the password
        // dialog, otherwise it is the account editor, whose fields are filled in the order they
        // are found.
        const QStringList typed = edits.size() == 1 ? QStringList{QStringLiteral("open sesame")}
                                                    : QStringList{QStringLiteral("Ida Hart"), QStringLiteral("004"),
                                                                  QStringLiteral("12345"), QStringLiteral("0012345")};
        for (int i = 0; i < edits.size() && i < typed.size(); ++i)
            edits[i]->setText(typed[i]);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("OK")) {
                // Leaves right after the click, as it may close the dialog, whose widgets must not
                // be touched any more.
                button->click();
                return;
            }
        // A dialog without an OK button is closed, since otherwise the test would wait for it
        // without end.
        dialog->close();
    });
    user.start(20);
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    child<QPushButton>(sheet, "bankInfo")->click();
    user.stop();
    // Each title appears once and the password comes first. A refused password or a dialog opened
    // again would add a further entry.
    EXPECT_EQ((QStringList{QStringLiteral("Bank Password"), QStringLiteral("Banking Information")}), answered);
    // The module leaves the password it accepted in the session, where the save finds it to
    // encipher the account.
    EXPECT_EQ(QStringLiteral("open sesame"), session.options.value(QStringLiteral("bank_password")));
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    const std::vector<QStringList> stored =
        rows(QStringLiteral(
                 "SELECT name, institution, branch, account, person_type FROM bank_information WHERE account_id = %1")
                 .arg(tenant));
    ASSERT_EQ(1u, stored.size());
    const CBankFieldCipher cipher(session, QStringLiteral("open sesame"));
    // Deciphering the four stored fields gives back what was typed, in the same order. This also
    // proves that the editor's fields were filled in the order the timer assumed.
    EXPECT_EQ((QStringList{QStringLiteral("Ida Hart"), QStringLiteral("004"), QStringLiteral("12345"),
                           QStringLiteral("0012345")}),
              (QStringList{cipher.decipher(stored[0][0]).text, cipher.decipher(stored[0][1]).text,
                           cipher.decipher(stored[0][2]).text, cipher.decipher(stored[0][3]).text}));
    EXPECT_TRUE(stored[0][3].startsWith(QLatin1String("v2:"))) << stored[0][3].toStdString();
    EXPECT_EQ(QStringLiteral("1"), stored[0][4]);
}

}  // namespace
