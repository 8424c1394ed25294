// The grid kit against a plain table view, over 10,000 rows of 13 columns,
// step by step, side by side in one run:
//   Fill      the kit filled cell by cell as its grids fill it (columns, a tree
//             column set up with its levels, a tick in column 0, every text,
//             item data in three columns) and published; the reference fills
//             a minimal table model with the same values (texts, ticks, item
//             data, levels) and resets it, its columns and their header coming
//             with the rows as the kit's do
//   AutoSize  AutoSizeColumns against resizeColumnsToContents
//   Paint     the whole grid painted offscreen (grab) against the same for the view
//   Sort      SortItems on a numeric column (stable, whole rows, tree branches
//             kept together) against std::stable_sort of the model's rows and a reset
//   Ledger    the tenant ledger's ShowData over 10,000 loaded rows (newest first,
//             a "Mul. Paid" summary over two members every ten rows), against
//             the reference filled with the texts the ledger shows, and reset
// Each step is timed alone (the steps before it are set up untimed). Prints
// each kit step's ratio to its reference (medians of the repetitions).
//
// Run by scripts/bench, or by hand: bin/grid_bench (it needs no server).

#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/tree_column.h"
#include "controls/ledger/tenant_history.h"
#include "core/accounting/transaction.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QTableView>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 13;
constexpr int kSortColumn = 4;      // amounts
constexpr int kShuffleColumn = 12;  // unordered texts, sorted first so that every sort starts from the same disorder
const QSize kViewSize(1200, 800);

using BenchRow = std::array<QString, kColumns>;

const QStringList& benchHeadings()
{
    static const QStringList headings{"Chk",         "Date", "Code",    "Credit",     "Debit",
                                      "Description", "Type", "Balance", "Entered by", "Property-Unit",
                                      "Name",        "Ref#", "Entered"};
    return headings;
}

// The texts of every row, made once: the same for the kit and the reference.
const std::vector<BenchRow>& benchTexts()
{
    static const std::vector<BenchRow> rows = [] {
        std::vector<BenchRow> made(kRows);
        for (int r = 0; r < kRows; ++r) {
            const int mixed = int((quint32(r) * 2654435761u) % 100000u);
            BenchRow& row = made[size_t(r)];
            row[0] = QString();
            row[1] = QStringLiteral("2026-%1-%2")
                         .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
                         .arg(1 + r % 28, 2, 10, QLatin1Char('0'));
            row[2] = QStringLiteral("Code %1").arg(r % 17);
            row[3] = QString::number(mixed / 100.0, 'f', 2);
            row[4] = QString::number((mixed % 9973) / 10.0, 'f', 2);
            row[5] = QStringLiteral("Rent for unit %1, tenant %2").arg(r % 300).arg(mixed);
            row[6] = r % 3 ? QStringLiteral("Cheque") : QStringLiteral("Cash");
            row[7] = QString::number((mixed - 50000) / 10.0, 'f', 2);
            row[8] = QStringLiteral("user%1").arg(r % 7);
            row[9] = QStringLiteral("Building %1-Unit %2").arg(r % 40).arg(r % 300);
            row[10] = QStringLiteral("Lastname %1, First").arg(mixed % 500);
            row[11] = QString::number(100000 + mixed);
            row[12] = QStringLiteral("%1 note").arg(mixed, 5, 16, QLatin1Char('0'));
        }
        return made;
    }();
    return rows;
}

// Levels as the tenant ledger has them: every tenth row a group of three (level 1 and two level 2), others 0.
const std::vector<unsigned char>& benchLevels()
{
    static const std::vector<unsigned char> levels = [] {
        std::vector<unsigned char> made(kRows, 0);
        for (int r = 0; r + 2 < kRows; r += 10) {
            made[size_t(r)] = 1;
            made[size_t(r + 1)] = 2;
            made[size_t(r + 2)] = 2;
        }
        return made;
    }();
    return levels;
}

// ---- the kit ----

struct KitGrid {
    std::unique_ptr<CGridCtrl> grid = std::make_unique<CGridCtrl>();
    CTreeColumn tree;
};

void kitFill(KitGrid& k)
{
    CGridCtrl& grid = *k.grid;
    grid.SetFixedRowCount(1);
    for (const QString& heading : benchHeadings())
        grid.InsertColumn(heading);
    k.tree.TreeSetup(&grid, 1, kRows, 1, benchLevels().data(), true, false);
    const auto& texts = benchTexts();
    for (int r = 1; r <= kRows; ++r) {
        const BenchRow& row = texts[size_t(r - 1)];
        grid.SetCellType(r, 0, CGridCellCheck::Class());
        grid.SetCheck(r, 0, r % 2 == 0);
        for (int c = 1; c < kColumns; ++c)
            grid.SetItemText(r, c, row[size_t(c)]);
        grid.SetItemData(r, 0, r);
        grid.SetItemData(r, 2, r % 17);
        grid.SetItemData(r, 3, r - 1);
    }
    grid.Flush();
}

std::unique_ptr<KitGrid> kitFilled()
{
    auto k = std::make_unique<KitGrid>();
    k->grid->resize(kViewSize);
    kitFill(*k);
    return k;
}

// ---- the reference ----

// A row of the reference: what the kit's row holds for the fill's grid (texts, the tick in column 0, item data in
// columns 0, 2 and 3, the tree level).
struct RefRow {
    BenchRow texts;
    std::array<qintptr, 3> data{};
    unsigned char level = 0;
    bool checked = false;
};

class BenchModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : columns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const RefRow& row = rows[size_t(index.row())];
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole: return row.texts[size_t(column)];
        case Qt::CheckStateRole: return column == 0 ? QVariant(row.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
        case Qt::UserRole: return column == 0 ? row.data[0] : column == 2 || column == 3 ? row.data[size_t(column - 1)] : 0;
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return benchHeadings()[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The columns come with the first rows, as a grid's come with its fill: the view sets up and measures its
    // header then.
    void reset(std::vector<RefRow> newRows)
    {
        beginResetModel();
        columns = kColumns;
        rows = std::move(newRows);
        endResetModel();
    }
    template <class Less>
    void sort(const Less& less)
    {
        beginResetModel();
        std::stable_sort(rows.begin(), rows.end(), less);
        endResetModel();
    }

    int columns = 0;
    std::vector<RefRow> rows;
};

struct RefView {
    std::unique_ptr<QTableView> view = std::make_unique<QTableView>();
    BenchModel model;
    RefView()
    {
        view->setModel(&model);
        view->verticalHeader()->hide();
        view->resize(kViewSize);
    }
};

// Fills the reference with the values the kit's fill sets.
void refFill(RefView& v)
{
    const auto& texts = benchTexts();
    const auto& levels = benchLevels();
    std::vector<RefRow> rows;
    rows.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const int r = int(i) + 1;
        rows.emplace_back(texts[i], std::array<qintptr, 3>{r, r % 17, r - 1}, levels[i], r % 2 == 0);
    }
    v.model.reset(std::move(rows));
}

// Fills the reference with texts only.
void refFillTexts(RefView& v, const std::vector<BenchRow>& texts)
{
    std::vector<RefRow> rows;
    rows.reserve(texts.size());
    for (const BenchRow& row : texts)
        rows.emplace_back(row);
    v.model.reset(std::move(rows));
}

std::unique_ptr<RefView> refFilled()
{
    auto v = std::make_unique<RefView>();
    refFill(*v);
    return v;
}

// ---- the tenant ledger ----

constexpr int kLedgerSummaryCode = CTenantHistory::kSummaryCode;

// The ledger with its rows loaded as SetData loads them, without a server.
class BenchLedger : public CTenantHistory {
public:
    BenchLedger()
    {
        resize(kViewSize);
        Init(nullptr);
        LoadedCodes() = {{1, CODESDATA{QStringLiteral("Rent Charge"), 1, 1}},
                         {2, CODESDATA{QStringLiteral("Rent Paid"), -1, 2}},
                         {3, CODESDATA{QStringLiteral("Parking"), 1, 3}},
                         {kLedgerSummaryCode, CODESDATA{QStringLiteral("Mul. Paid"), -1, kLedgerSummaryCode}}};
        const auto& [rows, groups] = loaded();
        LoadedRows() = rows;
        LoadedGroups() = groups;
    }

private:
    struct Loaded {
        std::vector<TRANSACTION> rows;
        std::map<int, TRANSACTION> groups;
    };

    // Newest first: every ten rows a summary, then the two members it paid, then seven single rows.
    static const Loaded& loaded()
    {
        static const Loaded made = [] {
            Loaded l;
            l.rows.reserve(kRows);
            double balance = 0.0;
            for (int r = 0; r < kRows; ++r) {
                const int mixed = int((quint32(r) * 2654435761u) % 100000u);
                const int inBlock = r % 10;
                TRANSACTION t;
                t.ID = kRows - r;
                t.TenantID = 4;
                t.Code = inBlock == 1 ? 3 : 1 + r % 3;
                t.Amount = mixed / 100.0;
                t.Type = r % 3 ? QStringLiteral("Cheque") : QStringLiteral("Cash");
                t.date = COleDateTime(2000 + (kRows - r) / 400, 1 + r % 12, 1 + r % 28, 0, 0, 0);
                t.Notes = QStringLiteral("Rent for unit %1, tenant %2").arg(r % 300).arg(mixed);
                t.ChangedBy = QStringLiteral("user%1").arg(r % 7);
                balance += t.Amount;
                t.balance = balance;
                t.text1 = QStringLiteral("2026-%1-01").arg(1 + r % 12, 2, 10, QLatin1Char('0'));
                t.text2 = t.text1;
                t.chequenum = QString::number(100000 + mixed);
                t.text3 = QStringLiteral("Building %1").arg(r % 40);
                t.text4 = QStringLiteral("Unit %1").arg(r % 300);
                t.text5 = QStringLiteral("Lastname %1, First").arg(mixed % 500);
                if (inBlock == 1 || inBlock == 2)
                    t.group_id = 1 + r / 10;
                l.rows.push_back(t);
            }
            // A summary takes its newest member's place and id; the member moves below it.
            for (int r = 0; r + 2 < kRows; r += 10) {
                TRANSACTION summary = l.rows[size_t(r + 1)];
                summary.Code = kLedgerSummaryCode;
                summary.Amount = l.rows[size_t(r + 1)].Amount + l.rows[size_t(r + 2)].Amount;
                summary.number5 = 2;
                l.groups.emplace(summary.group_id, summary);
                l.rows[size_t(r)] = summary;
            }
            return l;
        }();
        return made;
    }
};

// The texts the ledger shows, row by row: the reference's rows for the ledger step.
const std::vector<BenchRow>& ledgerTexts()
{
    static const std::vector<BenchRow> rows = [] {
        BenchLedger ledger;
        ledger.ShowData();
        std::vector<BenchRow> made(size_t(ledger.GetRowCount() - 1));
        for (int r = 1; r < ledger.GetRowCount(); ++r)
            for (int c = 0; c < kColumns; ++c)
                made[size_t(r - 1)][size_t(c)] = ledger.GetItemText(r, c);
        return made;
    }();
    return rows;
}

// ---- timing ----

template <class Step>
double benchSeconds(const Step& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_KitFill(benchmark::State& state)
{
    for (auto _ : state) {
        KitGrid k;
        k.grid->resize(kViewSize);
        state.SetIterationTime(benchSeconds([&] { kitFill(k); }));
    }
}

void BM_RefFill(benchmark::State& state)
{
    for (auto _ : state) {
        RefView v;
        state.SetIterationTime(benchSeconds([&] { refFill(v); }));
    }
}

void BM_KitAutoSize(benchmark::State& state)
{
    auto k = kitFilled();
    for (auto _ : state)
        state.SetIterationTime(benchSeconds([&] { k->grid->AutoSizeColumns(); }));
}

void BM_RefAutoSize(benchmark::State& state)
{
    auto v = refFilled();
    for (auto _ : state)
        state.SetIterationTime(benchSeconds([&] { v->view->resizeColumnsToContents(); }));
}

void BM_KitPaint(benchmark::State& state)
{
    auto k = kitFilled();
    k->grid->AutoSizeColumns();
    for (auto _ : state)
        state.SetIterationTime(benchSeconds([&] { benchmark::DoNotOptimize(k->grid->grab()); }));
}

void BM_RefPaint(benchmark::State& state)
{
    auto v = refFilled();
    v->view->resizeColumnsToContents();
    for (auto _ : state)
        state.SetIterationTime(benchSeconds([&] { benchmark::DoNotOptimize(v->view->grab()); }));
}

void BM_KitSort(benchmark::State& state)
{
    auto k = kitFilled();
    for (auto _ : state) {
        k->grid->SortItems(CGridCtrl::pfnCellTextCompare, kShuffleColumn, true);
        k->grid->Flush();
        state.SetIterationTime(benchSeconds([&] {
            k->grid->SortItems(CGridCtrl::pfnCellNumericCompare, kSortColumn, true);
            k->grid->Flush();
        }));
    }
}

void BM_RefSort(benchmark::State& state)
{
    auto v = refFilled();
    for (auto _ : state) {
        v->model.sort([](const RefRow& a, const RefRow& b) { return a.texts[kShuffleColumn] < b.texts[kShuffleColumn]; });
        state.SetIterationTime(benchSeconds([&] {
            v->model.sort([](const RefRow& a, const RefRow& b) {
                return a.texts[kSortColumn].toDouble() < b.texts[kSortColumn].toDouble();
            });
        }));
    }
}

void BM_KitLedger(benchmark::State& state)
{
    for (auto _ : state) {
        BenchLedger ledger;
        state.SetIterationTime(benchSeconds([&] { ledger.ShowData(); }));
    }
}

void BM_RefLedger(benchmark::State& state)
{
    for (auto _ : state) {
        // The ledger has its columns before it shows its rows: so has the reference.
        RefView v;
        refFillTexts(v, {});
        state.SetIterationTime(benchSeconds([&] { refFillTexts(v, ledgerTexts()); }));
    }
}

#define HT_GRID_BENCHMARK(name)                                                                                        \
    BENCHMARK(name)                                                                                                    \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->UseManualTime()                                                                                              \
        ->Iterations(5)                                                                                                \
        ->Repetitions(5)                                                                                               \
        ->ReportAggregatesOnly(true)
HT_GRID_BENCHMARK(BM_RefFill);
HT_GRID_BENCHMARK(BM_KitFill);
HT_GRID_BENCHMARK(BM_RefAutoSize);
HT_GRID_BENCHMARK(BM_KitAutoSize);
HT_GRID_BENCHMARK(BM_RefPaint);
HT_GRID_BENCHMARK(BM_KitPaint);
HT_GRID_BENCHMARK(BM_RefSort);
HT_GRID_BENCHMARK(BM_KitSort);
HT_GRID_BENCHMARK(BM_RefLedger);
HT_GRID_BENCHMARK(BM_KitLedger);

// The console report, plus each kit step's ratio to its reference (medians) and whether it is within its limit:
// filling (the fill and the ledger) at most 1.5x, the other steps at most twice.
class GridRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            Times& times = m_times[run.run_name.function_name];
            if (median || (run.run_type == Run::RT_Iteration && !times.median))
                times = {run.GetAdjustedRealTime(), median};
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* step : {"Fill", "AutoSize", "Paint", "Sort", "Ledger"}) {
            const std::string kit = std::string("BM_Kit") + step;
            const std::string ref = std::string("BM_Ref") + step;
            if (!m_times.count(kit) || !m_times.count(ref) || m_times[ref].real <= 0)
                continue;
            const double ratio = m_times[kit].real / m_times[ref].real;
            const bool filling = step == std::string("Fill") || step == std::string("Ledger");
            const double limit = filling ? 1.5 : 2.0;
            const char* limitText = filling ? "1.5x" : "2x";
            std::cout << step << ": kit " << m_times[kit].real << " ms, reference " << m_times[ref].real
                      << " ms, ratio " << ratio << (ratio <= limit ? " (within " : " (OVER ") << limitText << ")\n";
            m_over = m_over || ratio > limit;
        }
    }
    bool over() const { return m_over; }

private:
    struct Times {
        double real = 0;
        bool median = false;
    };
    std::map<std::string, Times> m_times;
    bool m_over = false;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    int argCount = int(args.size());
    benchmark::Initialize(&argCount, args.data());
    if (benchmark::ReportUnrecognizedArguments(argCount, args.data()))
        return 1;
    // The ledger looks for its transactions module, which a benchmark does without: no box may wait for an answer.
    ht::PromptService::setHandler([](const ht::PromptRequest&) { return int(ht::IDOK); });
    benchTexts();
    ledgerTexts();
    GridRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.over() ? 3 : 0;
}
