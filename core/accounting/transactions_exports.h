#pragma once
// The exports of the module "Transactions" that other modules and the grids
// call by name: posting, deleting or scheduling one tenant transaction, and
// its viewer.

#include "core/accounting/transaction.h"
#include "core/modules/module_export.h"
#include "platform/ole_date_time.h"

#include <QString>
#include <list>
#include <vector>

class DBPERM;
class QWidget;

// Acts on the transaction by its action bits (0x02 add and post, with 0x04
// filed as a scheduled item at its date instead; 0x08 read back with its
// balance, 0x10 delete unless locked, 0x80 nothing); 1 when done, 0 when
// refused.
using ExecuteTransactionFn = int (*)(DBPERM* session, QWidget* parent, TRANSACTION* transaction);
// One share of a payment split over the tenant's charges: the charge group it
// pays, the payment code it is posted under, and the amounts.
struct SPLITLINE {
    QString name;  // the charge group ("Rent", "Misc", a charge list's name)
    int charge_list = 0;
    double paid = 0.0;
    int code = 0;  // the payment code of the group
    double owed = 0.0;
    int priority = 0;
    double tax = 0.0;           // tax percent of the province
    int prov_tax = 0;           // 1: the group of the provincial tax charge
    int exclude_from_prov = 0;  // 1: the group is not taxed
};

// Posts a tenant payment split over its charges (`shares`, or worked out from
// the ledger when null or empty), after checking its date against the
// accounting year and period (a null date leaves that check out). `newIds`,
// when given, receives the ids of the posted rows. False when refused,
// declined or when any piece failed: nothing is posted then.
using PayTenantTransactionFn = bool (*)(TRANSACTION* payment, COleDateTime periodStart, COleDateTime periodEnd,
                                        DBPERM* session, std::vector<int>* newIds, COleDateTime yearStart,
                                        std::list<SPLITLINE>* shares);
// Opens the transaction for viewing and editing; nonzero when it was changed.
using ViewTransactionFn = int (*)(DBPERM* session, QWidget* parent, TRANSACTION* transaction);

namespace ht::transactions {
inline constexpr const char* kModule = "Transactions";
inline constexpr ModuleExport<ExecuteTransactionFn> kExecuteTransaction{"ExecuteTransaction"};
inline constexpr ModuleExport<ViewTransactionFn> kViewTransaction{"ViewTransaction"};
inline constexpr ModuleExport<PayTenantTransactionFn> kPayTenantTransaction{"PayTenantTransaction"};
// Recomputes the tenant balances of the property (every property for 0 or
// less) from their ledgers and repairs stale links; says so when done.
using FixBalancesFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
inline constexpr ModuleExport<FixBalancesFn> kFixBalances{"FixBalances"};
// Opens the transaction codes editor, for a user who may use every code.
using CodeDlgFn = void (*)(DBPERM* session, QWidget* parent, int buildingId, int recordId);
inline constexpr ModuleExport<CodeDlgFn> kCodeDlg{"CodeDlg"};
// Batch entry for every occupied unit of a property, and deleting the rows
// of one code and day; each runs its dialog modally when the right is held.
using BatchCommandFn = void (*)(DBPERM* session, QWidget* parent, int buildingId, int recordId);
inline constexpr ModuleExport<BatchCommandFn> kBatchAddTransaction{"BatchAddTransaction"};
inline constexpr ModuleExport<BatchCommandFn> kDeleteTransactions{"DeleteTransactions"};
// Opens "Move Transaction Between Tenants" modally, when the right is held.
using MoveTransactionsFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
inline constexpr ModuleExport<MoveTransactionsFn> kMoveTransactions{"MoveTransactions"};
// Asks the main frame to open the transaction window on the property and unit.
using TransactionWindowFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
inline constexpr ModuleExport<TransactionWindowFn> kTransactionWindow{"TransactionWindow"};
// Opens "Monthly Charges" with `buildingId` selected, when the right is held.
using MonthlyChargeFn = void (*)(DBPERM* session, QWidget* parent, int buildingId, int recordId);
inline constexpr ModuleExport<MonthlyChargeFn> kMonthlyCharge{"MonthlyCharge"};
// "Tenant Payments" is a view the ribbon opens: with the right, the command
// makes the form and discards it, showing nothing.
using MonthlyPaymentsFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
inline constexpr ModuleExport<MonthlyPaymentsFn> kMonthlyPayments{"MonthlyPayments"};
// "Late Payment Notices" and "NSF Charges" are views the ribbon opens: with
// the right, each command makes its form and discards it, showing nothing.
using FormCommandFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
inline constexpr ModuleExport<FormCommandFn> kEvictionNotice{"EvictionNotice"};
inline constexpr ModuleExport<FormCommandFn> kNSFCharge{"NSFCharge"};
// The rent decrease's command: its view is opened by the ribbon, so it does nothing.
using DecreaseLettersFn = void (*)(DBPERM* session, QWidget* frame, int buildingId, int recordId);
inline constexpr ModuleExport<DecreaseLettersFn> kDecreaseLetters{"DecreaseLetters"};
// Opens "Tenant Invoicing" modally, when the right is held.
using TenantInvoicingFn = void (*)(DBPERM* session, QWidget* parent, int buildingId, int recordId);
inline constexpr ModuleExport<TenantInvoicingFn> kTenantInvoicing{"TenantInvoicing"};
// Action bits. The dispatcher looks at the low byte only, first match wins:
// ACTION_NONE, ACTION_DELETE, ACTION_VIEW or ACTION_ADD (post), ACTION_EDIT, ACTION_LOAD.
// Opened for viewing: enters the post handler, which writes nothing for it alone.
inline constexpr int ACTION_VIEW = 0x01;
inline constexpr int ACTION_ADD = 0x02;
// With ACTION_ADD: scheduled at the transaction's date instead of posted. In what
// ViewTransaction leaves: the tenant file must reload.
inline constexpr int ACTION_FUTURE = 0x04;
// Reads the stored row with its running balance.
inline constexpr int ACTION_LOAD = 0x08;
inline constexpr int ACTION_DELETE = 0x10;
// Rewrites the stored row; the balance moves by the change of code and amount.
inline constexpr int ACTION_EDIT = 0x20;
// Deferred: not posted; the caller keeps the transaction.
inline constexpr int ACTION_NONE = 0x80;
// With ACTION_FUTURE: filed as a pending charge change (scheduled item type 5).
inline constexpr int ACTION_CHARGE_CHANGE = 0x100;
// No item lines and no deposit line in the accounting lines.
inline constexpr int ACTION_NO_LINES = 0x200;
}  // namespace ht::transactions
