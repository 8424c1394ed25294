#pragma once
// Exports of other modules that the program calls by name, with the types it
// calls them through: the transaction window and the receipt printer. Each
// is called only when its module is there.

#include "core/modules/module_export.h"

#include <QString>

class DBPERM;
class QWidget;
struct TRANSACTION;

namespace ht::shell {

// "Transactions": opens the transaction window on the ledger row `transaction` names.
using ViewTransactionFn = int (*)(DBPERM* session, QWidget* mainWindow, TRANSACTION* transaction);
inline constexpr ModuleExport<ViewTransactionFn> kViewTransaction{"ViewTransaction"};

// "receipt_printer": stores the monochrome bitmap at `path` as the printer's receipt logo.
using NVDefineFn = int (*)(QString path);
inline constexpr ModuleExport<NVDefineFn> kNVDefine{"NVDefine"};

// "receipt_printer": prints the receipt of a confirmed tenant transaction.
struct ReceiptInfo {
    double balance = 0.0;  // the tenant's balance without this transaction
    double paid = 0.0;     // the amount paid; 0 for a charge
    int transactionId = 0;
    QString property;
    QString unit;
    QString occupant;
    QString payment;  // the payment type, with " #" and the cheque number when there is one
    QString spare;
    int unitId = 0;
    DBPERM* session = nullptr;
};
using PrintReceiptFn = void (*)(ReceiptInfo receipt);
inline constexpr const char* kReceiptPrinter = "receipt_printer";
inline constexpr ModuleExport<PrintReceiptFn> kPrintReceipt{"PrintReceipt"};

}  // namespace ht::shell
