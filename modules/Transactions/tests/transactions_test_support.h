#pragma once
// Fixture of the posting engine's suites: one property on the accrual basis
// with all its default accounts (each in its company's chart), a unit, a
// tenancy with its primary occupant on the lease, and the codes the cases
// post under.

#include "core/accounting/transactions_exports.h"
#include "tests/support/qt_printers.h"
#include "tests/support/session_test.h"

#include <QStringList>

extern "C" int ExecuteTransaction(DBPERM* session, QWidget* parent, TRANSACTION* transaction);
extern "C" bool PayTenantTransaction(TRANSACTION* payment, COleDateTime periodStart, COleDateTime periodEnd,
                                     DBPERM* session, std::vector<int>* newIds, COleDateTime yearStart,
                                     std::list<SPLITLINE>* shares);
extern "C" void FixBalances(DBPERM* session, QWidget* frame, int buildingId, int recordId);
extern "C" void CodeDlg(DBPERM* session, QWidget* parent, int buildingId, int recordId);

#include <ostream>

namespace transactions::test {

// Ids of the fixture's rows.
inline constexpr int kTenant = 5;
inline constexpr int kUnit = 7;
inline constexpr int kProperty = 3;
inline constexpr int kPrimary = 41;
// Codes: rent (a charge), payment, a code of 0, the tenant cheque, two codes
// made in the code editor (system id 0), the provincial tax charge.
inline constexpr int kRent = 4;
inline constexpr int kPayment = 1;
inline constexpr int kHeld = 60;
inline constexpr int kCheque = 70;
inline constexpr int kEditorCharge = 80;
inline constexpr int kEditorCredit = 81;
inline constexpr int kTax = 90;

// A company made as "Choose Company" makes one from the "Default Accounts",
// its year starting January 1, 2026: its id, 0 when it was not made.
int makeDefaultAccountsCompany(DBPERM& session, const QString& name);
// Property `property` moved to `company` and following its default accounts,
// saved as the property's screen saves it (the session then sees every property).
bool followCompanyDefaults(DBPERM& session, int property, int company);

// Where a failure case refuses a statement of the code under test (see failOn).
struct FailurePoint {
    const char* name;
    const char* table;
    const char* event;
    const char* when;  // a condition on NEW or OLD; "" for every row
};

class TransactionsTest : public ht::test::SessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void sql(const QString& statement);
    QString value(const QString& query);
    // The rows of `query`, each as its values joined by '|'.
    QStringList rows(const QString& query);
    // A statement on `table` at `event` refused by the server from now on
    // (only rows meeting `when`, a condition on NEW or OLD, when given).
    void failOn(const QString& table, const QString& event, const QString& when = QString());
    void failOn(const FailurePoint& point)
    {
        failOn(QLatin1String(point.table), QLatin1String(point.event), QLatin1String(point.when));
    }
    void clearFailures();
    // Integrated accounting on from 2020, the company on the cash basis or not.
    void integrateAccounting(bool cashBasis = false);

    // The parking charge list (priority 1) with its charge and paid codes, 30 and 31.
    void addParking();
    // A charge already on the tenant's ledger, dated 2026-03-01, with the balance.
    void charge(int code, double amount);

    // A transaction of the fixture's tenant, dated 2026-03-02.
    static TRANSACTION transaction(int code, double amount, int action = ht::transactions::ACTION_ADD);
    // What the engine may touch, to see that a failure left it as it was.
    QString snapshot();

private:
    QStringList m_triggers;
};

}  // namespace transactions::test
