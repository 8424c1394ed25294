// The Print Cheques command export.

#include "core/accounting/accounting_exports.h"
#include "modules/accounting/frame/view_request.h"

// The view opens in the main frame, which completes the request from the
// ribbon entry "Print Cheques" (the numbers are not read).
HT_MODULE_EXPORT void PrintChequeDlg(DBPERM* session, QWidget*, int, int)
{
    accounting::requestView(session, "PrintChequeDlg", 0, 0);
}
HT_CHECK_EXPORT(ht::accounting::kPrintChequeDlg, PrintChequeDlg);
