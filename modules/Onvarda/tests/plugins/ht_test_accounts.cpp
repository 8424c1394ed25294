// Stands in for Onvarda's CreateDefaultAccounts while the wizard's Finish is
// tested: records each call and writes, under their own numbers, the accounts
// that the company and property links name.

#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/text/string_printf.h"
#include "modules/Onvarda/onvarda_exports.h"

static std::vector<RecordedCall> g_accountCalls;

// Hands out the address of the live list, not a copy, so calls recorded later show through the
// same pointer. It is valid only while this library stays loaded.
HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_accountCalls; }

HT_MODULE_EXPORT void CreateDefaultAccounts(DBPERM* session, QWidget* window, int companyId, int unused)
{
    RecordedCall call;
    call.function = QString::fromLatin1("CreateDefaultAccounts");
    call.session = session;
    call.frame = window;
    call.recordId = companyId;
    call.mode = unused;
    // Recorded before the inserts, so the call is on the list whatever becomes of them.
    g_accountCalls.push_back(call);

    // Number and name of each account. The "::" is stored as it stands: "6290::6291" with
    // "Wages::Salary" makes one row, and no row is written for "6290" alone.
    static const char* const accounts[][2] = {
        {"1000", "Bank Account"},
        {"4200", "Income"},
        {"2010", "Accounts Payable"},
        {"6290::6291", "Wages::Salary"},
        {"6290::6292", "Wages::Regular Hourly Pay"},
        {"6290::6293", "Wages::Overtime Pay"},
        {"6220", "RRSP"},
        {"2040", "Union Dues Clearing"},
        {"6240::6241", "Taxes::Federal"},
        {"6240::6244", "Taxes::Provincial"},
        {"6300", "WCB"},
        {"2030", "EI Clearing"},
        {"2020", "CPP Clearing"},
        {"6240::6246", "Taxes::EI"},
        {"6240::6245", "Taxes::CPP"},
        {"2000", "Security Deposits"},
        {"4100", "Rental Income"},
        {"7100", "Other Income"},
        {"1500", "Rent Receivables"},
        {"1800", "Accounts Receivables"},
        {"6260", "Tenant Rent Credit"},
        {"6110::6114", "Interest Expense::LMR Credit"},
        {"4000::4004", "Fee Income::NSF Charges"},
        {"1900", "GST/HST Paid"},
        {"2050", "GST/HST Collected"},
        {"2060", "QST Collected"},
    };
    // Nothing looks for accounts already there, so each call attempts all the inserts again for
    // its company.
    for (const auto& account : accounts) {
        QString sql;
        // The helpers turn text and number into SQL, so the format has %s for the company too and
        // no quotes of its own.
        StringPrintf(sql,
                     QString::fromLatin1("INSERT INTO chartofaccounts SET AccountNumber=%s, Name=%s, CompanyID=%s"),
                     ht::sqlText(QString::fromLatin1(account[0])), ht::sqlText(QString::fromLatin1(account[1])),
                     ht::sqlNumber(companyId));
        session->PerformQuickQuery(sql);
    }
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::onvarda::kCreateDefaultAccounts, CreateDefaultAccounts);
