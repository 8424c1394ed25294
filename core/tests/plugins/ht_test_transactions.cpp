// Stands in for the module "Transactions": records each call (function, the
// action as mode, the row id as recordId; texts: notes, payment type, cheque
// number, number of lines, date, amount, tenant, code, invoice_owner) and acts
// as the posting engine does on the ledger row: add posts a tenanthistory row,
// delete removes an unlocked row (a locked one is refused with 0), read-back
// reads the stored row.

#include "core/tests/plugins/ht_test_transactions.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "core/tests/plugins/recorded_call.h"

static std::vector<RecordedCall> g_calls;
static int g_viewAnswer = 0;

static void record(const char* function, DBPERM* session, QWidget* parent, const TRANSACTION& t)
{
    RecordedCall call;
    call.function = QString::fromLatin1(function);
    call.session = session;
    call.frame = parent;
    call.mode = t.action;
    call.recordId = t.ID;
    call.texts = QStringList{t.Notes,
                             t.Type,
                             t.chequenum,
                             QString::number(t.items.size()),
                             t.date.Format(QStringLiteral("%Y-%m-%d")),
                             QString::number(t.Amount, 'f', 2),
                             QString::number(t.TenantID),
                             QString::number(t.Code),
                             QString::number(t.invoice_owner)};
    g_calls.push_back(call);
}

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void HtTestSetViewAnswer(int answer) { g_viewAnswer = answer; }

HT_MODULE_EXPORT int ExecuteTransaction(DBPERM* session, QWidget* parent, TRANSACTION* t)
{
    record("ExecuteTransaction", session, parent, *t);
    if (!session)
        return 0;
    if (t->action & ht::transactions::kDelete) {
        CResultSet row = session->MakeResultSet(ht::trustedSql("SELECT locked_edit FROM tenanthistory WHERE id = ")
                                                + ht::sqlNumber(t->ID));
        const CRow stored = row.GetNextRow();
        if (!stored || stored(0).intVal() != 0)
            return 0;
        session->PerformQuery(ht::trustedSql("DELETE FROM tenanthistory WHERE id = ") + ht::sqlNumber(t->ID), parent,
                              1);
        return 1;
    }
    if (t->action & ht::transactions::kAdd) {
        session->PerformQuery(ht::trustedSql("INSERT INTO tenanthistory (TenantID, Code, Amount, Notes, Type, `Date`, "
                                             "invoice_owner) VALUES (")
                                  + ht::sqlNumber(t->TenantID) + ht::trustedSql(", ") + ht::sqlNumber(t->Code)
                                  + ht::trustedSql(", ") + ht::sqlNumber(t->Amount, 2) + ht::trustedSql(", ")
                                  + ht::sqlText(t->Notes) + ht::trustedSql(", ") + ht::sqlText(t->Type)
                                  + ht::trustedSql(", ") + ht::sqlDate(t->date) + ht::trustedSql(", ")
                                  + ht::sqlNumber(int(t->invoice_owner)) + ht::trustedSql(")"),
                              parent, 1);
        return 1;
    }
    return (t->action & ht::transactions::kReadBack) ? 1 : 0;
}

HT_MODULE_EXPORT int ViewTransaction(DBPERM* session, QWidget* parent, TRANSACTION* t)
{
    record("ViewTransaction", session, parent, *t);
    return g_viewAnswer;
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::test::kHtTestSetViewAnswer, HtTestSetViewAnswer);
HT_CHECK_EXPORT(ht::transactions::kExecuteTransaction, ExecuteTransaction);
HT_CHECK_EXPORT(ht::transactions::kViewTransaction, ViewTransaction);
