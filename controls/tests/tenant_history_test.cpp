#include "controls/gridkit/grid_cell_check.h"
#include "controls/ledger/tenant_history.h"
#include "controls/tests/grid_text_fit.h"
#include "controls/tests/scheduled_fixture.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "platform/ole_date_time.h"
#include "platform/settings_store.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/transaction_sheet.h"

#include <QDir>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QList>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace gridkit;

namespace {

class TenantHistoryTest : public ht::test::ScheduledGridTest {
protected:
    void SetUp() override
    {
        ScheduledGridTest::SetUp();
        db().execAll({
            QStringLiteral("DELETE FROM tenanthistory"),
            QStringLiteral("DELETE FROM tenanthistory_group"),
            QStringLiteral("DELETE FROM codes"),
            QStringLiteral("DELETE FROM tenantinfo"),
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("DELETE FROM expenseentry"),
            QStringLiteral("INSERT INTO buildings (ID, Name, CompanyID, InDatabase) VALUES (1, 'Elm', 1, 1)"),
            QStringLiteral("INSERT INTO apts (ID, BuildingID, Name, InDatabase) VALUES (11, 1, '1A', 1)"),
            QStringLiteral("INSERT INTO tenantinfo (ID, AptID) VALUES (4, 11), (5, 11)"),
            QStringLiteral(
                "INSERT INTO codes (ID, Name, PlusMinus) VALUES (1, 'Rent Charge', 1), (2, 'Rent Paid', -1), "
                "(3, 'Parking', 1), (4, 'NSF Paid', 0)"),
        });
    }

    // id, tenant, date, code, amount (payments negative, as stored), type, locked, deposit; the row moves
    // the tenancy's balance as a posting does, unless its code moves nothing.
    void ledgerRow(int id, const char* date, int code, double amount, const char* type = "Cheque", int locked = 0,
                   int deposit = 0, int tenant = 4)
    {
        db().execAll(
            {QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount, Type, locked_edit, "
                            "DepositID, Notes) VALUES (%1, %2, '%3', %4, %5, '%6', %7, %8, 'row %1')")
                 .arg(id)
                 .arg(tenant)
                 .arg(QLatin1String(date))
                 .arg(code)
                 .arg(amount)
                 .arg(QLatin1String(type))
                 .arg(locked)
                 .arg(deposit),
             QStringLiteral("UPDATE tenantinfo SET Balance = Balance + %1 WHERE ID = %2 AND EXISTS (SELECT 1 "
                            "FROM codes WHERE ID = %3 AND PlusMinus <> 0)")
                 .arg(amount)
                 .arg(tenant)
                 .arg(code)});
    }

    static TRANSACTION ledgerFilter(int mode = 0, int deposit = 0, const QString& type = QString())
    {
        TRANSACTION filter;
        filter.TenantID = 4;
        filter.action = mode;
        filter.DepositID = deposit;
        filter.Type = type;
        filter.number1 = -1;
        filter.number4 = 1;
        return filter;
    }

    std::unique_ptr<CTenantHistory> load(int mode = 0, int deposit = 0, const QString& type = QString())
    {
        auto grid = std::make_unique<CTenantHistory>();
        grid->Attach();
        grid->Init(&session);
        grid->SetData(&session, ledgerFilter(mode, deposit, type));
        return grid;
    }

    static QStringList column(const CTenantHistory& grid, int col)
    {
        QStringList texts;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            texts << grid.GetItemText(row, col);
        return texts;
    }

    // Three charges paid by one group payment, a single charge and a payment.
    void groupLedger(int lockedSecond = 0)
    {
        ledgerRow(1, "2015-01-01", 1, 100);
        ledgerRow(2, "2015-01-02", 3, 20, "Cheque", lockedSecond);
        ledgerRow(3, "2015-01-03", 3, 30);
        ledgerRow(4, "2015-01-04", 1, 50);
        ledgerRow(5, "2015-01-05", 2, -40);
        db().exec(
            QStringLiteral("INSERT INTO tenanthistory_group (ID, tenanthistory_id) VALUES (9, 1), (9, 2), (9, 3), "
                           "(8, 5)"));
        ASSERT_EQ(QStringLiteral("160.00"), db().value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 4")));
    }

    int rowOfCode(const CTenantHistory& grid, const QString& code)
    {
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 1) == code)
                return row;
        return -1;
    }
};

TEST_F(TenantHistoryTest, BalancesRunOverTheLedgerNewestFirst)
{
    ledgerRow(1, "2015-01-01", 1, 100);
    ledgerRow(2, "2015-01-02", 1, 50);
    ledgerRow(3, "2015-01-03", 2, -120);
    ledgerRow(4, "2015-01-04", 4, 80);
    const auto grid = load();
    EXPECT_EQ((QStringList{"30.00", "30.00", "150.00", "100.00"}), column(*grid, 6));
    EXPECT_EQ((QStringList{"80.00", "120.00", "", ""}), column(*grid, 2));       // Credit
    EXPECT_EQ((QStringList{"80.00", "", "50.00", "100.00"}), column(*grid, 3));  // Debit
    EXPECT_EQ((QStringList{"NSF Paid", "Rent Paid", "Rent Charge", "Rent Charge"}), column(*grid, 1));
    EXPECT_DOUBLE_EQ(30.0, grid->GetBalance());
    EXPECT_EQ(QStringLiteral("Elm-1A"), grid->GetItemText(1, 8));
}

// A reload reads its rows into the room of the load before the last one, which it no longer shows: a list of
// thousands of payments reloaded writes into memory at hand. It shows what it read, fewer rows than that room too.
TEST_F(TenantHistoryTest, AReloadShowsItsRowsInTheRoomOfTheLoadBeforeLast)
{
    for (int id = 1; id <= 5; ++id)
        ledgerRow(id, QStringLiteral("2015-01-0%1").arg(id).toLatin1().constData(), 1, 10.0 * id);
    const auto grid = load();
    grid->SetData(&session, ledgerFilter());
    ASSERT_EQ(6, grid->GetRowCount());
    db().execAll({QStringLiteral("DELETE FROM tenanthistory WHERE ID IN (2, 4)"),
                  QStringLiteral("UPDATE tenantinfo SET Balance = Balance - 60 WHERE ID = 4"),
                  QStringLiteral("UPDATE tenanthistory SET Notes = 'moved' WHERE ID = 3")});

    grid->SetData(&session, ledgerFilter());
    EXPECT_GE(grid->Rows().capacity(), size_t(5));
    EXPECT_EQ((QStringList{"row 5", "moved", "row 1"}), column(*grid, 4));
    EXPECT_EQ((QStringList{"50.00", "30.00", "10.00"}), column(*grid, 3));
    EXPECT_EQ((QStringList{"90.00", "40.00", "10.00"}), column(*grid, 6));
    EXPECT_EQ(3, grid->GetTransaction(2).ID);
}

TEST_F(TenantHistoryTest, GroupPaymentShowsOneSummaryOverItsMembers)
{
    groupLedger();
    const auto grid = load();
    // Newest first: payment (group of one, no summary), single charge, summary, its three members.
    EXPECT_EQ((QStringList{"Rent Paid", "Rent Charge", "Mul. Paid", "Parking", "Parking", "Rent Charge"}),
              column(*grid, 1));
    const int summary = 3;
    EXPECT_EQ(QStringLiteral("150.00"), grid->GetItemText(summary, 2));  // "Mul. Paid" counts as a credit
    EXPECT_EQ(QStringLiteral("150.00"), grid->GetItemText(summary, 6));
    EXPECT_EQ(-1, grid->GetItemData(summary, 2));
    const std::vector<int> levels{0, 0, 1, 2, 2, 2};
    const std::vector<int> bands{1, 2, 3, 3, 3, 3};
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(levels[size_t(row - 1)], grid->GetLevel(row));
        EXPECT_EQ(bands[size_t(row - 1)], grid->GetBand(row));
        EXPECT_EQ(bands[size_t(row - 1)] % 2 == 0 ? QColor(198, 255, 207) : QColor(),
                  grid->GetCell(row, 4)->backColor());
    }
    // Members stay folded under their summary until it is opened.
    QStringList shown;
    for (int row = 1; row < grid->GetRowCount(); ++row)
        shown << QString::number(grid->IsRowShown(row));
    EXPECT_EQ((QStringList{"1", "1", "1", "0", "0", "0"}), shown);
    ASSERT_TRUE(grid->Tree().TreeToggle(summary));
    EXPECT_TRUE(grid->IsRowShown(4) && grid->IsRowShown(6));
    grid->resize(640, 220);
    ht::test::saveScreenshot(grid.get(), QStringLiteral("tenant_ledger_mul_paid"));
}

TEST_F(TenantHistoryTest, ModesChooseTheirRows)
{
    ledgerRow(1, "2015-01-01", 1, 100);
    ledgerRow(2, "2015-01-02", 1, -25);  // a Rent Charge reversal: a credit, but not listed in mode 1
    ledgerRow(3, "2015-01-03", 2, -60, "Cash", 0, 7);
    ledgerRow(4, "2015-01-04", 2, -40, "Cash", 0, 0);
    ledgerRow(5, "2015-01-05", 2, -30, "Cheque", 0, 6);
    session.options[QStringLiteral("2.1_upgrade_date")] = QStringLiteral("2014-01-01");
    const struct {
        int mode;
        int deposit;
        const char* type;
        QStringList ids;
        QStringList checked;
    } cases[] = {
        {1, 0, "", {"row 5", "row 4", "row 3"}, {}},
        {2, 7, "", {"row 3", "row 4"}, {"1", "0"}},  // read undeposited first, shown newest-read first
        {2, 0, "", {"row 4"}, {"0"}},
        {1, 0, "Cash", {"row 4", "row 3"}, {}},
        {1, 0, "Cash' OR '1'='1", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.deposit << " " << c.type);
        auto grid = std::make_unique<CTenantHistory>();
        grid->Attach();
        grid->SetCheckable(c.mode == 2);
        grid->Init(&session);
        TRANSACTION filter;
        filter.TenantID = 4;
        filter.action = c.mode;
        filter.DepositID = c.deposit;
        filter.Type = QString::fromLatin1(c.type);
        filter.number1 = -1;
        filter.number4 = 1;
        grid->SetData(&session, filter);
        EXPECT_EQ(c.ids, column(*grid, 4));
        if (c.mode == 2) {
            QStringList checked;
            for (int row = 1; row < grid->GetRowCount(); ++row)
                checked << QString::number(grid->GetCheck(row));
            EXPECT_EQ(c.checked, checked);
        }
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// A new installation's payments are posted under "Payment" and
// "Miscellaneous Payment"; a deposit must be able to take them.
TEST_F(TenantHistoryTest, TheInstallationsOwnPaymentCodesWaitForADeposit)
{
    db().exec(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus) VALUES (9, 'Payment', -1), "
                             "(10, 'Miscellaneous Payment', -1), (11, 'Payment Reversal', 1)"));
    ledgerRow(1, "2015-01-01", 9, -50);
    ledgerRow(2, "2015-01-02", 10, -20);
    ledgerRow(3, "2015-01-03", 11, -5);
    ledgerRow(4, "2015-01-04", 2, -40);
    session.options[QStringLiteral("2.1_upgrade_date")] = QStringLiteral("2014-01-01");
    auto grid = std::make_unique<CTenantHistory>();
    grid->Attach();
    grid->SetCheckable(true);
    grid->Init(&session);
    TRANSACTION filter;
    filter.action = 2;
    filter.number1 = -1;
    filter.number4 = 1;
    grid->SetData(&session, filter);
    QStringList rows = column(*grid, 4);
    rows.sort();
    EXPECT_EQ((QStringList{"row 1", "row 2", "row 4"}), rows);
}

TEST_F(TenantHistoryTest, ASummaryIsFoundByItsOwnIndexAfterSorting)
{
    groupLedger();
    const auto grid = load();
    grid->SortItems(2, true);  // by Credit: the summary moves away from its members
    const int summary = rowOfCode(*grid, QStringLiteral("Mul. Paid"));
    ASSERT_GT(summary, 0);
    EXPECT_EQ(CTenantHistory::kSummaryCode, grid->GetTransaction(summary).Code);
    grid->SetFocusCell(summary, 1);
    {
        const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::cancel());
        grid->OnCommand(CTenantHistory::kEditCommand);
        EXPECT_EQ(0, answer.opened());
    }
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("You cannot edit a Mul. Paid transaction")));
    EXPECT_THROW(grid->GetTransaction(grid->GetRowCount()), std::invalid_argument);

    // An ordinary row opens in the transactions module's editor, read back from
    // the ledger with the tenancy's occupants; a changed amount moves the balance by the change.
    db().exec(QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type) VALUES (4, 'Lee', 'Ann', "
                             "'Primary')"));
    const int single = rowOfCode(*grid, QStringLiteral("Rent Paid"));
    grid->SetFocusCell(single, 1);
    int reported = 0;
    QObject::connect(grid.get(), &CTenantHistory::balanceChanged, [&](double) { ++reported; });
    {
        // A payment: the editor offers its receipt, which the user does not keep.
        ht::test::ScriptedFiles files;
        const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::enter(QStringLiteral("45.00")));
        grid->OnCommand(CTenantHistory::kEditCommand);
        EXPECT_EQ(QStringList{"Elm|1A|Rent Paid|40.00"}, answer.shown());
        EXPECT_EQ(1u, files.asked().size());
    }
    EXPECT_EQ((std::vector<QStringList>{{"2", "-45.00", "4"}}),
              db().rows(QStringLiteral("SELECT Code, Amount, TenantID FROM tenanthistory WHERE ID = 5")));
    EXPECT_EQ(QStringLiteral("155.00"), db().value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = 4")));
    EXPECT_EQ(1, reported);
}

TEST_F(TenantHistoryTest, DeletingASummaryDeletesItsMembersUpToARefusedOne)
{
    groupLedger(1);  // the second member is reconciled
    const auto grid = load();
    grid->SortItems(4, false);  // members no longer directly below their summary
    double reported = -1;
    QObject::connect(grid.get(), &CTenantHistory::balanceChanged, [&](double balance) { reported = balance; });
    grid->SetFocusCell(rowOfCode(*grid, QStringLiteral("Mul. Paid")), 1);
    prompts.answerNext(ht::IDYES);
    grid->OnCommand(CTenantHistory::kDeleteCommand);
    // Newest member first; the reconciled one refused, and the older one kept with it.
    EXPECT_EQ((std::vector<QStringList>{{"1"}, {"2"}, {"4"}, {"5"}}),
              db().rows(QStringLiteral("SELECT ID FROM tenanthistory ORDER BY ID")));
    ASSERT_EQ(2u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Question!"), prompts.shown()[0].caption);
    EXPECT_EQ(QStringLiteral("That transaction has already been reconciled with the bank, and cannot be deleted."),
              prompts.shown()[1].text);
    // Reloaded and reported even so.
    EXPECT_DOUBLE_EQ(130.0, reported);
    EXPECT_DOUBLE_EQ(130.0, grid->GetBalance());
}

TEST_F(TenantHistoryTest, LockedRowIsUnlockedBeforeItCanGo)
{
    ledgerRow(1, "2015-01-01", 1, 100, "Cheque", 1);
    const auto grid = load();
    grid->SetFocusCell(1, 1);
    std::unique_ptr<QMenu> menu(grid->ContextMenu());
    EXPECT_EQ(QStringLiteral("&Unlock Transaction"), menu->actions().at(0)->text());
    prompts.answerNext(ht::IDYES);
    grid->OnCommand(CTenantHistory::kDeleteCommand);
    EXPECT_EQ(QStringLiteral("Warning!"), prompts.shown().at(0).caption);
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT locked_edit FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("1"), count(QStringLiteral("tenanthistory")));
    grid->SetFocusCell(1, 1);
    prompts.answerNext(ht::IDYES);
    grid->OnCommand(CTenantHistory::kDeleteCommand);
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("tenanthistory")));
    EXPECT_EQ(1, grid->GetRowCount());
}

TEST_F(TenantHistoryTest, ColumnChoiceIsKeptPerMode)
{
    ledgerRow(1, "2015-01-01", 1, 100);
    {
        const auto grid = load(0);
        EXPECT_EQ(95, grid->GetColumnWidth(4));
        grid->OnCommand(CTenantHistory::kFirstColumnCommand + 4);
        EXPECT_EQ(0, grid->GetColumnWidth(4));
    }
    EXPECT_EQ(0u,
              ht::SettingsStore::readDword(ht::SettingsStore::rootKey() + QStringLiteral("\\NewTransList0"),
                                           QStringLiteral("4"))
                  .value_or(99));
    EXPECT_EQ(0, load(0)->GetColumnWidth(4));
    EXPECT_EQ(95, load(1)->GetColumnWidth(4));
}

// Every date shows whole in its column, whatever width was kept and whichever font the office chose; a column the
// user hid stays hidden and a wider one keeps its width.
TEST_F(TenantHistoryTest, TheDateColumnHoldsItsDates)
{
    ledgerRow(1, "2026-03-01", 1, 100);
    ledgerRow(2, "2026-12-28", 1, 100);
    const QString key = ht::SettingsStore::rootKey() + QStringLiteral("\\NewTransList0");
    struct Case {
        const char* name;
        std::optional<quint32> kept;
        const char* largeFont;
        int width;  // expected exactly; -1: wide enough for every date
    };
    const Case cases[] = {
        {"no width kept", std::nullopt, "0", -1},
        {"the old default kept", 74, "0", -1},
        {"the large font", 74, "1", -1},
        {"a wider width kept", 150, "0", 150},
        {"hidden", 0, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kept)
            ht::SettingsStore::writeDword(key, QStringLiteral("0"), *c.kept);
        else
            ht::SettingsStore::remove(key, QStringLiteral("0"));
        session.options[QStringLiteral("use_large_font")] = QLatin1String(c.largeFont);
        const auto grid = load(0);
        ASSERT_EQ(3, grid->GetRowCount());
        const int width = grid->GetColumnWidth(0);
        if (c.width >= 0) {
            EXPECT_EQ(c.width, width);
            continue;
        }
        const QFontMetrics metrics = grid->fontMetrics();
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            const QString date = grid->GetItemText(row, 0);
            ASSERT_EQ(10, date.size()) << date.toStdString();
            // The text between the cell's margins of 4 pixels.
            EXPECT_LE(metrics.horizontalAdvance(date) + 8, width) << date.toStdString();
        }
    }
}

// The amounts show whole, widened past the widths kept; descriptions and types keep theirs, the kept or the
// defaults, however long their texts; a hidden column stays hidden.
TEST_F(TenantHistoryTest, AmountsShowWholeAndTextColumnsKeepTheirWidths)
{
    ledgerRow(1, "2026-12-01", 1, 1250);
    ledgerRow(2, "2026-12-02", 3, -1250, "Certified Cheque");
    db().exec(QStringLiteral("UPDATE tenanthistory SET Notes='December rent for unit 101 with parking' WHERE ID=1"));
    const QString key = ht::SettingsStore::rootKey() + QStringLiteral("\\NewTransList0");
    ht::SettingsStore::writeDword(key, QStringLiteral("2"), 10);
    ht::SettingsStore::writeDword(key, QStringLiteral("5"), 30);
    ht::SettingsStore::writeDword(key, QStringLiteral("6"), 0);
    const auto grid = load(0);
    ASSERT_EQ(3, grid->GetRowCount());
    ASSERT_TRUE(column(*grid, 4).contains(QStringLiteral("December rent for unit 101 with parking")));
    EXPECT_EQ(QStringList(), gridtest::cutTexts(*grid, {2, 3}));
    EXPECT_EQ(95, grid->GetColumnWidth(4));
    EXPECT_EQ(30, grid->GetColumnWidth(5));
    EXPECT_EQ(0, grid->GetColumnWidth(6));
    for (const char* column : {"2", "5", "6"})
        ht::SettingsStore::remove(key, QString::fromLatin1(column));
}

// A host that attaches the ledger and only loads it gets the ledger the grid sets up for itself: its kept widths
// at the first load, a click selects the whole row, and a typed key opens no editor on an amount.
TEST_F(TenantHistoryTest, AnAttachedLedgerSetsItselfUp)
{
    ledgerRow(1, "2026-12-01", 1, 1250);
    const QString key = ht::SettingsStore::rootKey() + QStringLiteral("\\NewTransList0");
    ht::SettingsStore::writeDword(key, QStringLiteral("5"), 33);
    CTenantHistory grid;
    grid.Attach();
    grid.SetData(4, &session, 0, 0, 0);
    ht::SettingsStore::remove(key, QStringLiteral("5"));
    grid.resize(900, 300);
    grid.show();
    ASSERT_EQ(2, grid.GetRowCount());
    EXPECT_EQ(33, grid.GetColumnWidth(5));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 3).center());
    // Grid row 1 is the view's row 0 (the header is row 0 of the grid).
    EXPECT_TRUE(grid.selectionModel()->isSelected(grid.model()->index(0, 0)));
    EXPECT_TRUE(grid.selectionModel()->isSelected(grid.model()->index(0, 6)));
    QTest::keyClick(grid.viewport(), Qt::Key_5);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(QStringLiteral("1250.00"), grid.GetItemText(1, 3));
}

TEST_F(TenantHistoryTest, OwnSetCheckTellsNoOne)
{
    ledgerRow(1, "2015-01-01", 2, -100, "Cheque", 1);
    ledgerRow(2, "2015-01-02", 2, -50);
    auto grid = std::make_unique<CTenantHistory>();
    grid->Attach();
    grid->SetCheckable(true);
    grid->Init(&session);
    grid->SetData(4, &session, 0, 0, 0);
    int heard = 0;
    QObject::connect(grid.get(), &CGridCtrl::notification, [&](GridNotify&, qintptr*) { ++heard; });
    grid->SetCheck(1, true);
    EXPECT_TRUE(grid->GetCheck(1));
    EXPECT_EQ(0, heard);
    // Mode 0: a locked row's box is read-only.
    EXPECT_TRUE(grid->GetItemState(2, 0) & GVIS_READONLY);
    EXPECT_FALSE(grid->GetItemState(1, 0) & GVIS_READONLY);
}

// A ledger whose rows are put in place as SetData leaves them, without the server.
class TenantHistoryLoaded : public CTenantHistory {
public:
    explicit TenantHistoryLoaded(std::vector<TRANSACTION> rows)
    {
        Init(nullptr);
        LoadedCodes() = {{1, CODESDATA{QStringLiteral("Rent Charge"), 1, 1}}};
        LoadedRows() = std::move(rows);
    }
};

// 300 rows of 10.00 under code 1, newest first (ids 300 down to 1); `row` sets the rest of the i-th.
std::vector<TRANSACTION> longLedger(const std::function<void(TRANSACTION&, int)>& row)
{
    std::vector<TRANSACTION> rows;
    for (int i = 0; i < 300; ++i) {
        TRANSACTION t;
        t.ID = 300 - i;
        t.Code = 1;
        t.Amount = 10;
        row(t, i);
        rows.push_back(t);
    }
    return rows;
}

// A long ledger makes a row's texts when the row is first shown: scrolled to, a row further down has its texts;
// the description and type columns keep their widths however long the texts shown.
TEST_F(TenantHistoryTest, RowTextsAreMadeAsTheRowsAreShown)
{
    std::vector<TRANSACTION> rows = longLedger([](TRANSACTION& t, int i) {
        t.balance = 10.0 * (300 - i);
        t.date = COleDateTime(2026, 1 + i % 12, 1, 0, 0, 0);
        t.Notes = QStringLiteral("Rent");
        t.Type = QStringLiteral("Cash");
    });
    rows[290].Notes = QStringLiteral("Rent for the covered parking space behind building 7, December and January");
    rows[290].Type = QStringLiteral("Bank draft from the tenant's employer");
    TenantHistoryLoaded grid(rows);
    grid.resize(900, 300);
    grid.ShowData();
    const int description = grid.GetColumnWidth(4);
    const int type = grid.GetColumnWidth(5);

    grid.grab();
    ASSERT_TRUE(grid.IsRowTextsPending(291));
    grid.scrollToBottom();
    grid.grab();
    ASSERT_FALSE(grid.IsRowTextsPending(291));
    EXPECT_EQ(rows[290].Notes, grid.GetItemText(291, 4));
    EXPECT_EQ(rows[290].Type, grid.GetItemText(291, 5));
    EXPECT_EQ(description, grid.GetColumnWidth(4));
    EXPECT_EQ(type, grid.GetColumnWidth(5));
}

// A ledger of payments to tick sizes its check column to every row's date, and reads and sets its ticks, without
// making the texts of the rows not shown: its width is the one measuring every made text gives.
TEST_F(TenantHistoryTest, ACheckableLedgerMakesOnlyTheTextsItShows)
{
    const std::vector<TRANSACTION> rows = longLedger([](TRANSACTION& t, int i) {
        t.action = i % 2;
        t.date = COleDateTime(2026, 1 + i % 12, 1 + i % 28, 0, 0, 0);
    });
    TenantHistoryLoaded grid(rows);
    grid.SetCheckable(true);
    grid.resize(900, 300);
    grid.ShowData();
    grid.grab();
    ASSERT_TRUE(grid.IsRowTextsPending(291));
    EXPECT_TRUE(grid.GetCheck(292));
    EXPECT_FALSE(grid.GetCheck(291));
    grid.SetCheck(291, true);
    EXPECT_TRUE(grid.GetCheck(291));
    EXPECT_TRUE(grid.IsRowTextsPending(291));

    const int width = grid.GetColumnWidth(0);
    grid.AutoSizeColumn(0);
    EXPECT_FALSE(grid.IsRowTextsPending(291));
    EXPECT_EQ(grid.GetColumnWidth(0), width);
}

// Amounts and balances read as the one money formatter writes them (the cent cround keeps: a half cent whose
// double lies a hair below the half goes up; -0 as 0.00), dates as the user's short date format writes them.
TEST_F(TenantHistoryTest, AmountsAndDatesShowAsTheirFormatsWriteThem)
{
    const double amounts[] = {0.0,    -0.0,    0.125,    -0.125, 2.675,         1.005,
                              -0.001, 0.015,   45.5,     -3e-9,  123456789.125, 99999999999999.99,
                              1e17,   -2.5e20, 1234.565, -0.005};
    const COleDateTime dates[] = {COleDateTime(2015, 1, 2, 0, 0, 0), COleDateTime(1999, 12, 31, 0, 0, 0),
                                  COleDateTime(2026, 10, 9, 0, 0, 0), COleDateTime(100, 3, 4, 0, 0, 0), COleDateTime()};
    std::vector<TRANSACTION> rows;
    for (size_t i = 0; i < std::size(amounts); ++i) {
        TRANSACTION t;
        t.ID = int(i) + 1;
        t.Code = 1;
        t.Amount = amounts[i];
        t.balance = -amounts[i];
        t.date = dates[i % std::size(dates)];
        rows.push_back(t);
    }
    TenantHistoryLoaded grid(rows);
    grid.ShowData();
    ASSERT_EQ(int(rows.size()) + 1, grid.GetRowCount());
    const QString format = GetShortDateFormat(QLatin1Char('/'));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << i << ": " << amounts[i]);
        const int row = int(i) + 1;
        const QString amount = ht::moneyText(amounts[i]);
        EXPECT_EQ(amount, amounts[i] >= 0.0 ? grid.GetItemText(row, 3) : grid.GetItemText(row, 2));
        EXPECT_EQ(ht::moneyText(-amounts[i]), grid.GetItemText(row, 6));
        const COleDateTime& date = rows[i].date;
        EXPECT_EQ(date.m_dt == 0.0 ? QString() : date.Format(format), grid.GetItemText(row, 0));
    }
    // The half cents: 0.125, 2.675 and 1.005 as stored, not a cent less.
    EXPECT_EQ((QStringList{"0.13", "-0.13", "2.68", "1.01"}),
              (QStringList{grid.GetItemText(3, 3), grid.GetItemText(3, 6), grid.GetItemText(5, 3),
                           grid.GetItemText(6, 3)}));
}

// Dates across the calendar (leap days of 1900, 2000, 2100 and 2400, days far apart that come back) and
// "property-unit" texts that repeat or differ only in where the names split show as their formats write them.
TEST_F(TenantHistoryTest, DatesAndPlacesOfManyRowsShowAsWritten)
{
    std::vector<COleDateTime> dates;
    for (const int year : {1900, 1999, 2000, 2024, 2100, 2400, 9999}) {
        for (const auto& [month, day] : std::vector<std::pair<int, int>>{{1, 1}, {2, 28}, {2, 29}, {3, 1}, {12, 31}}) {
            COleDateTime date;
            if (date.SetDate(year, month, day) == 0)
                dates.push_back(date);
        }
    }
    for (double serial = 1.0; serial < 2958465.0; serial += 997.0)
        dates.push_back(COleDateTime(serial));
    // Days 1024 apart, alternating, and days with a time: one a moment before midnight that rounds to the next day,
    // one on the last day, one before the epoch day.
    for (int i = 0; i < 6; ++i)
        dates.push_back(COleDateTime(40000.0 + (i % 2) * 1024.0));
    dates.push_back(COleDateTime(2015, 1, 2, 13, 30, 0));
    dates.push_back(COleDateTime(2015, 1, 2, 23, 59, 59));
    dates.push_back(COleDateTime(42000.0 + 86399.6 / 86400.0));
    dates.push_back(COleDateTime(42000.0 + 86399.4 / 86400.0));
    dates.push_back(COleDateTime(2958465.0 + 86399.8 / 86400.0));
    dates.push_back(COleDateTime(-1.25));
    const std::pair<const char*, const char*> places[] = {{"Elm", "1A"}, {"Elm-1", "A"}, {"Elm", "1-A"},
                                                          {"", ""},      {"Elm", ""},    {"", "1A"}};
    std::vector<TRANSACTION> rows;
    for (size_t i = 0; i < dates.size(); ++i) {
        TRANSACTION t;
        t.ID = int(i) + 1;
        t.Code = 1;
        t.date = dates[i];
        if (i % 2 == 0) {
            t.text3 = QString::fromLatin1(places[i / 2 % std::size(places)].first);
            t.text4 = QString::fromLatin1(places[i / 2 % std::size(places)].second);
        } else {
            t.text3 = QStringLiteral("Building %1").arg(i % 97);
            t.text4 = QStringLiteral("Unit %1").arg(i % 89);
        }
        rows.push_back(t);
    }
    TenantHistoryLoaded grid(rows);
    grid.ShowData();
    ASSERT_EQ(int(rows.size()) + 1, grid.GetRowCount());
    const QString format = GetShortDateFormat(QLatin1Char('/'));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].date.Format(format), grid.GetItemText(int(i) + 1, 0));
        EXPECT_EQ(rows[i].text3 + QLatin1Char('-') + rows[i].text4, grid.GetItemText(int(i) + 1, 8));
    }
}

// A ledger of charges, payments, codes of no sign and group payments over their members, put in place without the
// server.
class TenantHistoryLazyLoaded : public CTenantHistory {
public:
    using CTenantHistory::LoadedRows;

    TenantHistoryLazyLoaded()
    {
        Init(nullptr);
        LoadedCodes() = {{1, CODESDATA{QStringLiteral("Rent Charge"), 1, 1}},
                         {2, CODESDATA{QStringLiteral("Rent Paid"), -1, 2}},
                         {4, CODESDATA{QStringLiteral("NSF Paid"), 0, 4}},
                         {kSummaryCode, CODESDATA{QStringLiteral("Mul. Paid"), -1, kSummaryCode}}};
        std::vector<TRANSACTION> rows;
        double balance = 0.0;
        for (int i = 0; i < 60; ++i) {
            TRANSACTION t;
            t.ID = 60 - i;
            t.Code = i % 10 == 0 ? kSummaryCode : 1 + i % 4;  // code 3 is none the ledger knows
            t.Amount = ((i * 37) % 23 - 11) * 1.25;
            balance += t.Amount;
            t.balance = balance;
            t.date = COleDateTime(2015 + i % 3, 1 + i % 12, 1 + i % 28, 0, 0, 0);
            t.Notes = QStringLiteral("row %1").arg(i);
            t.Type = i % 2 ? QStringLiteral("Cash") : QStringLiteral("Cheque");
            t.ChangedBy = QStringLiteral("user%1").arg(i % 3);
            t.text1 = QStringLiteral("added %1").arg(i);
            t.text2 = QStringLiteral("changed %1").arg(i);
            t.text3 = QStringLiteral("Elm %1").arg(i % 4);
            t.text4 = QStringLiteral("%1A").arg(i % 5);
            t.text5 = QStringLiteral("Person %1").arg(i % 6);
            t.chequenum = QString::number(1000 + i);
            if (i % 10 <= 2) {
                t.group_id = 1 + i / 10;
                if (t.Code == kSummaryCode) {
                    t.number5 = 2;
                    LoadedGroups()[t.group_id] = t;
                }
            }
            rows.push_back(t);
        }
        LoadedRows() = std::move(rows);
    }

    QList<QStringList> texts() const
    {
        QList<QStringList> all;
        for (int row = 0; row < GetRowCount(); ++row) {
            QStringList texts;
            for (int col = 0; col < GetColumnCount(); ++col)
                texts << GetItemText(row, col);
            all << texts;
        }
        return all;
    }
};

// The texts a row shows are made when first read, whatever the order the rows are read in, sorted or not, and are
// those every row shows when all are made at once.
TEST_F(TenantHistoryTest, TextsMadeWhenReadAreThoseOfEveryRowMadeAtOnce)
{
    TenantHistoryLazyLoaded full;
    full.ShowData();
    full.FillPendingTexts();
    const QList<QStringList> expected = full.texts();
    ASSERT_EQ(61, expected.size());
    EXPECT_EQ(QStringLiteral("Mul. Paid"), expected[1][1]);
    EXPECT_EQ(QStringLiteral("Elm 1-1A"), expected[2][8]);

    // Read from the last row and column up.
    TenantHistoryLazyLoaded backwards;
    backwards.ShowData();
    EXPECT_TRUE(backwards.IsRowTextsPending(1));
    EXPECT_TRUE(backwards.IsRowTextsPending(60));
    EXPECT_EQ(2, backwards.GetLevel(2));  // levels and bands are set with the rows
    QList<QStringList> read(61, QStringList());
    for (int row = 60; row >= 0; --row)
        for (int col = backwards.GetColumnCount() - 1; col >= 0; --col)
            read[row].prepend(backwards.GetItemText(row, col));
    EXPECT_EQ(expected, read);

    // Sorted with their texts still to make, by an amount and by a text, as the rows made at once sort.
    for (const auto& [column, numeric] : std::vector<std::pair<int, bool>>{{2, true}, {4, false}, {6, true}}) {
        SCOPED_TRACE(column);
        TenantHistoryLazyLoaded sorted;
        sorted.ShowData();
        sorted.GetItemText(7, 3);
        TenantHistoryLazyLoaded sortedFull;
        sortedFull.ShowData();
        sortedFull.FillPendingTexts();
        const PFNLVCOMPARE compare = numeric ? CGridCtrl::pfnCellNumericCompare : CGridCtrl::pfnCellTextCompare;
        ASSERT_TRUE(sorted.SortItems(compare, column, false));
        ASSERT_TRUE(sortedFull.SortItems(compare, column, false));
        EXPECT_EQ(sortedFull.texts(), sorted.texts());
        EXPECT_NE(expected, sorted.texts());
        for (int row = 1; row < sorted.GetRowCount(); ++row) {
            EXPECT_EQ(sortedFull.GetItemData(row, 3), sorted.GetItemData(row, 3)) << row;
            EXPECT_EQ(sortedFull.GetTransaction(row).ID, sorted.GetTransaction(row).ID) << row;
        }
    }
}

// Rows changed after they are shown show what they were shown from until the ledger shows them again.
TEST_F(TenantHistoryTest, RowsShowWhatTheyWereShownFromUntilShownAgain)
{
    TenantHistoryLazyLoaded grid;
    grid.ShowData();
    const QString before = grid.GetItemText(3, 4);
    EXPECT_TRUE(grid.IsRowTextsPending(4));
    grid.LoadedRows()[3].Notes = QStringLiteral("changed");
    grid.LoadedRows().erase(grid.LoadedRows().begin());
    EXPECT_EQ(QStringLiteral("row 3"), grid.GetItemText(4, 4));
    EXPECT_EQ(before, grid.GetItemText(3, 4));
    grid.ShowData();
    EXPECT_EQ(60, grid.GetRowCount());
    EXPECT_EQ(QStringLiteral("changed"), grid.GetItemText(3, 4));
    EXPECT_EQ(QStringLiteral("row 4"), grid.GetItemText(4, 4));
}

}  // namespace
