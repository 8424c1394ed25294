// "Tenant Payments" as the office works it: the tenants of a property with
// what they owe, payments ticked and typed with their sums, the split of a
// payment over two charges, the apply read back from the ledger and the
// accounting lines, new deposits per company, and what a refusal or a failed
// statement leaves behind.

#include "modules/Transactions/tests/transactions_test_support.h"

#include "controls/gridkit/grid_cell_check.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/records/property_sql.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/util/month_arithmetic.h"
#include "modules/Transactions/payments/monthly_payments_form.h"
#include "modules/Transactions/payments/monthly_payments_grid.h"
#include "modules/Transactions/payments/split_payment_dlg.h"
#include "modules/Transactions/posting/posting.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "platform/ribbon_bar.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace transactions::test {
namespace {

constexpr int kParkingCharge = 30;

QString shortDate(int year, int month, int day)
{
    return COleDateTime(year, month, day, 0, 0, 0).Format(GetShortDateFormat(QLatin1Char('/')));
}

// Property 3 (company 1): Ann Park in 101 owing 800; Bo and Cy Lee sharing
// 102, owing 500; Al and Jo Kim in 9, roommates who pay alone (300 and 200);
// 103 owing nothing. Property 4 (company 2): Eve Roy in 1, owing 50.
class MonthlyPaymentsTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // The settings' "Cheque": the preset position 0 proposes "None".
        session.options[QStringLiteral("default_tenant_pay_type")] = QStringLiteral("1");
        // Printing is asked about only where a case looks at it.
        session.rights[int(ht::Right::Reports)] = 0;
        charge(kRent, 800);
        for (LISTACCESS& list : session.listPerms)
            list.all = 1;
        for (const char* statement : {
                 "UPDATE apts SET TenantID = 5 WHERE ID = 7",
                 "INSERT INTO apts (ID, Name, BuildingID, province) VALUES (8, '102', 3, 1), (9, '9', 3, 1), (10, "
                 "'103', 3, 1)",
                 "INSERT INTO tenantinfo (ID, AptID, Balance, Roommates) VALUES (6, 8, 500, 0), (7, 9, 500, 1), (8, "
                 "10, 0, 0)",
                 "UPDATE apts SET TenantID = ID - 2 WHERE ID IN (8, 9, 10)",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (42, 6, 'Lee', 'Bo', "
                 "'Primary', 1), (43, 6, 'Lee', 'Cy', 'Other', 1), (44, 7, 'Kim', 'Al', 'Primary', 1), (45, 7, "
                 "'Kim', 'Jo', 'Other', 1), (47, 8, 'Ng', 'Di', 'Primary', 1)",
                 // A new deposit goes to its company's bank account.
                 "UPDATE companies SET BankID = 106 WHERE ID = 1",
                 "INSERT INTO companies (ID, Name, cash_accounting, BankID) VALUES (2, 'Cedar Estates', 0, 106)",
                 "INSERT INTO buildings (ID, Name, CompanyID, rentrecid, otherrecid, lmracctid, rentincomeid, "
                 "otherincomeid, bankid, rentcreditid, lmrcreditid, ap_id) VALUES (4, 'Cedar Court', 2, 101, 102, "
                 "103, 104, 105, 106, 107, 108, 109)",
                 "INSERT INTO apts (ID, Name, BuildingID, province, TenantID) VALUES (11, '1', 4, 1, 9)",
                 "INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (9, 11, 50)",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (46, 9, 'Roy', 'Eve', "
                 "'Primary', 1)",
                 "INSERT INTO tenanthistory (TenantID, Code, Amount, `date`, OccupantID) VALUES (6, 4, 500, "
                 "'2026-03-01', 42), (7, 4, 300, '2026-03-01', 44), (7, 4, 200, '2026-03-01', 45), (9, 4, 50, "
                 "'2026-03-01', 46)",
             })
            sql(QString::fromUtf8(statement));
    }
    void TearDown() override
    {
        form.reset();
        TransactionsTest::TearDown();
    }

    // Integrated accounting, the charges already on the ledger carrying the
    // lines their posting gave them: the code's receivable debited, its
    // income credited.
    void integrate()
    {
        integrateAccounting();
        sql("INSERT INTO expenseentry (buildingid, unitid, recordid, recordtype, recordid2, chartid, amount, `date`, "
            "companyid, period) SELECT b.ID, a.ID, h.ID, 10, 0, ELT(IF(s.debit, c.debit_type, c.credit_type) + 1, "
            "b.rentincomeid, b.rentrecid, b.otherincomeid, b.otherrecid), IF(s.debit, h.Amount, -h.Amount), "
            "h.`date`, b.CompanyID, DATE_FORMAT(h.`date`, '%Y-%m-01') FROM tenanthistory h JOIN codes c ON c.ID = "
            "h.Code JOIN tenantinfo t ON t.ID = h.TenantID JOIN apts a ON a.ID = t.AptID JOIN buildings b ON b.ID = "
            "a.BuildingID JOIN (SELECT 1 AS debit UNION ALL SELECT 0) s WHERE c.PlusMinus > 0");
    }
    // Ann Park's parking charge of 50, on the other receivable and income.
    void chargeParking()
    {
        addParking();
        sql("UPDATE codes SET debit_type = 3, credit_type = 2 WHERE ID = 30");
        sql("UPDATE codes SET debit_type = 7, credit_type = 3 WHERE ID = 31");
        charge(kParkingCharge, 50);
    }

    // The form as the frame opens it on `property`, with the default date 2026-03-02.
    CRentPaid* open(int property)
    {
        form = std::make_unique<CRentPaid>();
        EXPORTMENU opened;
        opened.context_building_id = property;
        opened.parent_icon_id = 1;
        form->OnUpdate(ht::ViewInterface::OpenedHint, &session, &opened);
        form->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        form->resize(1000, 520);
        form->show();
        prompts.answerNext(ht::IDYES);
        setDefaultDate(QDate(2026, 3, 2));
        prompts.clear();
        return form.get();
    }
    void setDefaultDate(const QDate& date)
    {
        form->datePicker->setDate(date);
        form->OnDefaultDateChanged();
    }
    CPayGridCtrl& grid() { return *form->grid; }
    // The tenant rows as "unit|name|owing|paid|new balance|kind|cheque|ticked".
    QStringList shown()
    {
        QStringList texts;
        for (int row = 1; row < grid().GetRowCount(); ++row) {
            if (!grid().RecordAt(row))
                continue;
            QStringList cells;
            for (int column = CPayGridCtrl::kUnit; column <= CPayGridCtrl::kCheque; ++column)
                if (column != CPayGridCtrl::kDate)
                    cells << grid().GetItemText(row, column);
            cells << (grid().GetCheck(row, CPayGridCtrl::kCheck) ? QStringLiteral("x") : QString());
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }
    int rowOf(const QString& name)
    {
        for (int row = 1; row < grid().GetRowCount(); ++row)
            if (grid().RecordAt(row) && grid().GetItemText(row, CPayGridCtrl::kName) == name)
                return row;
        ADD_FAILURE() << name.toStdString();
        return -1;
    }
    // Types `text` into a cell, as the user does.
    void type(int row, int column, const QString& text)
    {
        grid().EditCell(row, column, gridkit::VK_RETURN);
        auto* edit = qobject_cast<QLineEdit*>(grid().GetEditWnd());
        ASSERT_NE(nullptr, edit) << row << ' ' << column;
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void choose(int row, int column, const QString& choice)
    {
        grid().EditCell(row, column, gridkit::VK_RETURN);
        auto* list = qobject_cast<QComboBox*>(grid().GetEditWnd());
        ASSERT_NE(nullptr, list) << row << ' ' << column;
        list->setCurrentIndex(list->findText(choice));
        QTest::keyClick(list, Qt::Key_Return);
    }
    void tick(const QString& name) { grid().SetCheck(rowOf(name), CPayGridCtrl::kCheck, true); }
    // The split lines shown under the row of `name` as "charge|owing|paid|left".
    QStringList splitShown(const QString& name)
    {
        QStringList texts;
        for (int row = rowOf(name) + 1; row < grid().GetRowCount() && !grid().RecordAt(row); ++row)
            texts << QStringLiteral("%1|%2|%3|%4")
                         .arg(grid().GetItemText(row, CPayGridCtrl::kDate),
                              grid().GetItemText(row, CPayGridCtrl::kOwing),
                              grid().GetItemText(row, CPayGridCtrl::kPaid),
                              grid().GetItemText(row, CPayGridCtrl::kNewBalance));
        return texts;
    }
    // "Split Payment" for the entry of `name`, worked by `act` while it runs.
    bool split(const QString& name, const std::function<void(CSplitPaymentDlg*)>& act)
    {
        bool reached = false;
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            auto* dialog = qobject_cast<CSplitPaymentDlg*>(QApplication::activeModalWidget());
            reached = dialog != nullptr;
            if (!dialog)
                return;
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        grid().SetFocusCell(rowOf(name), CPayGridCtrl::kCheck);
        grid().OnSplitPayment();
        return reached;
    }
    static void typeLine(CSplitPaymentDlg* dialog, const QString& charge, const QString& text)
    {
        int row = 1;
        while (row < dialog->grid->GetRowCount() && dialog->grid->GetItemText(row, 0) != charge)
            ++row;
        ASSERT_LT(row, dialog->grid->GetRowCount()) << charge.toStdString();
        dialog->grid->EditCell(row, 2, gridkit::VK_RETURN);
        auto* edit = qobject_cast<QLineEdit*>(dialog->grid->GetEditWnd());
        ASSERT_NE(nullptr, edit);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void apply(int answer = ht::IDYES)
    {
        prompts.answerNext(answer);
        form->OnApplyPayments();
    }

    std::unique_ptr<CRentPaid> form;
    ht::test::RecordingHostFrame frame;
};

TEST_F(MonthlyPaymentsTest, ThePropertysTenantsAreListedInUnitOrderWithTheirBalancesWithinTheUsersPermissions)
{
    open(kProperty);
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    EXPECT_EQ(QStringLiteral("Birch Hall"), form->propertyBox->currentText());
    EXPECT_EQ(QStringLiteral("[All Groups]"), form->groupBox->currentText());
    EXPECT_EQ(1, form->company());
    // Unit 9 before 101: the units' numbers count. Roommates each have a row and their own balance.
    EXPECT_EQ((QStringList{"Birch Hall-9|Kim, Jo|200.00|200.00|0.00|Cheque||",
                           "Birch Hall-9|Kim, Al|300.00|300.00|0.00|Cheque||",
                           "Birch Hall-101|Park, Ann|800.00|800.00|0.00|Cheque||",
                           "Birch Hall-102|Lee, Bo|500.00|500.00|0.00|Cheque||"}),
              shown());
    // A shared tenancy chooses its occupant; a roommate's name is fixed.
    EXPECT_TRUE(grid().IsCellEditable(rowOf("Lee, Bo"), CPayGridCtrl::kName));
    ASSERT_NE(nullptr, grid().GetOptions(rowOf("Lee, Bo"), CPayGridCtrl::kName));
    EXPECT_EQ((QStringList{"Lee, Bo", "Lee, Cy"}), grid().GetOptions(rowOf("Lee, Bo"), CPayGridCtrl::kName)->choices);
    EXPECT_FALSE(grid().IsCellEditable(rowOf("Kim, Al"), CPayGridCtrl::kName));
    EXPECT_EQ(QDate(2026, 3, 2), grid().GetTime(rowOf("Park, Ann"), CPayGridCtrl::kDate).toQDateTime().date());

    // Those owing nothing come with "Show all tenants"; every property with "[All Properties]".
    form->showAllBox->setChecked(true);
    form->OnFilterChanged();
    EXPECT_EQ(5, shown().size());
    EXPECT_TRUE(shown().contains("Birch Hall-103|Ng, Di|0.00|0.00|0.00|Cheque||"));
    form->showAllBox->setChecked(false);
    form->propertyBox->SetCurSelData(-1, 0);
    form->OnFilterChanged();
    EXPECT_EQ(5, shown().size());
    EXPECT_EQ("Cedar Court-1|Roy, Eve|50.00|50.00|0.00|Cheque||", shown().last());
    // Two companies: no deposit list.
    EXPECT_EQ(-1, form->company());
    EXPECT_FALSE(form->depositBox->isVisibleTo(form.get()));
    // One company again: its deposits are offered, with the accounting integrated or not.
    form->propertyBox->SetCurSelData(kProperty, 0);
    form->OnFilterChanged();
    EXPECT_EQ(1, form->company());
    EXPECT_TRUE(form->depositBox->isVisibleTo(form.get()));
    form->propertyBox->SetCurSelData(-1, 0);

    // A user who may see unit 7 and property 4 only.
    session.listPerms[ht::kPropertiesList] = LISTACCESS{QStringLiteral("4"), 0};
    session.listPerms[ht::kUnitsList] = LISTACCESS{QStringLiteral("7"), 0};
    form->OnFilterChanged();
    EXPECT_EQ((QStringList{"Birch Hall-101|Park, Ann|800.00|800.00|0.00|Cheque||",
                           "Cedar Court-1|Roy, Eve|50.00|50.00|0.00|Cheque||"}),
              shown());
}

TEST_F(MonthlyPaymentsTest, TheHeaderAndWhatATenantOwesAndPaysAreBold)
{
    open(kProperty);
    EXPECT_TRUE(grid().horizontalHeader()->font().bold());
    const int row = rowOf("Park, Ann");
    for (int column = 0; column < grid().GetColumnCount(); ++column) {
        const bool bold = column == CPayGridCtrl::kOwing || column == CPayGridCtrl::kPaid
            || column == CPayGridCtrl::kNewBalance;
        EXPECT_EQ(bold, grid().GetItemFont(row, column).bold()) << column;
        // The split lines below keep the grid's font.
        EXPECT_FALSE(grid().GetItemFont(row + 1, column).bold()) << column;
    }
}

// With the balance shortcut the stored balances are listed. After the frame's
// notice that what is stored changed (a charge run moved the balances), the
// rows show the new balances and keep their payments as they were, ticked,
// typed or untouched: Apply posts what the rows show.
TEST_F(MonthlyPaymentsTest, AfterTheFramesNoticeTheRowsShowTheNewBalancesAndApplyPostsWhatTheyShow)
{
    session.options[QStringLiteral("use_balance_shortcut")] = QStringLiteral("1");
    open(kProperty);
    form->showAllBox->setChecked(true);
    form->OnFilterChanged();
    EXPECT_TRUE(shown().contains("Birch Hall-103|Ng, Di|0.00|0.00|0.00|Cheque||"));
    // Ticked: the payment of what is owed is split over the charges.
    tick("Park, Ann");
    type(rowOf("Lee, Bo"), CPayGridCtrl::kPaid, "450");
    // The month's rent, as the run posts it: ledger rows and the stored balances.
    sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, `date`) VALUES (8, 4, 750, '2026-04-01'), "
                       "(5, 4, 800, '2026-04-01'), (6, 4, 500, '2026-04-01')"));
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = Balance + CASE ID WHEN 8 THEN 750 WHEN 5 THEN 800 ELSE 500 END "
                       "WHERE ID IN (5, 6, 8)"));
    EXPORTMENU notice;
    notice.parent_icon_id = 1;
    form->OnUpdate(ht::ViewInterface::ConnectionHint, &session, &notice);
    EXPECT_TRUE(shown().contains("Birch Hall-103|Ng, Di|750.00|0.00|750.00|Cheque||"))
        << shown().join(u'\n').toStdString();
    EXPECT_TRUE(shown().contains("Birch Hall-101|Park, Ann|1600.00|800.00|800.00|Cheque||x"));
    EXPECT_TRUE(shown().contains("Birch Hall-102|Lee, Bo|1000.00|450.00|550.00|Cheque||x"));
    EXPECT_EQ(QStringLiteral("Cheque: 1250.00; Total: 1250.00"), form->sumsText->text());

    apply();
    EXPECT_EQ((QStringList{"5|800.00", "6|450.00"}),
              rows("SELECT TenantID, FORMAT(-SUM(Amount), 2) FROM tenanthistory WHERE `date` = '2026-03-02' GROUP BY "
                   "TenantID ORDER BY TenantID"));
    EXPECT_EQ((QStringList{"5|800.00", "6|550.00"}),
              rows("SELECT ID, FORMAT(Balance, 2) FROM tenantinfo WHERE ID IN (5, 6) ORDER BY ID"));
}

// A new row proposes the kind that the settings' stored position stands for.
TEST_F(MonthlyPaymentsTest, RowsProposeTheKindOfTheStoredDefaultPosition)
{
    const struct {
        const char* stored;
        const char* kind;
    } cases[] = {{"0", "None"}, {"2", "Cash"}, {"13", "Direct"}, {"15", "Cheque"}, {"", "Cheque"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        session.options[QStringLiteral("default_tenant_pay_type")] = QString::fromLatin1(c.stored);
        open(kProperty);
        EXPECT_EQ(QStringLiteral("Birch Hall-101|Park, Ann|800.00|800.00|0.00|%1||").arg(QLatin1String(c.kind)),
                  shown().value(2));
    }
}

TEST_F(MonthlyPaymentsTest, TypedPaymentsTickTheirRowsAndAddUpByKind)
{
    open(kProperty);
    EXPECT_EQ(QStringLiteral("Total: 0.00"), form->sumsText->text());
    const struct {
        const char* name;
        QString typed;
        bool ticked;
    } cases[] = {{"a fraction of a cent ticks nothing", "0.004", false}, {"a cent ticks the row", "0.01", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type(rowOf("Kim, Jo"), CPayGridCtrl::kPaid, c.typed);
        EXPECT_EQ(c.ticked, grid().GetCheck(rowOf("Kim, Jo"), CPayGridCtrl::kCheck));
    }
    type(rowOf("Kim, Jo"), CPayGridCtrl::kPaid, "200");
    grid().SetCheck(rowOf("Kim, Jo"), CPayGridCtrl::kCheck, false);

    tick("Park, Ann");
    type(rowOf("Lee, Bo"), CPayGridCtrl::kPaid, "450");
    choose(rowOf("Lee, Bo"), CPayGridCtrl::kKind, "Cash");
    choose(rowOf("Lee, Bo"), CPayGridCtrl::kName, "Lee, Cy");
    type(rowOf("Lee, Cy"), CPayGridCtrl::kCheque, "1007");
    EXPECT_EQ("Birch Hall-102|Lee, Cy|500.00|450.00|50.00|Cash|1007|x", shown().last());
    EXPECT_EQ(QStringLiteral("Cheque: 800.00; Cash: 450.00; Total: 1250.00"), form->sumsText->text());

    // A reload keeps what was typed; sorting by cheque number keeps each row's values.
    form->OnFilterChanged();
    EXPECT_EQ("Birch Hall-102|Lee, Cy|500.00|450.00|50.00|Cash|1007|x", shown().last());
    grid().SetFocusCell(1, 0);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().CellRect(0, CPayGridCtrl::kCheque).center());
    EXPECT_EQ("Birch Hall-102|Lee, Cy|500.00|450.00|50.00|Cash|1007|x", shown().last());
    EXPECT_EQ(QStringLiteral("Cheque: 800.00; Cash: 450.00; Total: 1250.00"), form->sumsText->text());

    form->OnSelectNone();
    EXPECT_EQ(QStringLiteral("Total: 0.00"), form->sumsText->text());
    form->OnSelectAll();
    EXPECT_EQ(QStringLiteral("Cheque: 1300.00; Cash: 450.00; Total: 1750.00"), form->sumsText->text());
}

// "Rent Paid Type" is chosen with the mouse as with the keyboard: a click on
// the cell opens its list of kinds, and a click on a kind chooses it. The
// waits end as soon as the grid answers; they are long for a loaded machine.
TEST_F(MonthlyPaymentsTest, TheKindIsChosenWithTheMouse)
{
    open(kProperty);
    const int row = rowOf("Lee, Bo");
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().CellRect(row, CPayGridCtrl::kKind).center());
    const auto listShown = [this]() -> QComboBox* {
        auto* list = qobject_cast<QComboBox*>(grid().GetEditWnd());
        return list && list->view()->isVisible() ? list : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid().IsEditing(); }, 5000));
    auto* edit = qobject_cast<QComboBox*>(grid().GetEditWnd());
    ASSERT_NE(nullptr, edit);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return listShown() != nullptr; }, 5000)) << "the list did not open";
    QComboBox* list = listShown();
    const QModelIndex cash = list->model()->index(int(CPayGridCtrl::PaymentKinds().indexOf("Cash")), 0);
    list->view()->scrollTo(cash);
    // A release as quick as the click that opened the list chooses nothing.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, list->view()->visualRect(cash).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return listShown() == nullptr; }, 5000));
    // The next cell clicked takes the edit on.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().CellRect(row, CPayGridCtrl::kCheque).center());
    EXPECT_EQ("Cash", grid().GetItemText(row, CPayGridCtrl::kKind));
    ASSERT_NE(nullptr, grid().RecordAt(row));
    EXPECT_EQ("Cash", grid().RecordAt(row)->kind);
}

TEST_F(MonthlyPaymentsTest, AppliedPaymentsAreReadBackSplitOverTheirChargesOnANewDeposit)
{
    chargeParking();
    integrate();
    open(kProperty);
    EXPECT_TRUE(form->depositBox->isVisibleTo(form.get()));
    tick("Park, Ann");
    // The split of a ticked row is worked out: the parking first.
    EXPECT_EQ((QStringList{"Parking|50.00|50.00|0.00", "Rent|800.00|800.00|0.00"}), splitShown("Park, Ann"));
    // A line changed by hand moves the row's payment.
    grid().Tree().TreeToggle(rowOf("Park, Ann"));
    const int firstLine = rowOf("Park, Ann") + 2;
    type(firstLine, CPayGridCtrl::kPaid, "780");
    EXPECT_EQ("Birch Hall-101|Park, Ann|850.00|830.00|20.00|Cheque||x", shown()[2]);
    EXPECT_EQ((QStringList{"Parking|50.00|50.00|0.00", "Rent|800.00|780.00|20.00"}), splitShown("Park, Ann"));
    type(rowOf("Park, Ann"), CPayGridCtrl::kCheque, "311");
    // Bo Lee's split opened: the picture of the form at work.
    grid().Tree().TreeToggle(rowOf("Lee, Bo"));
    type(rowOf("Lee, Bo"), CPayGridCtrl::kPaid, "200");
    grid().Tree().TreeToggle(rowOf("Lee, Bo"));
    ht::test::saveScreenshot(form.get(), "monthly_payments_split");
    grid().SetCheck(rowOf("Lee, Bo"), CPayGridCtrl::kCheck, false);

    form->depositBox->setEditText(QStringLiteral("77"));
    apply();
    EXPECT_EQ((QStringList{"Are you sure you would like to process 1 selected monthly payments?"}), prompts.texts());
    const QString deposit = value("SELECT ID FROM deposits WHERE itemnumber = '77' AND companyid = 1");
    ASSERT_FALSE(deposit.isEmpty());
    EXPECT_EQ((QStringList{QStringLiteral("31|50.00|Cheque|311|2026-03-02|") + deposit,
                           QStringLiteral("1|780.00|Cheque|311|2026-03-02|") + deposit}),
              rows("SELECT Code, FORMAT(-Amount * 1, 2), Type, chequenum, `date`, DepositID FROM tenanthistory "
                   "WHERE TenantID = 5 AND Code IN (1, 31) ORDER BY Code DESC"));
    EXPECT_EQ("20.00", value("SELECT FORMAT(Balance, 2) FROM tenantinfo WHERE ID = 5"));
    EXPECT_EQ("2", value("SELECT COUNT(*) FROM tenanthistory_group"));
    // Each payment has its balanced accounting lines, the bank side on the deposit.
    EXPECT_EQ("0.00", value("SELECT FORMAT(SUM(amount), 2) FROM expenseentry WHERE recordtype = 10"));
    EXPECT_EQ("2", value("SELECT COUNT(*) FROM expenseentry WHERE recordtype = 10 AND recordid2 = " + deposit));
    // The posted row left; the others stay as they were.
    ASSERT_EQ(3, shown().size());
    EXPECT_EQ("Birch Hall-102|Lee, Bo|500.00|200.00|300.00|Cheque||", shown().last());
    EXPECT_EQ(QStringLiteral("Total: 0.00"), form->sumsText->text());
}

// A line typed in the split of an entry nobody ticked ticks it, and Apply posts what the box shows.
TEST_F(MonthlyPaymentsTest, ALineTypedUnderAnUntickedEntryTicksItAndApplyPostsIt)
{
    chargeParking();
    integrate();
    open(kProperty);
    grid().Tree().TreeToggle(rowOf("Park, Ann"));
    type(rowOf("Park, Ann") + 2, CPayGridCtrl::kPaid, "780");
    EXPECT_EQ("Birch Hall-101|Park, Ann|850.00|830.00|20.00|Cheque||x", shown()[2]);
    EXPECT_EQ(QStringLiteral("Cheque: 830.00; Total: 830.00"), form->sumsText->text());

    form->depositBox->setEditText(QStringLiteral("77"));
    apply();
    EXPECT_EQ((QStringList{"Are you sure you would like to process 1 selected monthly payments?"}), prompts.texts());
    EXPECT_EQ((QStringList{"31|50.00", "1|780.00"}),
              rows("SELECT Code, FORMAT(-Amount * 1, 2) FROM tenanthistory WHERE TenantID = 5 AND Code IN (1, 31) "
                   "ORDER BY Code DESC"));
}

TEST_F(MonthlyPaymentsTest, AnOccupantIsChosenByWhoItIsEvenWhenTwoShareOneName)
{
    // A second and a third Cy Lee in unit 102: father, son and grandson.
    sql("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (48, 6, 'Lee', 'Cy', 'Other', "
        "1), (49, 6, 'Lee', 'Cy', 'Other', 1)");
    open(kProperty);
    const QStringList offered{"Lee, Bo", "Lee, Cy", "Lee, Cy (2)", "Lee, Cy (3)"};
    ASSERT_NE(nullptr, grid().GetOptions(rowOf("Lee, Bo"), CPayGridCtrl::kName));
    EXPECT_EQ(offered, grid().GetOptions(rowOf("Lee, Bo"), CPayGridCtrl::kName)->choices);
    choose(rowOf("Lee, Bo"), CPayGridCtrl::kName, "Lee, Cy (2)");
    type(rowOf("Lee, Cy (2)"), CPayGridCtrl::kPaid, "100");
    // A reload keeps the occupant chosen.
    form->OnFilterChanged();
    EXPECT_EQ(QStringLiteral("Lee, Cy (2)"), grid().GetItemText(rowOf("Lee, Cy (2)"), CPayGridCtrl::kName));
    apply();
    EXPECT_EQ((QStringList{"48|-100.00"}),
              rows("SELECT OccupantID, FORMAT(Amount, 2) FROM tenanthistory WHERE TenantID = 6 AND Code = 1"));
}

// An entry whose split comes out with no line (its rent paid in full, so no
// charge is left and no "Rent" line waits for the rest) shows no line under
// it once opened.
TEST_F(MonthlyPaymentsTest, AnEntryWhoseSplitHasNoLineShowsNoneUnderIt)
{
    sql("INSERT INTO tenanthistory (TenantID, Code, Amount, `date`, OccupantID) VALUES (8, 4, 750, '2026-03-01', 47), "
        "(8, 1, -750, '2026-03-01', 47)");
    open(kProperty);
    form->showAllBox->setChecked(true);
    form->OnFilterChanged();
    grid().Tree().TreeToggle(rowOf("Ng, Di"));
    EXPECT_EQ(QStringList(), splitShown("Ng, Di"));
    EXPECT_TRUE(shown().contains("Birch Hall-103|Ng, Di|0.00|0.00|0.00|Cheque||"));
    // An entry owing something shows its lines.
    grid().Tree().TreeToggle(rowOf("Lee, Bo"));
    EXPECT_EQ((QStringList{"Rent|500.00|500.00|0.00"}), splitShown("Lee, Bo"));
}

TEST_F(MonthlyPaymentsTest, ASplitSetByHandIsPostedAndSplitAutomaticallyWorksItOutAgain)
{
    chargeParking();
    open(kProperty);
    tick("Park, Ann");
    EXPECT_EQ((QStringList{"Parking|50.00|50.00|0.00", "Rent|800.00|800.00|0.00"}), splitShown("Park, Ann"));

    const auto byHand = [](CSplitPaymentDlg* dialog) {
        EXPECT_FALSE(dialog->splitAutomatically->isChecked());
        EXPECT_EQ(QStringLiteral("850.00"), dialog->totalEdit->text());
        typeLine(dialog, "Parking", "0");
        typeLine(dialog, "Rent", "850");
        dialog->okButton->click();
    };
    ASSERT_TRUE(split("Park, Ann", byHand));
    EXPECT_EQ((QStringList{"Parking|50.00|0.00|50.00", "Rent|800.00|850.00|-50.00"}), splitShown("Park, Ann"));
    ASSERT_TRUE(split("Park, Ann", [](CSplitPaymentDlg* dialog) {
        dialog->splitAutomatically->click();
        dialog->okButton->click();
    }));
    EXPECT_EQ((QStringList{"Parking|50.00|50.00|0.00", "Rent|800.00|800.00|0.00"}), splitShown("Park, Ann"));
    // Cancel keeps the split.
    ASSERT_TRUE(split("Park, Ann", [](CSplitPaymentDlg* dialog) { typeLine(dialog, "Parking", "0"); }));
    EXPECT_EQ((QStringList{"Parking|50.00|50.00|0.00", "Rent|800.00|800.00|0.00"}), splitShown("Park, Ann"));

    ASSERT_TRUE(split("Park, Ann", byHand));
    apply();
    EXPECT_EQ((QStringList{"1|-850.00"}),
              rows("SELECT Code, Amount FROM tenanthistory WHERE TenantID = 5 AND Code IN (1, 31)"));
    EXPECT_EQ("50.00", value("SELECT FORMAT(SUM(Amount), 2) FROM tenanthistory WHERE TenantID = 5 AND Code = 30"));
}

TEST_F(MonthlyPaymentsTest, ARefusedOrFailedPostingLeavesTheDatabaseAsItWasAndTheGridAsTyped)
{
    sql("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active) VALUES (1, 1, '2026-03-01', "
        "'2026-03-31', 3, 1), (2, 1, '2026-01-01', '2026-01-31', 0, 1)");
    sql("UPDATE companies SET current_period = 1 WHERE ID = 1");
    integrate();
    open(kProperty);
    tick("Park, Ann");
    tick("Lee, Bo");
    type(rowOf("Lee, Bo"), CPayGridCtrl::kPaid, "450");
    const QStringList typed = shown();
    const QString before = snapshot();

    // A statement refused midway: nothing is posted, not even the new deposit; the user is told after the rollback.
    failOn("tenanthistory", "INSERT", "NEW.TenantID = 6");
    form->depositBox->setEditText(QStringLiteral("88"));
    apply();
    EXPECT_EQ((QStringList{"Are you sure you would like to process 2 selected monthly payments?",
                           "The payments could not be posted; nothing was posted."}),
              prompts.texts());
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM deposits"));
    EXPECT_EQ(typed, shown());
    EXPECT_EQ(QStringLiteral("88"), form->depositBox->currentText());
    clearFailures();
    form->depositBox->setEditText(QString());

    // A date after the current period is refused, though the user may post outside it elsewhere: that row
    // stays ticked, the other is posted.
    prompts.clear();
    ASSERT_TRUE(ht::hasRight(&session, ht::Right::AfterPeriod));
    grid().SetTime(rowOf("Lee, Bo"), CPayGridCtrl::kDate, COleDateTime(2026, 4, 2, 0, 0, 0));
    type(rowOf("Lee, Bo"), CPayGridCtrl::kCheque, "12");
    prompts.answerNext(ht::IDYES);
    form->OnApplyPayments();
    ASSERT_EQ(2, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("The selected date is not within the current period of %1 to %2.")
                  .arg(shortDate(2026, 3, 1), shortDate(2026, 3, 31)),
              prompts.texts()[1]);
    EXPECT_EQ(ht::PromptButtons::Ok, prompts.shown()[1].buttons);
    EXPECT_TRUE(prompts.shown()[1].caption.isEmpty());
    EXPECT_EQ("0.00", value("SELECT FORMAT(Balance, 2) FROM tenantinfo WHERE ID = 5"));
    EXPECT_EQ("500.00", value("SELECT FORMAT(Balance, 2) FROM tenantinfo WHERE ID = 6"));
    EXPECT_EQ((QStringList{"Birch Hall-9|Kim, Jo|200.00|200.00|0.00|Cheque||",
                           "Birch Hall-9|Kim, Al|300.00|300.00|0.00|Cheque||",
                           "Birch Hall-102|Lee, Bo|500.00|450.00|50.00|Cheque|12|x"}),
              shown());
}

TEST_F(MonthlyPaymentsTest, EachCompanyGetsItsOwnNewDepositWithTheProposedSlipNumber)
{
    integrate();
    sql("INSERT INTO deposits (ID, itemnumber, date, companyid) VALUES (50, '12', '2026-02-02', 1)");
    open(-1);
    tick("Park, Ann");
    tick("Roy, Eve");
    form->nextSlipBox->setChecked(true);
    form->OnNextDepositSlip();
    EXPECT_EQ(QStringLiteral("13"), form->depositBox->currentText());
    EXPECT_FALSE(form->depositBox->isEnabled());
    // Another client takes 13 in the first company meanwhile.
    sql("INSERT INTO deposits (ID, itemnumber, date, companyid) VALUES (51, '13', '2026-03-02', 1)");
    apply(ht::IDYES);
    EXPECT_EQ((QStringList{"14|1|2026-03-02|5", "13|2|2026-03-02|9"}),
              rows("SELECT d.itemnumber, d.companyid, d.date, t.TenantID FROM deposits d, tenanthistory t WHERE "
                   "t.DepositID = d.ID AND d.ID > 51 ORDER BY d.companyid"));
    EXPECT_EQ(3, shown().size());
    for (const QString& row : shown())
        EXPECT_FALSE(row.endsWith("|x")) << row.toStdString();
}

TEST_F(MonthlyPaymentsTest, APropertyWithoutACompanyGetsANewDepositOfItsOwnAndEachPaymentIsPostedOnce)
{
    sql("UPDATE buildings SET CompanyID = 0 WHERE ID = 4");
    open(-1);
    tick("Park, Ann");
    tick("Roy, Eve");
    form->depositBox->setEditText(QStringLiteral("40"));
    apply();
    EXPECT_EQ((QStringList{"40|0|9|-50.00", "40|1|5|-800.00"}),
              rows("SELECT d.itemnumber, d.companyid, t.TenantID, t.Amount FROM deposits d, tenanthistory t WHERE "
                   "t.DepositID = d.ID ORDER BY d.companyid"));
}

// Under integrated accounting a payment reaches the books through its
// property's company: with a property that has none, nothing is posted and
// the user is told.
TEST_F(MonthlyPaymentsTest, UnderIntegratedAccountingAPropertyWithoutACompanyPostsNothing)
{
    integrate();
    sql("UPDATE buildings SET CompanyID = 0 WHERE ID = 4");
    open(-1);
    tick("Park, Ann");
    tick("Roy, Eve");
    form->depositBox->setEditText(QStringLiteral("40"));
    const QStringList typed = shown();
    const QString before = snapshot();
    apply();
    EXPECT_EQ((QStringList{"Are you sure you would like to process 2 selected monthly payments?",
                           accountingDefaultsMessage(), "The payments could not be posted; nothing was posted."}),
              prompts.texts());
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM deposits"));
    EXPECT_EQ(typed, shown());
}

// Payments whose commit lost to another client's (on a cluster, the one that
// took the same deposit number or moved the same balance) run again whole:
// each payment and new deposit is written once. When every attempt lost,
// nothing is posted, the grid keeps what was typed and the user is told once.
TEST_F(MonthlyPaymentsTest, PaymentsWhoseCommitLostArePostedOnceOrNotAtAllAndSaidSo)
{
    integrate();
    open(-1);
    tick("Park, Ann");
    tick("Roy, Eve");
    form->depositBox->setEditText(QStringLiteral("40"));
    const QStringList typed = shown();
    const QString before = snapshot();
    {
        ht::test::ConflictInjection conflicts(session);
        conflicts.failCommits(ht::test::ConflictInjection::kEvery);
        apply();
    }
    EXPECT_EQ((QStringList{"Are you sure you would like to process 2 selected monthly payments?",
                           "The payments could not be posted; nothing was posted."}),
              prompts.texts());
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM deposits"));
    EXPECT_EQ(typed, shown());

    prompts.clear();
    {
        ht::test::ConflictInjection conflicts(session);
        conflicts.failCommits(1);
        apply();
        EXPECT_EQ(1, conflicts.refusedCommits());
    }
    EXPECT_FALSE(prompts.texts().contains(QStringLiteral("The payments could not be posted; nothing was posted.")));
    EXPECT_EQ((QStringList{"40|1|5|-800.00", "40|2|9|-50.00"}),
              rows("SELECT d.itemnumber, d.companyid, t.TenantID, t.Amount FROM deposits d, tenanthistory t WHERE "
                   "t.DepositID = d.ID ORDER BY d.companyid"));
    EXPECT_TRUE(problemReports().isEmpty());
}

TEST_F(MonthlyPaymentsTest, LimitedPostingDecidesAddTransactionsLaterAndALaterPaymentIsFiled)
{
    const struct {
        const char* name;
        int limited, now, later;
        bool laterTicked, laterEnabled, applyEnabled;
    } cases[] = {
        {"without right 85 the other two change nothing", 0, 0, 0, false, true, true},
        {"both rights", 1, 1, 1, false, true, true},
        {"posting now only", 1, 1, 0, false, false, true},
        {"filing for later only", 1, 0, 1, true, false, true},
        {"neither", 1, 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.rights[int(ht::Right::LimitedPosting)] = c.limited;
        session.rights[int(ht::Right::AddTransaction)] = c.now;
        session.rights[int(ht::Right::AddTransactionLater)] = c.later;
        open(kProperty);
        EXPECT_EQ(c.laterTicked, form->addLaterBox->isChecked());
        EXPECT_EQ(c.laterEnabled, form->addLaterBox->isEnabled());
        EXPECT_EQ(c.applyEnabled, form->applyButton->isEnabled());
        EXPECT_EQ(c.applyEnabled, form->propertyBox->isEnabled());
    }

    session.rights[int(ht::Right::AddTransaction)] = 1;
    session.rights[int(ht::Right::AddTransactionLater)] = 1;
    open(kProperty);
    tick("Park, Ann");
    form->addLaterBox->setChecked(true);
    apply();
    EXPECT_EQ((QStringList{"Transaction for Birch Hall-101. \r\nAmount: $800.00. Notes:|2026-03-02"}),
              rows("SELECT Description, DueDate FROM futureitems"));
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM tenanthistory WHERE TenantID = 5 AND Code = 1"));
}

TEST_F(MonthlyPaymentsTest, TheDefaultDateQuestionMovesOnlyTheRowsThatKeptTheOldDate)
{
    open(kProperty);
    grid().SetTime(rowOf("Park, Ann"), CPayGridCtrl::kDate, COleDateTime(2026, 3, 9, 0, 0, 0));
    grid().SetFocusCell(rowOf("Park, Ann"), CPayGridCtrl::kDate);
    // The picker already shows the default date: nothing is asked.
    setDefaultDate(QDate(2026, 3, 2));
    EXPECT_TRUE(prompts.texts().isEmpty());

    prompts.answerNext(ht::IDNO);
    setDefaultDate(QDate(2026, 3, 5));
    EXPECT_EQ(QStringList{QStringLiteral("Are you sure you would like to change all rows with date '%1' to '%2")
                              .arg(shortDate(2026, 3, 2), shortDate(2026, 3, 5))},
              prompts.texts());
    EXPECT_EQ(QDate(2026, 3, 2), form->datePicker->date());
    EXPECT_EQ(QStringLiteral("2026-03-02"), session.options.value("PayDefaultDate"));

    prompts.answerNext(ht::IDYES);
    setDefaultDate(QDate(2026, 3, 5));
    EXPECT_EQ(QStringLiteral("2026-03-05"), session.options.value("PayDefaultDate"));
    EXPECT_EQ(QDate(2026, 3, 5), grid().GetTime(rowOf("Lee, Bo"), CPayGridCtrl::kDate).toQDateTime().date());
    EXPECT_EQ(QDate(2026, 3, 9), grid().GetTime(rowOf("Park, Ann"), CPayGridCtrl::kDate).toQDateTime().date());
    // The form takes its setting with it.
    form.reset();
    EXPECT_FALSE(session.options.contains("PayDefaultDate"));
}

TEST_F(MonthlyPaymentsTest, ADatePickedInTheCalendarIsAskedAboutWhenTheCalendarCloses)
{
    open(kProperty);
    QCalendarWidget* calendar = form->datePicker->calendarWidget();
    const auto openCalendar = [&] {
        // The calendar opens on the press of its arrow.
        QTest::mousePress(form->datePicker, Qt::LeftButton, {},
                          QPoint(form->datePicker->width() - 6, form->datePicker->height() / 2));
        EXPECT_TRUE(calendar->isVisible());
        return calendar->findChild<QAbstractItemView*>();
    };

    // Escape closes the calendar on the old date and asks nothing.
    QAbstractItemView* days = openCalendar();
    QTest::keyClick(days, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QDate(2026, 3, 2), form->datePicker->date());

    // A day chosen with Enter closes the calendar and asks at once.
    days = openCalendar();
    calendar->setSelectedDate(QDate(2026, 3, 4));
    QCoreApplication::processEvents();
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_TRUE(prompts.texts().isEmpty());
    prompts.answerNext(ht::IDYES);
    QTest::keyClick(days, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(QStringList{QStringLiteral("Are you sure you would like to change all rows with date '%1' to '%2")
                              .arg(shortDate(2026, 3, 2), shortDate(2026, 3, 4))},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("2026-03-04"), session.options.value("PayDefaultDate"));
    EXPECT_EQ(QDate(2026, 3, 4), grid().GetTime(rowOf("Lee, Bo"), CPayGridCtrl::kDate).toQDateTime().date());
}

TEST_F(MonthlyPaymentsTest, TheDepositListIsReadAgainForAnotherCompanyOrDayNotForEveryFilterChange)
{
    integrate();
    open(kProperty);
    // The list follows the picker's day (the form opened on today).
    QTest::mouseClick(form->showAllBox, Qt::LeftButton);
    sql("INSERT INTO deposits (ID, itemnumber, date, companyid) VALUES (60, '60', '2026-03-02', 1)");
    // Same company, same day: the list stays as it was read.
    QTest::mouseClick(form->showAllBox, Qt::LeftButton);
    EXPECT_EQ(-1, form->depositBox->findText(QStringLiteral("60 ("), Qt::MatchStartsWith));
    // Another day reads it again.
    prompts.answerNext(ht::IDYES);
    setDefaultDate(QDate(2026, 3, 5));
    QTest::mouseClick(form->showAllBox, Qt::LeftButton);
    EXPECT_GE(form->depositBox->findText(QStringLiteral("60 ("), Qt::MatchStartsWith), 0);
}

// A deposit picked from the list that a reload no longer lists leaves the box
// empty: no new deposit is made of its text. A number typed for a new deposit
// stays through the reload.
TEST_F(MonthlyPaymentsTest, AReloadKeepsATypedDepositNumberButNotAPickedDepositNoLongerListed)
{
    integrate();
    sql("INSERT INTO deposits (ID, itemnumber, date, companyid) VALUES (60, '60', '2026-03-02', 1)");
    open(kProperty);
    QTest::mouseClick(form->showAllBox, Qt::LeftButton);
    const int listed = form->depositBox->findText(QStringLiteral("60 ("), Qt::MatchStartsWith);
    ASSERT_GE(listed, 0);
    form->depositBox->showPopup();
    QAbstractItemView* popup = form->depositBox->view();
    const QModelIndex row = popup->model()->index(listed, form->depositBox->modelColumn());
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(row).center());
    ASSERT_EQ(listed, form->depositBox->currentIndex());

    // Weeks later the deposit is not listed.
    prompts.answerNext(ht::IDYES);
    setDefaultDate(QDate(2026, 4, 20));
    QTest::mouseClick(form->showAllBox, Qt::LeftButton);
    EXPECT_EQ(QString(), form->depositBox->currentText());
    tick("Park, Ann");
    apply();
    EXPECT_EQ("60", value("SELECT GROUP_CONCAT(ID) FROM deposits"));
    EXPECT_EQ("0", value("SELECT DepositID FROM tenanthistory WHERE TenantID = 5 AND Code = 1"));

    form->depositBox->lineEdit()->clear();
    QTest::keyClicks(form->depositBox->lineEdit(), QStringLiteral("Apr-B"));
    prompts.answerNext(ht::IDYES);
    setDefaultDate(QDate(2026, 3, 2));
    QTest::mouseClick(form->showAllBox, Qt::LeftButton);
    EXPECT_GE(form->depositBox->findText(QStringLiteral("60 ("), Qt::MatchStartsWith), 0) << "read again";
    EXPECT_EQ(QStringLiteral("Apr-B"), form->depositBox->currentText());
}

// Two deposits of one number and day, on two bank accounts, read alike in the
// list: the payment goes into the one picked, the second, Tab or not. A typed
// number of a deposit already made names no new deposit: it is refused, told,
// and nothing is posted.
TEST_F(MonthlyPaymentsTest, APaymentGoesIntoThePickedOfTwoDepositsThatReadAlike)
{
    integrate();
    sql("INSERT INTO deposits (ID, itemnumber, date, companyid, depositid) VALUES (61, '60', '2026-03-02', 1, 106), "
        "(62, '60', '2026-03-02', 1, 110)");
    open(kProperty);
    QTest::mouseClick(form->showAllBox, Qt::LeftButton);
    const int first = form->depositBox->findText(QStringLiteral("60 ("), Qt::MatchStartsWith);
    ASSERT_GE(first, 0);
    const int second = first + 1;
    ASSERT_EQ(form->depositBox->itemText(first), form->depositBox->itemText(second));
    form->depositBox->showPopup();
    QAbstractItemView* popup = form->depositBox->view();
    const QModelIndex row = popup->model()->index(second, form->depositBox->modelColumn());
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(row).center());
    ASSERT_EQ(second, form->depositBox->currentIndex());
    const int picked = form->depositBox->GetData();
    ASSERT_TRUE(picked == 61 || picked == 62);
    QTest::keyClick(form->depositBox, Qt::Key_Tab);
    tick("Park, Ann");
    apply();
    EXPECT_EQ((QStringList{"Are you sure you would like to process 1 selected monthly payments?"}), prompts.texts());
    EXPECT_EQ(QString::number(picked), value("SELECT DepositID FROM tenanthistory WHERE TenantID = 5 AND Code = 1"));
    // The bank side of the payment lies on the deposit picked.
    EXPECT_EQ("800.00",
              value("SELECT FORMAT(SUM(amount), 2) FROM expenseentry WHERE recordtype = 10 AND recordid2 = "
                    + QString::number(picked)));
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM expenseentry WHERE recordid2 = " + QString::number(123 - picked)));

    prompts.clear();
    form->depositBox->lineEdit()->clear();
    QTest::keyClicks(form->depositBox->lineEdit(), QStringLiteral("60"));
    tick("Lee, Bo");
    const QString before = snapshot();
    apply();
    EXPECT_EQ((QStringList{"Are you sure you would like to process 1 selected monthly payments?",
                           "There is already a deposit 60. To add these payments to it, pick it from the list if "
                           "it is shown there; otherwise type another number."}),
              prompts.texts());
    EXPECT_EQ(before, snapshot());
}

TEST_F(MonthlyPaymentsTest, TheRibbonRowOpensTheFormByRightAndTheSlipsPrintThroughReports)
{
    const struct {
        const char* name;
        int right;
        bool listed;
    } cases[] = {{"with right 29", 1, true}, {"without it", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBPERM rights;
        rights.rights.assign(600, 0);
        rights.rights[int(ht::Right::MonthlyPayments)] = c.right;
        ht::RibbonBar ribbon;
        CommandMap commands;
        EXPECT_EQ(300 + (c.listed ? 1 : 0), transactions::addMenuItems(&rights, &ribbon, &commands, 300, nullptr));
        if (!c.listed)
            continue;
        const EXPORTMENU& entry = commands.at(300);
        EXPECT_EQ(QStringLiteral("Tenant Payments"), entry.label);
        EXPECT_EQ(7, entry.call_type);
        EXPECT_EQ(QStringLiteral("MonthlyPayments"), entry.view_name);
        EXPECT_EQ(&CRentPaid::kViewClass, entry.view_class);
        EXPECT_EQ(QString(), entry.function);
        EXPECT_EQ(QStringLiteral("Receivables"), entry.category);
        EXPECT_EQ(QStringLiteral("Receipts"), entry.panel);
        EXPECT_EQ(30, entry.order);
        EXPECT_EQ(23026, entry.icon_id);
        EXPECT_FALSE(entry.large_button);
    }
    const ht::test::LoadedModule module(QString::fromLatin1(ht::transactions::kModule));
    EXPECT_NE(nullptr, module.get(ht::transactions::kMonthlyPayments));

    session.rights[int(ht::Right::Reports)] = 1;
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    std::vector<RecordedCall>* calls = &reports.calls();
    calls->clear();
    open(kProperty);
    // Nothing ticked, no deposit: the slips of the day are shown.
    apply();
    EXPECT_EQ((QStringList{"Are you sure you would like to process 0 selected monthly payments?",
                           "Would you like to print a deposit slip now?"}),
              prompts.texts());
    ASSERT_EQ(1u, calls->size());
    EXPECT_EQ(QStringLiteral("ViewReport"), (*calls)[0].function);
    EXPECT_EQ(QStringLiteral("Report Name=Bank Deposit Slips;HT_BuildingList=3;HT_Date_Start_Date=2026-03-02;"
                             "HT_Date_End_Date=2026-03-02;"),
              (*calls)[0].texts.value(0));
    // Without the reports right nothing is asked about printing.
    prompts.clear();
    session.rights[int(ht::Right::Reports)] = 0;
    apply();
    EXPECT_EQ((QStringList{"Are you sure you would like to process 0 selected monthly payments?"}), prompts.texts());
    EXPECT_EQ(1u, calls->size());
}

}  // namespace
}  // namespace transactions::test
