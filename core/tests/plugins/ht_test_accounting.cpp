// Stands in for the accounting module's editors: records each call with its
// two numbers (mode the first, recordId the second).

#include "core/accounting/accounting_exports.h"
#include "core/tests/plugins/recorded_call.h"

#include <optional>

static std::vector<RecordedCall> g_calls;

static void record(const char* function, DBPERM* session, QWidget* frame, int first, int second)
{
    RecordedCall call;
    call.function = QString::fromLatin1(function);
    call.session = session;
    call.frame = frame;
    call.mode = first;
    call.recordId = second;
    g_calls.push_back(call);
}

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void ChartOfAccounts(DBPERM* session, QWidget* frame, int first, int second)
{
    record("ChartOfAccounts", session, frame, first, second);
}

HT_MODULE_EXPORT void Customers(DBPERM* session, QWidget* frame, int first, int second)
{
    record("Customers", session, frame, first, second);
}

HT_MODULE_EXPORT void Vendors(DBPERM* session, QWidget* frame, int first, int second)
{
    record("Vendors", session, frame, first, second);
}

HT_MODULE_EXPORT void Payments(DBPERM* session, QWidget* frame, int first, int second)
{
    record("Payments", session, frame, first, second);
}

HT_MODULE_EXPORT void RenameFields(DBPERM* session, QWidget* frame, int first, int second)
{
    record("RenameFields", session, frame, first, second);
}

HT_MODULE_EXPORT void CustomLetters(DBPERM* session, QWidget* frame, int first, int second)
{
    record("CustomLetters", session, frame, first, second);
}

// The posting pages a reconciliation list opens on a double click.
HT_MODULE_EXPORT void GenJournal(DBPERM* session, QWidget* frame, int first, int second)
{
    record("GenJournal", session, frame, first, second);
}

HT_MODULE_EXPORT void InvoiceDlg(DBPERM* session, QWidget* frame, int first, int second)
{
    record("InvoiceDlg", session, frame, first, second);
}

HT_MODULE_EXPORT void Deposits(DBPERM* session, QWidget* frame, int first, int second)
{
    record("Deposits", session, frame, first, second);
}

// OpenItem records the kind and answers what the test set last.
static int g_openItemAnswer = 0;

HT_MODULE_EXPORT void HtTestSetOpenItemAnswer(int id) { g_openItemAnswer = id; }

HT_MODULE_EXPORT int OpenItem(DBPERM* session, QWidget* parent, int kind)
{
    record("OpenItem", session, parent, kind, 0);
    return g_openItemAnswer;
}

// SplitItem records the map it was handed (pointer, and its entries as
// "id=percent" texts) and the company. With an answer set it replaces the map,
// as the user's OK does; without one it leaves the map alone, as Cancel does.
static std::optional<std::map<int, double>> g_splitAnswer;

HT_MODULE_EXPORT void HtTestSetSplitAnswer(const std::map<int, double>* answer)
{
    g_splitAnswer = answer ? std::optional<std::map<int, double>>(*answer) : std::nullopt;
}

HT_MODULE_EXPORT void SplitItem(DBPERM* session, std::map<int, double>* split, int companyId)
{
    RecordedCall call;
    call.function = QStringLiteral("SplitItem");
    call.session = session;
    call.pointer = split;
    call.recordId = companyId;
    if (split)
        for (const auto& [id, percent] : *split)
            call.texts << QStringLiteral("%1=%2").arg(id).arg(percent);
    g_calls.push_back(call);
    if (split && g_splitAnswer)
        *split = *g_splitAnswer;
}

HT_CHECK_EXPORT(ht::accounting::kGenJournal, GenJournal);
HT_CHECK_EXPORT(ht::accounting::kInvoiceDlg, InvoiceDlg);
HT_CHECK_EXPORT(ht::accounting::kOpenItem, OpenItem);
HT_CHECK_EXPORT(ht::accounting::kSplitItem, SplitItem);
HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::accounting::kChartOfAccounts, ChartOfAccounts);
HT_CHECK_EXPORT(ht::accounting::kCustomers, Customers);
HT_CHECK_EXPORT(ht::accounting::kVendors, Vendors);
HT_CHECK_EXPORT(ht::accounting::kPayments, Payments);
HT_CHECK_EXPORT(ht::accounting::kCustomLetters, CustomLetters);
