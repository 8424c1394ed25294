// Stands in for the module "Transactions": records each call (function, the
// action as mode, the row id as recordId; texts: notes, payment type, cheque
// number, number of lines, date, amount, tenant, code, invoice_owner, the
// property and the record of the screen that opened it) and acts
// as the posting engine does, on the caller's session (inside the caller's
// transaction when one is open):
// - add posts a tenanthistory row whose amount is signed by the code's
//   plusminus (-1 for a code of 0), moves the tenant's balance by amount ×
//   plusminus, fills in the primary occupant when none was given, and hands
//   back the row id and the tenant's balance;
// - add with the schedule bit files a FutureItems row of Type 0 (9 for a
//   cheque, 5 for a charge change) linked to the tenant, at the
//   transaction's date, whose command is the transaction's descriptor and
//   whose description is text2, and posts nothing;
// - delete removes an unlocked row (a locked one is refused with 0);
// - read-back reads the stored row; the deferred bit does nothing.
// ViewTransaction answers as scripted; with an entry scripted, a confirmed
// edit takes the entered amount, posts it (or files it, with the schedule
// bit) unless deferred, and leaves the scripted bits in the action.

#include "core/tests/plugins/ht_test_transactions.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/tests/plugins/recorded_call.h"

#include <optional>

namespace {

std::vector<RecordedCall> g_calls;
int g_viewAnswer = 0;
struct ViewEntry {
    double amount = 0.0;
    int leaveAction = 0;
};
std::optional<ViewEntry> g_viewEntry;
int g_refusals = 0;

void record(const char* function, DBPERM* session, QWidget* parent, const TRANSACTION& t)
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
                             QString::number(t.invoice_owner),
                             QString::number(t.context_building_id()),
                             QString::number(t.context_record_id())};
    g_calls.push_back(call);
}

ht::SqlFragment codeMatch(const TRANSACTION& t)
{
    if (t.system_id > 0)
        return ht::sql("(codes.ID = ? OR codes.system_id = ?)", t.Code, t.system_id);
    return ht::sql("(codes.ID = ?)", t.Code);
}

void schedule(DBPERM* session, QWidget* parent, TRANSACTION* t)
{
    const int type = (t->action & ht::transactions::ACTION_CHARGE_CHANGE) ? 5
        : t->Type == QLatin1String("Cheque")                              ? 9
                                                                          : 0;
    session->PerformQuery(
        ht::sql("INSERT INTO FutureItems (Type, User, FutureItems.SQL, `date`, DueDate, Description, BuildingID, AptID, "
                "Recurrence) SELECT ?, '', ?, ?, ?, ?, Apts.BuildingID, Apts.ID, ? FROM (Buildings, Apts, tenantinfo) "
                "WHERE tenantinfo.ID = ? AND Apts.BuildingID = Buildings.ID AND Apts.ID = tenantinfo.AptID",
                type, MakeTransaction(*t), ht::date(t->date), ht::date(t->date), t->text2, t->text1, t->TenantID),
        parent, 1);
    session->PerformQuery(
        ht::sql("INSERT INTO bonuses_tenant (tenantid, futureitem_id) VALUES (?, LAST_INSERT_ID())", t->TenantID),
        parent, 1);
    t->ID = 0;
}

void post(DBPERM* session, QWidget* parent, TRANSACTION* t)
{
    session->PerformQuery(ht::sql("UPDATE tenantinfo, codes SET tenantinfo.Balance = tenantinfo.Balance + (? * "
                                  "codes.PlusMinus) WHERE tenantinfo.ID = ? AND ?",
                                  ht::money(t->Amount), t->TenantID, codeMatch(*t)),
                          parent, 1);
    if (t->OccupantID <= 0 || t->OccupantID > 100000) {
        CResultSet primary =
            session->MakeResultSet(ht::sql("SELECT ID FROM People WHERE TenantID = ? AND Type = 'Primary'", t->TenantID));
        if (const CRow row = primary.GetNextRow(); row && !row(0).str().isEmpty())
            t->OccupantID = row(0).intVal();
    }
    CResultSet found = session->MakeResultSet(
        ht::sql("SELECT tenantinfo.Balance, codes.PlusMinus, codes.ID FROM tenantinfo, codes WHERE tenantinfo.ID = ? AND ?",
                t->TenantID, codeMatch(*t)));
    const CRow row = found.GetNextRow();
    const double balance = row ? row(0).doubleVal() : 0.0;
    const int plusMinus = row ? row(1).intVal() : 0;
    const int code = row ? row(2).intVal() : 0;
    const ht::SqlFragment sign = ht::sqlNumber(plusMinus == 0 ? -1 : plusMinus);
    session->PerformQuery(
        ht::sql("INSERT INTO tenanthistory (TenantID, Code, Amount, Notes, Type, `Date`, DepositID, OccupantID, "
                "chequenum, invoice_owner) VALUES (?, ?, ? * ?, ?, ?, ?, ?, ?, ?, ?)",
                t->TenantID, code, sign, ht::money(t->Amount), t->Notes, t->Type, ht::date(t->date), t->DepositID,
                t->OccupantID, t->chequenum, int(t->invoice_owner)),
        parent, 1);
    t->ID = session->LastInsertID();
    t->balance = balance;
}

}  // namespace

HT_MODULE_EXPORT std::vector<RecordedCall>* HtTestRecordedCalls() { return &g_calls; }

HT_MODULE_EXPORT void HtTestSetViewAnswer(int answer)
{
    g_viewAnswer = answer;
    g_viewEntry.reset();
    g_refusals = 0;
}

HT_MODULE_EXPORT void HtTestRefuseExecutes(int count) { g_refusals = count; }

HT_MODULE_EXPORT void HtTestSetViewEntry(double amount, int leaveAction)
{
    g_viewEntry = ViewEntry{amount, leaveAction};
}

HT_MODULE_EXPORT int ExecuteTransaction(DBPERM* session, QWidget* parent, TRANSACTION* t)
{
    record("ExecuteTransaction", session, parent, *t);
    if (g_refusals > 0) {
        --g_refusals;
        return 0;
    }
    if (!session || (t->action & ht::transactions::ACTION_NONE))
        return 0;
    if (t->action & ht::transactions::ACTION_DELETE) {
        CResultSet row = session->MakeResultSet(ht::trustedSql("SELECT locked_edit FROM tenanthistory WHERE id = ")
                                                + ht::sqlNumber(t->ID));
        const CRow stored = row.GetNextRow();
        if (!stored || stored(0).intVal() != 0)
            return 0;
        session->PerformQuery(ht::trustedSql("DELETE FROM tenanthistory WHERE id = ") + ht::sqlNumber(t->ID), parent,
                              1);
        return 1;
    }
    if (t->action & ht::transactions::ACTION_ADD) {
        if (t->action & ht::transactions::ACTION_FUTURE)
            schedule(session, parent, t);
        else
            post(session, parent, t);
        return 1;
    }
    return (t->action & ht::transactions::ACTION_LOAD) ? 1 : 0;
}

HT_MODULE_EXPORT int ViewTransaction(DBPERM* session, QWidget* parent, TRANSACTION* t)
{
    record("ViewTransaction", session, parent, *t);
    if (g_viewAnswer != 0 && g_viewEntry) {
        t->Amount = g_viewEntry->amount;
        if (t->date.GetStatus() != COleDateTime::valid || t->date.m_dt == 0.0)
            t->date = COleDateTime::GetCurrentTime();
        if (session && !(t->action & ht::transactions::ACTION_NONE)) {
            if ((t->action & ht::transactions::ACTION_ADD) && (t->action & ht::transactions::ACTION_FUTURE))
                schedule(session, parent, t);
            else
                post(session, parent, t);
        }
        t->action |= g_viewEntry->leaveAction;
    }
    return g_viewAnswer;
}

HT_CHECK_EXPORT(ht::test::kHtTestRecordedCalls, HtTestRecordedCalls);
HT_CHECK_EXPORT(ht::test::kHtTestSetViewAnswer, HtTestSetViewAnswer);
HT_CHECK_EXPORT(ht::test::kHtTestSetViewEntry, HtTestSetViewEntry);
HT_CHECK_EXPORT(ht::test::kHtTestRefuseExecutes, HtTestRefuseExecutes);
HT_CHECK_EXPORT(ht::transactions::kExecuteTransaction, ExecuteTransaction);
HT_CHECK_EXPORT(ht::transactions::kViewTransaction, ViewTransaction);
