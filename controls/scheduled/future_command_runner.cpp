/*
 * Turns a stored command string into work. run splits the string, drops the kinds not asked for
 * and hands the rest in order to a statement, a module call, a transaction posting or the copy of
 * a recurring document. The copies share one shape: inside a retried transaction they insert the
 * header, then its lines, then the tax rows where the document has them. Failures are folded into
 * one bool while later commands still run.
 */
#include "controls/scheduled/future_command_runner.h"

#include "core/accounting/accounting_month.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"

#include <QStringList>
#include <QtDebug>

// Cuts at each ";" and takes the first character as the kind. "1A;;512" becomes "1A;;512;" and
// gives kind 1 with "A", an empty command, and kind 5 with "12".
std::vector<FutureCommand> splitFutureCommands(QString commands)
{
    std::vector<FutureCommand> result;
    // The loop sees a command only when it finds its ";", so an unended last one would be lost. An
    // empty string stays empty and gives no commands.
    if (!commands.isEmpty() && !commands.endsWith(QLatin1Char(';')))
        commands += QLatin1Char(';');
    qsizetype position = 0;
    for (qsizetype end = commands.indexOf(QLatin1Char(';'), position); end >= 0;
         end = commands.indexOf(QLatin1Char(';'), position)) {
        FutureCommand command;
        // Two marks in a row leave nothing between them, and the command keeps its null kind and
        // empty payload.
        if (end > position) {
            command.kind = commands.at(position);
            command.payload = commands.mid(position + 1, end - position - 1);
        }
        result.push_back(command);
        position = end + 1;
    }
    return result;
}

ht::SqlFragment futureCommandText(const QString& text)
{
    // Hex digits cannot contain a ";", so splitFutureCommands leaves such a literal in one piece.
    return text.contains(QLatin1Char(';')) ? ht::sqlBinary(text.toUtf8()) : ht::sqlLiteral(text);
}

QString futureStatementCommands(std::span<const ht::SqlFragment> statements)
{
    QString commands;
    // The statement goes in unchanged. A text in it that may hold a ";" must have passed through
    // futureCommandText, or the split would cut the statement there.
    for (const ht::SqlFragment& statement : statements)
        commands += QLatin1Char('1') + statement.toString() + QLatin1Char(';');
    return commands;
}

namespace {

// The id of a recurring row: a plain number above 0, else 0 (nothing runs).
int futureRecurId(const QString& payload)
{
    // "12" gives 12, while "12x", "-3" and an empty payload give 0, which the copy methods answer
    // with false.
    bool ok = false;
    const int id = payload.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// The insert of a copy's header must have made its row; otherwise the
// session's last insert id belongs to some earlier statement.
int futureInsertedId(ht::TransactionScope& scope, const QString& insert)
{
    if (!scope.run(insert))
        return 0;
    // An INSERT ... SELECT whose recurring row is gone runs without an error but inserts nothing.
    // Marking the scope as failed keeps the rest of the copy from being kept.
    if (scope.session().GetAffectedRows() != 1) {
        scope.fail();
        return 0;
    }
    return scope.session().LastInsertID();
}

// The columns a copied line carries besides those every line has: a payment's
// and a sale's their taxes, a sale's also the recurring line it came from.
enum class RecurringLineColumns { Plain, Taxes, TaxesAndSource };

// Copies the lines of recurring document `recurId` (its extraexpenseentry rows
// of `recordType`) to the new document `documentId`, dated `day` in `period`.
bool copyRecurringLines(ht::TransactionScope& scope, int recordType, int documentId, const ht::SqlDate& day,
                        const ht::SqlDate& period, int recurId, RecurringLineColumns extra)
{
    // With Plain both fragments stay empty, so the statement ends its column lists at changedby.
    // Otherwise the two must name matching columns in the same order.
    ht::SqlFragment written;
    ht::SqlFragment read;
    if (extra == RecurringLineColumns::Taxes) {
        written = ht::trustedSql(",tax_type,tax_amount");
        read = written;
    } else if (extra == RecurringLineColumns::TaxesAndSource) {
        // The source line's id is kept on the new line, because copySale later finds the tax rows
        // to copy through it.
        written = ht::trustedSql(",tax_type,tax_amount,extraexpenseentry_id");
        read = ht::trustedSql(",tax_type,tax_amount,id");
    }
    // The record type is used twice: it picks the recurring lines and is stored on the copies. The
    // values follow the order of the question marks, with the column fragments among them.
    return scope.run(ht::sql("INSERT INTO expenseentry (description,chartid,amount,recordid,recordtype,recordid2,jobid,"
                             "buildingid,unitid,`date`,companyid,cam,period,changedby?) select description,chartid,"
                             "amount,?,?,recordid2,jobid,buildingid,unitid,?,companyid,cam,?,changedby? FROM "
                             "extraexpenseentry WHERE recordid=? and recordtype=?",
                             written, documentId, recordType, day, period, read, recurId, recordType));
}

}  // namespace

// Runs the commands in their stored order. A skipped command, whether filtered out or undated,
// does not make the result false.
bool FutureCommandRunner::run(const QString& commands, const COleDateTime& itemDate, Kinds kinds)
{
    // A COleDateTime of 0.0 has a valid status, so the value is tested as well to treat a zero
    // date as no date.
    const bool dated = itemDate.GetStatus() == COleDateTime::valid && itemDate.m_dt != 0.0;
    bool all = true;
    for (const FutureCommand& command : splitFutureCommands(commands)) {
        const bool statement = command.kind == QLatin1Char('1');
        if ((kinds == Kinds::Statements && !statement) || (kinds == Kinds::AllButStatements && statement))
            continue;
        switch (command.kind.unicode()) {
        // The call stands left of "&& all" on purpose: the other way round, one failure would
        // short-circuit the commands after it.
        case '1': all = runStatement(command.payload) && all; break;
        case '2':
        case '4': all = callModule(command) && all; break;
        case '3': all = postTransaction(command.payload) && all; break;
        case '5':
            // Without a date the copy is passed over and the result stays as it was, unlike an
            // unusable id, which fails.
            if (dated)
                all = copyPayment(futureRecurId(command.payload), itemDate) && all;
            break;
        case '6':
            if (dated)
                all = copyJournalEntry(futureRecurId(command.payload), itemDate) && all;
            break;
        case '7':
            if (dated)
                all = copySale(futureRecurId(command.payload), itemDate) && all;
            break;
        // An unknown kind or an empty command is ignored and not counted as a failure.
        default: break;
        }
    }
    return all;
}

bool FutureCommandRunner::runStatement(const QString& payload)
{
    // A command of just its kind digit has nothing to do and succeeds, even without a session.
    if (payload.isEmpty())
        return true;
    return m_session && m_session->PerformQuery(payload, m_parent, 1) != 0;
}

// Splits the payload at its commas into module, function and numbers, then calls the export by the
// signature its kind stands for.
bool FutureCommandRunner::callModule(const FutureCommand& command)
{
    const bool three = command.kind == QLatin1Char('4');
    const QStringList fields = command.payload.split(QLatin1Char(','));
    // Module and function names plus two numbers for kind 2, or three for kind 4.
    const qsizetype needed = three ? 5 : 4;
    // Without all its fields nothing is called; an empty module or function name is
    // bound like any other and told as missing.
    if (fields.size() < needed) {
        qWarning().noquote() << "Scheduled command without all its fields, not called:" << command.kind + command.payload;
        return false;
    }
    // The last number runs to the end of the payload.
    const int a = CNumber::parseInt(fields[2]);
    // Kind 2 joins the fields from the fourth on again, so "M,F,1,2,3" hands "2,3" to parseInt for
    // b. Kind 4 takes b from its own field and does the same for c.
    const int b = CNumber::parseInt(three ? fields[3] : fields.mid(3).join(QLatin1Char(',')));
    const int c = three ? CNumber::parseInt(fields.mid(4).join(QLatin1Char(','))) : 0;
    // A quiet runner leaves out the message about a missing export; the command still fails.
    const ht::MissingExport missing = m_report ? ht::MissingExport::Tell : ht::MissingExport::Quiet;
    // The letter a move-out stores: PrintNote takes the table id its letters are filed under
    // besides the three numbers, and a letter it could not print or file is a failed command.
    if (three && fields[0].compare(QLatin1String(ht::notes::kModule), Qt::CaseInsensitive) == 0
        && fields[1] == QLatin1String(ht::notes::kPrintNote.name)) {
        constexpr int kTenantLetter = 12;
        // PrintNote has a signature of its own, so it must be caught before the general call
        // below, which would pass it one argument too few. An unbound export gives no value, which
        // becomes false.
        return ht::BoundExport(fields[0], ht::notes::kPrintNote, missing)
            .callIfBound(m_session, m_parent, a, b, c, kTenantLetter)
            .value_or(false);
    }
    // Functions of these types return nothing, so the result can tell only whether the call was
    // made, not how it went.
    if (three)
        return ht::BoundExport<FutureCall3Fn>(fields[0], fields[1], missing).callIfBound(m_session, m_parent, a, b, c);
    return ht::BoundExport<FutureCall2Fn>(fields[0], fields[1], missing).callIfBound(m_session, m_parent, a, b);
}

// Rebuilds the transaction from its descriptor, adjusts a few fields and has the Transactions
// module post it.
bool FutureCommandRunner::postTransaction(const QString& payload)
{
    TRANSACTION transaction = GetTransaction(payload);
    // Whatever action the descriptor carries, a scheduled posting adds a new transaction.
    transaction.action = ht::transactions::ACTION_ADD;
    transaction.description().clear();
    transaction.invoice_owner = 1;
    // Just a result of 1 counts as posted. A missing export yields no value, which does not equal
    // 1 and so is a failure too.
    return ht::BoundExport(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction,
                           m_report ? ht::MissingExport::Tell : ht::MissingExport::Quiet)
               .callIfBound(m_session, m_parent, &transaction)
        == 1;
}

// Inserts the header, its lines, the lines' tax rows and, for a direct payment, the bank row.
// Lines and taxes are found by the new payment's id, so the header has to come first.
bool FutureCommandRunner::copyPayment(int recurId, const COleDateTime& date)
{
    if (!m_session || recurId <= 0)
        return false;
    const ht::SqlDate day = ht::date(date);
    // The period is the first day of the date's month: the 17th of May is booked in the period of
    // the 1st of May.
    const ht::SqlDate period = ht::date(ht::firstOfMonth(date));
    // The body may run more than once, so it works from its arguments and the scope alone and
    // creates its ids afresh on each attempt.
    return ht::retryingConflicts(*m_session, [&](ht::TransactionScope& scope) {
        // The item number is copied only when the recurring row has no unique_cheque; otherwise it
        // stays NULL. The copy starts as neither voided nor printed.
        const int payment = futureInsertedId(
            scope,
            ht::sql("INSERT INTO payments (vendorid,address,memo,itemnumber,`date`,buildingid,unitid,chartid,companyid,"
                    "name,voided,payment_type,period,printed,unique_cheque,tax_id,changedby) select vendorid,address,"
                    "memo,IF(unique_cheque is null,itemnumber,NULL),?,buildingid,unitid,chartid,companyid,name,0,"
                    "payment_type,?,0,unique_cheque,tax_id,changedby FROM payment_recur WHERE id=?",
                    day, period, recurId));
        // Without a header the lines would have no document to belong to, so the attempt ends
        // here.
        if (payment <= 0)
            return false;
        // The taxes of the payment's own new lines, found by the payment.
        if (!copyRecurringLines(scope, 1, payment, day, period, recurId, RecurringLineColumns::Taxes)
            || !scope.run(ht::sql("INSERT INTO expenseentry_tax (id,recordid,recordtype,total_amount,tax_id,tax_amount) "
                                  "SELECT id,recordid,recordtype,amount,tax_type,tax_amount FROM expenseentry WHERE "
                                  "tax_type>0 AND recordtype=1 AND recordid=?",
                                  payment)))
            return false;
        // The payee's bank row beside the company's own, for a vendor's and for an owner's direct payment.
        if (!scope.run(ht::sql(
                "INSERT INTO direct_banking (recordtype,recordid,amount,post_date,cust_institution,cust_branch,"
                "cust_account,sundry,name,ref_id,institution,branch,account,company_id) "
                "SELECT 1, Vendors.ID, -1*(SELECT sum(amount) FROM expenseentry where recordtype=1 and recordid=? and "
                "recordid2=-1), ?, b.institution,b.branch,b.account,LEFT(companies.name,15),b.name, "
                "left(Vendors.AccountNumber,15), bo.institution,bo.branch,bo.account,p.companyid FROM (Vendors,"
                "bank_information b,companies, payments p) LEFT JOIN bank_information bo ON bo.person_type=0 AND "
                "bo.account_id=companies.bankid and bo.companyid=p.companyid WHERE Vendors.ID=p.vendorid AND "
                "b.person_type=2 AND b.account_id=vendors.id AND companies.id=p.companyid AND p.payment_type=0 and "
                "p.id=? AND p.itemnumber='Direct' "
                "UNION SELECT 2, owners.ID, -1*(SELECT sum(amount) FROM expenseentry where recordtype=1 and "
                "recordid=? and recordid2=-1), ?, b.institution,b.branch,b.account,LEFT(companies.name,15),b.name, "
                "left(owners.name, 15), bo.institution,bo.branch,bo.account,p.companyid FROM (owners,"
                "bank_information b,companies, payments p) LEFT JOIN bank_information bo ON bo.person_type=0 AND "
                "bo.account_id=companies.bankid and bo.companyid=p.companyid WHERE owners.ID=p.vendorid AND "
                "b.person_type=4 AND b.account_id=owners.id AND companies.id=p.companyid and p.id=? and "
                "p.payment_type=3 AND p.itemnumber='Direct'",
                payment, day, payment, payment, day, payment)))
            return false;
        // The bank insert may match nothing, as when the item number is not 'Direct'. That is no
        // failure, and the payment stands without a bank row.
        return true;
    });
}

// Copies the header under a new number of its company, then the lines. No tax rows are written,
// and the lines are copied without their tax columns.
bool FutureCommandRunner::copyJournalEntry(int recurId, const COleDateTime& date)
{
    if (!m_session || recurId <= 0)
        return false;
    return ht::retryingConflicts(*m_session, [&](ht::TransactionScope& scope) {
        // The number series is kept per company, so the company must be read before a number can
        // be drawn.
        CResultSet company = scope.select(ht::sql("SELECT companyid FROM generalledger_recur WHERE id=?", recurId));
        const CRow row = company ? company.GetNextRow() : CRow();
        // Reached both when the select failed and when no recurring entry has this id.
        if (!row)
            return false;
        // Drawn inside the scope, so a repeated attempt asks for a number again instead of reusing
        // the one that collided.
        const int number =
            ht::nextNumber(scope, ht::NumberSeries::Journal, ht::sql("companyid=?", row(0).longVal()));
        // Zero means that no number could be had; the entry is not written without one.
        if (number == 0)
            return false;
        const ht::SqlDate day = ht::date(date);
        const ht::SqlDate period = ht::date(ht::firstOfMonth(date));
        const int entry = futureInsertedId(
            scope, ht::sql("INSERT INTO generalledger (memo,itemnumber,`date`,buildingid,unitid,companyid,period,"
                           "changedby) select memo,?,?,buildingid,unitid,companyid,?,changedby FROM "
                           "generalledger_recur WHERE id=?",
                           QString::number(number), day, period, recurId));
        if (entry <= 0)
            return false;
        // Record type 4 marks the lines of a journal entry, beside 1 for a payment and 7 for a
        // sale.
        return copyRecurringLines(scope, 4, entry, day, period, recurId, RecurringLineColumns::Plain);
    });
}

// Works like copyJournalEntry, with a number from the sales series, but also copies the taxes of
// the lines.
bool FutureCommandRunner::copySale(int recurId, const COleDateTime& date)
{
    if (!m_session || recurId <= 0)
        return false;
    return ht::retryingConflicts(*m_session, [&](ht::TransactionScope& scope) {
        CResultSet company = scope.select(ht::sql("SELECT companyid FROM sales_recur WHERE id=?", recurId));
        const CRow row = company ? company.GetNextRow() : CRow();
        if (!row)
            return false;
        const int number = ht::nextNumber(scope, ht::NumberSeries::Sales, ht::sql("companyid=?", row(0).longVal()));
        if (number == 0)
            return false;
        const ht::SqlDate day = ht::date(date);
        const ht::SqlDate period = ht::date(ht::firstOfMonth(date));
        // The date, number and period are new; the other columns, paid among them, come from the
        // recurring sale as they are.
        const int sale = futureInsertedId(
            scope, ht::sql("INSERT INTO sales (customerid,address,`date`,buildingid,unitid,archartid,itemnumber,"
                           "shipvia,companyid,name,cust_type,paid,period,sales_type,changedby) select "
                           "customerid,address,?,buildingid,unitid,archartid,?,shipvia,companyid,name,cust_type,paid,?,"
                           "sales_type,changedby FROM sales_recur WHERE id=?",
                           day, QString::number(number), period, recurId));
        if (sale <= 0)
            return false;
        // The lines must exist before their taxes, which are matched through extraexpenseentry_id.
        // The amounts are copied from the recurring tax rows, not worked out again. The tax insert
        // names no columns, so its select has to keep the order of the table's columns.
        if (!copyRecurringLines(scope, 7, sale, day, period, recurId, RecurringLineColumns::TaxesAndSource)
            || !scope.run(ht::sql("INSERT INTO expenseentry_tax SELECT e.id, e.recordid,7,ee.total_amount,ee.tax_id,"
                                  "ee.tax_amount FROM extraexpenseentry_tax ee, expenseentry e WHERE "
                                  "ee.id=e.extraexpenseentry_id AND e.recordtype=7 and e.recordid=?",
                                  sale)))
            return false;
        return true;
    });
}
