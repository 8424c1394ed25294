/*
 * Deletes orphaned ledger lines with one statement per document kind, all in a single transaction,
 * and reports the outcome to the user.
 */
#include "modules/accounting/ledger/gl_repair.h"

#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"

#include <QObject>

namespace accounting {
namespace {

// Each kind of document by its record type, with the table of its headers.
const struct {
    int recordType;
    const char* table;
} kLedgerDocuments[] = {
    {1, "payments"}, {3, "invoices"}, {4, "generalledger"}, {6, "deposits"}, {7, "sales"}, {10, "tenanthistory"},
};

}  // namespace

bool repairLedger(DBPERM& session, QWidget* parent)
{
    bool repaired = false;
    {
        ht::TransactionScope scope(session);
        // Only the kinds in the table are visited, so lines of an unlisted record type are left
        // alone.
        for (const auto& document : kLedgerDocuments)
            scope.run(ht::sql("DELETE FROM expenseentry WHERE RecordType = ? AND RecordID >= 0 AND RecordID NOT IN "
                              "(SELECT ID FROM ?)",
                              document.recordType, ht::sqlIdentifier(QString::fromLatin1(document.table))));
        // Tied to the commit, because at this point the deletions can still fail.
        ht::TransactionScope::whenCommitted(session, [parent] {
            ht::PromptService::show(QObject::tr("Fixed GL entries"), ht::PromptButtons::Ok, ht::PromptIcon::Information,
                                    parent);
        });
        repaired = scope.commit();
    }
    // Shown after the inner block has closed the scope, so no transaction waits on the user's
    // answer.
    if (!repaired)
        ht::PromptService::show(QObject::tr("The GL entries could not be fixed: nothing was changed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Error, parent);
    return repaired;
}

}  // namespace accounting
