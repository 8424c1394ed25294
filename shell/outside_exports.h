#pragma once
// Exports of other modules that the program calls by name, with the types it
// calls them through: the transaction window, the data update and the receipt
// printer's logo. Each is called only when its module is there.

#include "core/modules/module_export.h"

#include <QString>

class DBPERM;
class QFile;
class QWidget;
struct TRANSACTION;

namespace ht::shell {

// "Transactions": opens the transaction window on the ledger row `transaction` names.
using ViewTransactionFn = int (*)(DBPERM* session, QWidget* mainWindow, TRANSACTION* transaction);
inline constexpr ModuleExport<ViewTransactionFn> kViewTransaction{"ViewTransaction"};

// "Update": applies the update file, open for reading; the caller closes and removes it.
using ProcessUpdateFileFn = int (*)(QFile* file, DBPERM* session);
inline constexpr ModuleExport<ProcessUpdateFileFn> kProcessUpdateFile{"ProcessUpdateFile"};

// "receipt_printer": stores the monochrome bitmap at `path` as the printer's receipt logo.
using NVDefineFn = int (*)(QString path);
inline constexpr ModuleExport<NVDefineFn> kNVDefine{"NVDefine"};

}  // namespace ht::shell
