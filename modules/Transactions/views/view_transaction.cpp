// The viewer of one tenant transaction: the editor in the recurrence sheet,
// then the posting or the edit in one transaction, then the receipt.

#include "modules/Transactions/views/view_transaction.h"

#include "core/accounting/bank_deposit.h"
#include "core/accounting/lookups.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "modules/Transactions/posting/posting.h"
#include "modules/Transactions/posting/transaction_editor.h"
#include "platform/prompt_service.h"

namespace tx = ht::transactions;

namespace {

// The deposit the user typed, written in the posting's transaction; its id
// goes to the row. False when it could not be written.
bool viewWriteNewDeposit(DBPERM* db, const CNewTransaction& editor, TRANSACTION* edited)
{
    if (editor.newDepositNumber.isEmpty())
        return true;
    DEPOSIT deposit;
    deposit.SetDB(db);
    deposit.ID = -1;
    deposit.name = editor.newDepositNumber;
    deposit.date = edited->date;
    deposit.companyid = editor.companyId;
    deposit.depositid = GetDefaultAccount(5, 2, editor.companyId, 5, true, db);
    if (!deposit.WriteData())
        return false;
    edited->DepositID = deposit.ID;
    return true;
}

}  // namespace

int viewTransaction(DBPERM* db, QWidget* parent, TRANSACTION* t)
{
    if (!db || !t || !(t->action & (tx::ACTION_VIEW | tx::ACTION_ADD | tx::ACTION_EDIT)))
        return 0;
    // Made with the caller's window, which then owns the sheet that shows it.
    CNewTransaction editor(parent, db, *t);
    const std::optional<int> answer = ht::BoundExport(QString::fromLatin1(ht::recurrence::kModule),
                                                      ht::recurrence::kRecurrence)
                                          .callIfBound(static_cast<ht::recurrence::RecurrencePage*>(&editor),
                                                       &editor.transaction.recurrence(), 0, 1, 1);
    if (answer.value_or(0) != 1)
        return 0;

    TRANSACTION edited;
    if (t->action & tx::ACTION_NONE) {
        // Held back by the caller, who posts it later (a move-in's postings wait for the saved
        // tenancy): the engine would do nothing with it, so it is handed back as entered, with
        // the deposit the user typed, written now so that the posting can name it.
        edited = editor.transaction;
        if (!viewWriteNewDeposit(db, editor, &edited)) {
            ht::PromptService::show(QStringLiteral("The transaction was not saved."));
            return 0;
        }
    } else if (t->action & (tx::ACTION_ADD | tx::ACTION_FUTURE | tx::ACTION_EDIT)) {
        // Run whole again when its commit lost to another client's (the tenant's balance).
        const bool saved = ht::retryingConflicts(*db, [&](ht::TransactionScope& scope) {
            edited = editor.transaction;
            if (t->action & (tx::ACTION_ADD | tx::ACTION_FUTURE))
                return viewWriteNewDeposit(db, editor, &edited)
                    && DispatchTransaction(db, parent, &edited, TRANSACTION()) == 1;
            // The row as it stands, held until the change is written.
            TRANSACTION previous = *t;
            if (!scope.select(ht::sql("SELECT id FROM tenanthistory WHERE id = ? FOR UPDATE", t->ID)).GetNextRow()
                || !LoadTenantTransaction(db, &previous))
                return false;
            edited.TenantID = previous.TenantID;
            return viewWriteNewDeposit(db, editor, &edited) && DispatchTransaction(db, parent, &edited, previous) == 1;
        });
        if (!saved) {
            ht::PromptService::show(QStringLiteral("The transaction was not saved."));
            return 0;
        }
    } else {
        edited = editor.transaction;
    }
    *t = edited;
    // Held back, the payment is not recorded yet: its receipt follows the
    // posting, which its caller makes (or drops, and then no receipt stands).
    if (t->action & tx::ACTION_NONE)
        return 1;

    ht::shell::ReceiptInfo receipt = editor.receipt;
    receipt.transactionId = t->ID;
    // Saved already: a missing printer is told and only the receipt is skipped.
    if (receipt.paid > 0.005)
        ht::BoundExport(QString::fromLatin1(ht::shell::kReceiptPrinter), ht::shell::kPrintReceipt).callIfBound(receipt);
    return 1;
}
