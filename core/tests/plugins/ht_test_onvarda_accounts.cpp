// Stands in for the setup module's default chart of accounts: a small chart
// for the company it is asked for, and a record of each call.

#include "core/accounting/default_accounts_export.h"
#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "core/tests/plugins/recorded_call.h"

// One list for the whole module, growing by one entry with each CreateDefaultAccounts call;
// nothing here clears it.
static std::vector<RecordedCall> g_calls;

// Hands out the list itself, not a copy, so a caller holding the pointer also sees calls recorded
// later.
HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

// The session must not be null, since the insert runs through it unchecked.
HT_MODULE_EXPORT void CreateDefaultAccounts(DBPERM* session, QWidget* window, int companyId, int unused)
{
    RecordedCall call;
    call.function = QStringLiteral("CreateDefaultAccounts");
    call.session = session;
    call.frame = window;
    call.recordId = companyId;
    call.mode = unused;
    // Recorded before the insert runs, so the entry is there whatever the query does.
    g_calls.push_back(call);
    // QString::arg replaces every %1 at once, so a single argument gives all four rows the same
    // CompanyID: company 7 gets 1000, 4000, 2000 and 4100, each with 7.
    session->PerformQuery(QStringLiteral("INSERT INTO chartofaccounts (AccountNumber, Name, AccountType, CompanyID, "
                                         "Description) VALUES ('1000', 'Bank Account', 'Bank', %1, ''), "
                                         "('4000', 'Income', 'Income', %1, ''), "
                                         "('2000', 'Accounts Payable', 'Accounts Payable', %1, ''), "
                                         "('4100', 'Rental Income', 'Income', %1, '')")
                              .arg(ht::sqlNumber(companyId).toString()),
                          nullptr, 1);
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::kOnvardaCreateDefaultAccounts, CreateDefaultAccounts);
