/*
 * Settles the tenancy of a unit: works out what happens to the last month's rent deposit, then
 * releases the unit now or through a scheduled entry. settle reads the tenant and amounts, calls
 * lastMonthCredit, adds interest if asked and binds the modules it will call before it writes. One
 * transaction scope then takes the postings or to-do items, followed by the release statements. A
 * failed step makes the commit fail, and the user is told. The cheque message and the letter wait
 * for the commit, because neither could be taken back.
 */
#include "modules/Mirolda/moves/move_out_settlement.h"

#include "controls/scheduled/future_command_runner.h"
#include "core/accounting/code.h"
#include "core/accounting/lmr_interest.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/lmr/lmr_interest_credit.h"
#include "platform/prompt_service.h"

#include <QCoreApplication>

#include <optional>
#include <vector>

namespace mirolda {

namespace {

// Transaction codes of the deposit's postings.
constexpr int kLmrInterestCode = 3;
constexpr int kLmrAppliedCode = 10;
// The system id of the "Cheque to Tenant" code.
constexpr int kTenantChequeSystemId = 100;
// The table id under which a tenant's letters are filed.
constexpr int kLetterTable = 12;

QString settlementText(const char* text) { return QCoreApplication::translate("MoveOutSettlement", text); }

// Fills the fields the deposit postings share. The code doubles as the system id, so a caller
// whose code differs from its system id, such as the tenant cheque, has to overwrite system_id
// afterwards. DepositID is left to the caller.
TRANSACTION depositPosting(int tenant, int code, double amount, const COleDateTime& date, const char* notes)
{
    TRANSACTION posting;
    posting.TenantID = tenant;
    posting.Code = code;
    posting.system_id = code;
    posting.Amount = amount;
    posting.date = date;
    posting.Notes = QString::fromLatin1(notes);
    posting.Type = QStringLiteral("None");
    posting.OccupantID = -1;
    // No tax row follows: the posting engine taxes no money moved out of the
    // deposit held, and the interest is only scheduled here.
    posting.charge_tax() = 1;
    posting.direct_debit() = 0;
    return posting;
}

}  // namespace

// Works on amounts and dates alone and writes nothing. With 1000 held, 1200 a month, credit on 1
// June and move-out on 15 June, it counts 15 of 30 days, prorates to 600 and credits 600; with 500
// held the credit is the 500.
LmrCredit lastMonthCredit(double held, double monthly, const COleDateTime& moveOut, const COleDateTime& credit)
{
    LmrCredit result;
    result.held = held;
    result.monthly = monthly;
    // Both ends count; the span is cut to whole days toward zero.
    result.days = ((moveOut - credit) + COleDateTimeSpan(1.0)).GetDays();
    // This is the length of the move-out month, even when the credit date lies in an earlier one.
    // The month goes in one lower than GetMonth gives it: June is passed as 5.
    result.daysInMonth = DaysInMonth(moveOut.GetMonth() - 1, moveOut.GetYear(), 1);
    // A span as long as the month or longer counts as one full month: 1 May to 15 June is 46 days
    // against 30, so the result is the plain monthly total.
    result.prorated = result.daysInMonth > result.days ? (double(result.days) / double(result.daysInMonth)) * monthly
                                                       : monthly;
    result.credit = (held > result.prorated && result.prorated != 0) ? result.prorated : held;
    return result;
}

bool MoveOutSettlement::settle(const MoveOutChoice& choice, int property, int unit, const QString& unitText,
                               const QString& propertyText)
{
    // Reset first, so that tenant() gives 0 and not the tenant of an earlier call when the unit
    // has none.
    m_tenant = 0;
    // The columns are read below by position, so a change to the select list has to be carried
    // into the row(n) calls. The interest start falls back from lastlmrdate to startdate, then to
    // the present moment.
    CResultSet found = m_session.MakeResultSet(
        ht::sql("SELECT TenantInfo.ID, concat(People.LastName, ', ', People.FirstName), RentIncreaseMonth, "
                "IFNULL(lastlmrdate,IFNULL(startdate,NOW())) AS lastlmrdate, LMRCredit, Apts.BuildingID, "
                "RentCharge, ParkingCharge, ExtraCharge, apts.province FROM (TenantInfo, Buildings) INNER JOIN "
                "Apts ON (Apts.TenantID = TenantInfo.ID) INNER JOIN People ON (TenantInfo.ID = "
                "People.TenantID) WHERE Apts.ID = ? And Apts.BuildingID = Buildings.ID",
                unit),
        m_parent);
    const CRow row = found.GetNextRow();
    if (!row)
        return false;
    const int tenant = row(0).intVal();
    m_tenant = tenant;
    const QString name = row(1).str();
    const int tenantProperty = row(5).intVal();

    const bool settleDeposit = choice.action != 2;
    LmrCredit credit;
    double interest = 0.0;
    if (settleDeposit) {
        credit = lastMonthCredit(row(4).doubleVal(), row(6).doubleVal() + row(7).doubleVal() + row(8).doubleVal(),
                                 choice.moveOut, choice.credit);
        if (choice.addInterest) {
            LMRINFO info;
            info.lmr_credit = credit.held;
            info.province = row(9).intVal();
            info.total_rent = 2 * credit.held;
            info.balance = 0;
            info.action = 1;
            info.interest_to = choice.credit;
            COleDateTime start;
            // Without a readable start date the interest stays 0, and the scheduled branch then
            // posts none.
            if (start.ParseDateTime(row(3).str()) && start.GetStatus() == COleDateTime::valid) {
                info.interest_from = start;
                interest = CCalculations::LMRCalculation(info).interest;
            }
        }
    }
    // A scheduled move-out whose credit comes to 0 or less, for example because no deposit is
    // held, also takes the immediate branch and gets no to-do item. The two flags are never both
    // true, and both are false for action 2.
    const bool depositNow = settleDeposit && (choice.now || credit.credit <= 0);
    const bool depositLater = settleDeposit && !depositNow;

    // Every module a step calls is bound before anything is written.
    std::optional<ht::BoundExport<ExecuteTransactionFn>> transactions;
    // The condition below has to cover every branch that calls post, since post uses this pointer
    // unchecked. The scheduled branch posts directly just for interest; its transfers are stored
    // as commands instead.
    ExecuteTransactionFn execute = nullptr;
    if (depositNow || (depositLater && interest > 0)) {
        execute = transactions
                      .emplace(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction)
                      .get();
        if (!execute)
            return false;
    }
    std::optional<ht::BoundExport<PrintNoteFn>> notes;
    PrintNoteFn printNote = nullptr;
    if (depositNow && choice.letter > 0) {
        printNote = notes.emplace(QString::fromLatin1(ht::notes::kModule), ht::notes::kPrintNote).get();
        if (!printNote)
            return false;
    }

    ht::TransactionScope scope(m_session);
    const auto post = [&](TRANSACTION posting) {
        if (execute(&m_session, m_parent, &posting) != 1)
            scope.fail();
    };
    std::vector<int> todos;
    // "Issue cheque" moving out now: the deposit goes back to the tenant as a
    // cheque, so the balance is where it was before the deposit was applied.
    const bool chequeNow = depositNow && choice.action == 1 && credit.held >= 0.005;
    if (depositNow) {
        // The immediate branch applies the whole deposit held, not the prorated credit: with 1000
        // held and 600 prorated, 1000 is posted.
        TRANSACTION applied = depositPosting(tenant, kLmrAppliedCode, credit.held, COleDateTime::GetCurrentTime(),
                                             "LMR");
        applied.action = ht::transactions::ACTION_ADD;
        applied.DepositID = 0;
        post(applied);
        if (chequeNow && scope.ok()) {
            // The posting needs the code's own id, looked up here by system id. Without one the
            // scope fails, so the deposit is not left applied with no cheque against it.
            const std::optional<PostingCode> code = findPostingCode(scope, 0, kTenantChequeSystemId);
            if (!code || code->id <= 0) {
                scope.fail();
            } else {
                TRANSACTION cheque = depositPosting(tenant, code->id, credit.held, COleDateTime::GetCurrentTime(),
                                                    "LMR cheque");
                cheque.system_id = kTenantChequeSystemId;
                cheque.action = ht::transactions::ACTION_ADD;
                cheque.DepositID = 0;
                post(cheque);
            }
        }
    } else if (depositLater) {
        // For letter 7 and tenant 42 the string starts as 4Notes,PrintNote,7,42,1; and a credit
        // then appends its transfer. For a cheque it holds the letter at most, as the to-do text
        // asks the user to write the cheque.
        QString commands;
        if (choice.letter > 0)
            commands = QStringLiteral("4Notes,PrintNote,%1,%2,1;").arg(choice.letter).arg(tenant);
        if (choice.action == 0) {
            TRANSACTION transfer = depositPosting(tenant, kLmrAppliedCode, credit.credit, choice.credit,
                                                  "LMR/SD Credit");
            transfer.DepositID = -1;
            commands += MakeTransaction(transfer);
        }
        if (interest > 0) {
            // Unlike the transfer, the interest goes to the posting engine now, marked
            // ACTION_FUTURE and dated on the credit date, for a credit and a cheque alike.
            TRANSACTION earned = depositPosting(tenant, kLmrInterestCode, interest, choice.credit,
                                                "LMR Interest Credit");
            earned.action = ht::transactions::ACTION_ADD | ht::transactions::ACTION_FUTURE;
            earned.DepositID = 0;
            earned.text2 = QStringLiteral("LMR Interest Credit for %1-%2. \r\nAmount: $%3. Notes: %4")
                               .arg(unitText, propertyText, ht::moneyText(interest), earned.Notes);
            earned.items = lmrInterestCreditLines(m_session, tenant, interest);
            post(earned);
        }
        const bool cheque = choice.action == 1;
        const QString todo = cheque ? settlementText("Write cheque for credit of $%1 to %2 of %3-%4")
                                          .arg(ht::moneyText(credit.held), name, unitText, propertyText)
                                    : settlementText("LMR transfer of $%1 to %2 of %3-%4")
                                          .arg(ht::moneyText(credit.credit), name, unitText, propertyText);
        const COleDateTime todoDate = cheque ? choice.moveOut : choice.credit;
        const auto addTodo = [&](const QString& todoCommands, const COleDateTime& date, const QString& text) {
            scope.run(ht::sql("INSERT INTO FutureItems Set `Type` = 0, `User` = '', FutureItems.`SQL` = ?, `Date`=?, "
                              "DueDate = ?, Description = ?, BuildingID = ?, AptID = ?",
                              todoCommands, ht::date(date), ht::date(date), text, property, unit));
            todos.push_back(m_session.LastInsertID());
        };
        addTodo(commands, todoDate, todo);
        // What the credit leaves of the deposit gets an item of its own. With 1000 held and 600
        // credited on 1 June, 400 is left; one day back is 31 May, so the posting is dated 1 May
        // while the item falls on 1 June. Stepping back by a day also carries January into
        // December of the year before.
        if (choice.action == 0 && credit.held > credit.credit) {
            const double rest = credit.held - credit.credit;
            const COleDateTime before = choice.credit - COleDateTimeSpan(1.0);
            TRANSACTION remainder = depositPosting(tenant, kLmrAppliedCode, rest,
                                                   COleDateTime(before.GetYear(), before.GetMonth(), 1, 0, 0, 0),
                                                   "LMR");
            remainder.DepositID = -1;
            addTodo(MakeTransaction(remainder), choice.credit,
                    settlementText("LMR transfer of $%1 to ").arg(ht::moneyText(rest)) + name
                        + settlementText(" of unit ") + unitText + settlementText(" of ") + propertyText);
        }
    }

    const ht::SqlDate moveOutDate = ht::date(choice.moveOut);
    // One list serves both ways of moving out, so a change here reaches the immediate and the
    // scheduled release. The statements use the tenant id read at the start, and so do not depend
    // on Apts.TenantID, which one of them clears.
    const ht::SqlFragment release[] = {
        ht::sql("DELETE FROM FutureItems WHERE AptID = ? AND Type = 5", unit),
        ht::sql("Update Parking Set TenantID = NULL,license='',car='',other='' WHERE TenantID = ?", tenant),
        ht::sql("Update Apts Set TenantID = NULL WHERE ID = ?", unit),
        ht::sql("Update TenantInfo Set MoveOut = ? WHERE ID = ?", moveOutDate, tenant),
        // The tenancy ends: a tenant moving back and out again keeps this end date.
        ht::sql("Update tenant_unit Set enddate = ?, active = 0 WHERE unitid=? AND tenantid= ? AND active=1",
                moveOutDate, unit, tenant),
    };
    if (choice.now) {
        for (const ht::SqlFragment& statement : release)
            scope.run(statement);
    } else {
        scope.run(ht::sql("INSERT INTO FutureItems Set Type = 2, User = '', FutureItems.SQL = ?, `Date`=?, DueDate=?, "
                          "Description = ?, BuildingID = ?, AptID = ?",
                          futureStatementCommands(release), moveOutDate, moveOutDate,
                          settlementText("Move ") + name + settlementText(" out"), tenantProperty, unit));
        const int moveOutRow = m_session.LastInsertID();
        // Without items the VALUES list would be empty and the statement invalid. Move-out row 50
        // with items 48 and 49 gives (50, 48), (50, 49).
        if (!todos.empty()) {
            std::vector<ht::SqlFragment> links;
            for (const int todo : todos)
                links.push_back(ht::sql("(?, ?)", moveOutRow, todo));
            scope.run(ht::sql("INSERT INTO futureitems_moveout (futureitems_moveout,futureitems_other) VALUES ?",
                              ht::joined(links, ", ")));
        }
        // Deleting the move-out deletes its to-do items and their links.
        const QString deleteCommand = QLatin1Char('1')
            + ht::sql("DELETE fm, f FROM futureitems_moveout fm, futureitems f WHERE fm.futureitems_moveout=? and "
                      "fm.futureitems_other=f.id",
                      moveOutRow)
                  .toString();
        // The command contains the row's own id, which is known only after the insert, so a second
        // statement has to add it.
        scope.run(ht::sql("UPDATE futureitems set deletesql=? where id=?", deleteCommand, moveOutRow));
    }
    if (!scope.commit()) {
        ht::PromptService::show(settlementText("The move-out could not be completed; nothing was changed."),
                                ht::PromptButtons::Ok, ht::PromptIcon::Warning, m_parent);
        return false;
    }
    if (chequeNow) {
        const QString told =
            settlementText("The LMR of $%1 was applied to the account of %2.").arg(ht::moneyText(credit.held), name)
            + QLatin1Char(' ')
            + settlementText("A cheque of $%1 to %2 was issued on the property's bank account; it is listed in Print "
                             "Cheques.")
                  .arg(ht::moneyText(credit.held), name);
        ht::PromptService::show(told, ht::PromptButtons::Ok, ht::PromptIcon::Information, m_parent);
    }
    // printNote is set only when the deposit is settled now and a letter was chosen. On the
    // scheduled path the letter is a command in the to-do item.
    if (printNote)
        printNote(&m_session, m_parent, choice.letter, tenant, 1, kLetterTable);
    return true;
}

}  // namespace mirolda
