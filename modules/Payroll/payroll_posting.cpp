/*
 * Turns a pay entry into balanced ledger lines and writes or removes the whole pay run in one
 * transaction. A save first works on a copy: accounts are filled in and checked and the lines
 * built before any row is locked. The stored rows are then locked and the payment written to get
 * its id, which the entry, ledger lines, split and deposit need. Later steps run only while the
 * scope is still ok, and the caller's records change only in the commit callback. A delete
 * corrects the vacation bank from the stored entry before removing that entry.
 */
#include "modules/Payroll/payroll_posting.h"

#include "core/accounting/accounting_month.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/util/rounding.h"
#include "modules/Payroll/payroll_default_accounts.h"

#include <cmath>
#include <vector>

namespace payroll {

namespace {

// Whole cents can be compared and added without floating-point drift. Percents go through it as
// well and become hundredths of a percent, so 33.33 gives 3333.
long long payCents(double amount) { return std::llround(amount * 100); }

// The direct-deposit queue's record type of a payment to a person.
constexpr int kDepositRecordType = 1;

QString payeeName(const CPayrollEntry& entry)
{
    // A pay run read back from its payment already holds the payee's whole name.
    const QString& last = entry.name;
    // Without the prefix test, saving a loaded entry would add the first name again: "Ann" with
    // "Ann Lee" would become "Ann Ann Lee".
    if (entry.first_name.isEmpty() || last.startsWith(entry.first_name))
        return last;
    return entry.first_name + QLatin1Char(' ') + last;
}

}  // namespace

std::vector<PostedLine> postedLines(const std::vector<PayLine>& lines, int cashAccount,
                                    const std::map<int, double>& split)
{
    std::vector<PostedLine> posted;
    std::vector<std::pair<int, double>> parts;
    long long hundredths = 0;
    for (const auto& [building, percent] : split) {
        // A percent that rounds to 0.00, such as 0.004, gets no lines. Skipping it here also keeps
        // it from being the last property, which may have to take the remainder.
        if (payCents(percent) == 0)
            continue;
        parts.emplace_back(building, percent);
        hundredths += payCents(percent);
    }
    // With no property to charge, the lines go out under building 0. WritePayrollEntry later moves
    // such lines to the company's own property if it has one.
    if (parts.empty()) {
        for (const PayLine& line : lines)
            posted.push_back({line, 0, 0});
        posted.push_back({{QStringLiteral("Payroll Payment"), -centSum(lines), cashAccount}, 0, kPaymentLine});
        return posted;
    }
    // The test is exact because it is made on integers: 33.33, 33.33 and 33.34 give 10000. Three
    // times 33.33 gives 9999, and then each share is rounded on its own and no property takes a
    // remainder.
    const bool whole = hundredths == 10000;
    // Indexed by property, then by line. The shares are worked out line by line, since the
    // remainder belongs to a line, but are written out property by property.
    std::vector<std::vector<long long>> shares(parts.size(), std::vector<long long>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        long long given = 0;
        for (size_t p = 0; p < parts.size(); ++p) {
            const bool last = p + 1 == parts.size();
            // Take 100.01 split 33.33, 33.33 and 33.34. The first two shares round to 33.33 each,
            // and the last takes 100.01 - 66.66 = 33.35, where its own rounding would give 33.34
            // and lose a cent.
            shares[p][i] = whole && last ? payCents(lines[i].amount) - given
                                         : payCents(cround(lines[i].amount * parts[p].second / 100, 0.01, 0));
            given += shares[p][i];
        }
    }
    for (size_t p = 0; p < parts.size(); ++p) {
        // Summing the rounded shares, not the unrounded amounts, makes the payment line cancel its
        // property's lines to the cent.
        long long sum = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            PayLine share = lines[i];
            share.amount = double(shares[p][i]) / 100;
            posted.push_back({share, parts[p].first, 0});
            sum += shares[p][i];
        }
        posted.push_back(
            {{QStringLiteral("Payroll Payment"), double(-sum) / 100, cashAccount}, parts[p].first, kPaymentLine});
    }
    return posted;
}

// Only a reference is kept, so the session must outlive this object.
PayrollPosting::PayrollPosting(DBPERM& session) : m_session(session) {}

QString PayrollPosting::duplicateChequeMessage()
{
    return QStringLiteral("A cheque from the chosen account already exists with the specified number. Please try "
                          "again.");
}

QString PayrollPosting::missingAccountMessage(const QString& line)
{
    return QStringLiteral("The %1 line has no account. Choose one for the employee, or set the company's default "
                          "payroll account. Nothing was saved.")
        .arg(line);
}

QString PayrollPosting::sentDepositChangeMessage()
{
    return QStringLiteral("The direct deposit of this pay has already been sent to the bank, so its amount can no "
                          "longer change. Nothing was saved.");
}

QString PayrollPosting::sentDepositKeptNotice()
{
    return QStringLiteral("The direct deposit of this pay had already been sent to the bank: it stays in its batch.");
}

QString PayrollPosting::failedSaveMessage()
{
    return QStringLiteral("The payroll entry could not be saved. Nothing was changed; please try again.");
}

QString PayrollPosting::failedDeleteMessage()
{
    return QStringLiteral("The payroll entry could not be deleted. Nothing was changed.");
}

PostingResult PayrollPosting::WritePayrollEntry(CPayrollEntry& entry, CPayrollEntry* snapshot,
                                                const QString& chequeNumber, int cashAccount, int& entryNumber,
                                                const std::map<int, double>* split)
{
    PostingResult result;
    // The defaults go into this copy, so the caller's entry does not pick up accounts it never
    // had, even when the save succeeds.
    CPayrollEntry posted(entry);
    PayrollDefaultAccounts::load(m_session, posted.companyid).ApplyDefaultAccounts(posted);
    const std::vector<PayLine> lines = payLines(posted);
    // Checked before the transaction opens, so a refusal has touched no row. The first line
    // without an account is the one named in the message.
    for (const PayLine& line : lines) {
        if (line.account <= 0) {
            result.status = PostingResult::Refused;
            result.message = missingAccountMessage(line.description);
            return result;
        }
    }
    if (cashAccount <= 0) {
        result.status = PostingResult::Refused;
        result.message = missingAccountMessage(QStringLiteral("Payroll Payment"));
        return result;
    }
    const std::vector<PostedLine> written = postedLines(lines, cashAccount, split ? *split : std::map<int, double>());
    // What the bank pays the employee: the payment line's amount, negative.
    const double paymentAmount = -centSum(lines);
    // A net pay of 0.00 is deposited as well (a 0.00 item); only a net below zero is not.
    const bool deposited = paymentAmount <= 0;
    const int company = posted.companyid;
    // The employee is taken from ID. The caller's employee_id is filled from it only once the save
    // has committed.
    const int employeeId = posted.ID;
    const bool newPayment = posted.payment_id <= 0;
    const bool newEntry = entryNumber <= 0;
    const COleDateTime period = ht::documentPeriod(&m_session, posted.payment_date);
    // The deposit queue is searched by the payment's number as text, the same form in which the
    // insert further down fills ref_id.
    const QString reference = QString::number(posted.payment_id);

    // Set in advance, because the returns below that leave the status at Failed rely on it. The
    // other outcomes replace or clear it.
    result.message = failedSaveMessage();
    ht::TransactionScope scope(m_session);
    // A payment or entry that cannot be locked fails the save before anything is written.
    if (!newPayment && !scope.lockStoredRow(ht::trustedSql("payments"), posted.payment_id))
        scope.fail();
    if (scope.ok() && !newEntry && !scope.lockStoredRow(ht::trustedSql("payroll_entry"), entryNumber))
        scope.fail();
    // The queued deposit follows the pay while it waits; once sent, its amount stands.
    std::vector<int> unsent;
    bool sentDiffers = false;
    if (scope.ok() && !newPayment) {
        // The lock keeps the waiting deposits from being put into a batch between this read and
        // the statements below that change or delete them.
        CResultSet deposits = scope.select(ht::sql(
            "SELECT id, batch_id, amount FROM direct_banking WHERE recordtype = ? AND ref_id = ? ORDER BY id FOR UPDATE",
            kDepositRecordType, reference));
        for (CRow row = deposits.GetNextRow(); row; row = deposits.GetNextRow()) {
            // A batch_id of 0 marks a deposit still waiting. One already in a batch blocks the
            // save only if its amount differs in whole cents, so other fields of the pay can still
            // be changed after the deposit was sent.
            if (row("batch_id").intVal() == 0)
                unsent.push_back(row("id").intVal());
            else if (payCents(row("amount").doubleVal()) != payCents(paymentAmount))
                sentDiffers = true;
        }
    }
    if (!scope.ok()) {
        scope.commit();
        return result;
    }
    // Only reads and locks have happened so far, so this commit merely ends the transaction.
    if (sentDiffers) {
        scope.commit();
        result.status = PostingResult::Refused;
        result.message = sentDepositChangeMessage();
        return result;
    }

    // The payment's columns, as the new row takes them or the stored one is changed to.
    const ht::SqlFragment payment = ht::sql(
        "companyid = ?, VendorID = 0, Name = ?, Address = ?, Memo = 'Payroll', ItemNumber = ?, "
        "`Date` = ?, BuildingID = IFNULL((SELECT buildingid FROM companies WHERE id = ?), 0), UnitID = 0, ChartID = ?, "
        "payment_type = 1, period = ?",
        company, payeeName(posted), posted.payee_address,
        chequeNumber.isEmpty() ? ht::trustedSql("NULL") : ht::sqlText(chequeNumber), ht::date(posted.payment_date),
        company, cashAccount, ht::date(period));
    const ht::SqlFragment paymentStatement = newPayment
        ? ht::sql("INSERT INTO payments SET ?", payment)
        : ht::sql("UPDATE payments SET ? WHERE ID = ?", payment, posted.payment_id);
    // The payment is written first because its id goes into the rows that follow. A cheque number
    // clash also shows up here, before the entry or the ledger is touched, and is an expected
    // outcome with its own status.
    if (!ht::TransactionScope::runMayFail(m_session, paymentStatement)) {
        // Read the error before the scope is failed and closed, since further work on the session
        // could replace it.
        const bool duplicate = m_session.LastError() == ht::kDuplicateKeyError;
        scope.fail();
        scope.commit();
        if (duplicate) {
            result.status = PostingResult::Duplicate;
            result.message = duplicateChequeMessage();
        }
        return result;
    }
    // The insert id has to be fetched before the next INSERT on this session replaces it. An id of
    // 0 or less fails the scope, or the later rows would be tied to no payment.
    const int paymentId = newPayment ? m_session.LastInsertID() : posted.payment_id;
    if (paymentId <= 0)
        scope.fail();

    const CPayrollEntry& e = posted;
    // The entry's columns, as the new row takes them or the stored one is changed to.
    const ht::SqlFragment entryValues = ht::sql(
        "company_id = ?, payment_id = ?, employee_id = ?, paymethod = ?, frequency = ?, "
        "salary = ?, salary2 = ?, salary3 = ?, salary4 = ?, reg_hours = ?, reg_rate = ?, overtime_hours = ?, "
        "overtime_rate = ?, holiday_rate = ?, current_advances = ?, prov_code = ?, fed_code = ?, cpp_ytd = ?, "
        "ei_ytd = ?, ei_exempt = ?, mbon = ?, prescribed = ?, childcare = ?, lab_fed = ?, lab_prov = ?, "
        "pay_period = ?, add_tax = ?, fed_medical = ?, alimony_garnish = ?, rrsp = ?, union_dues = ?, "
        "prov_taxes = ?, fed_taxes = ?, ei = ?, cpp = ?, tax_benefits = ?, end_date = ?, deduction1 = ?, "
        "deduction2 = ?, deduction3 = ?, deduction4 = ?, deduction5 = ?, cpp_exempt = ?, vacation_hours = ?, "
        "vacation_pay = ?, salary2_exempt = ?, salary3_exempt = ?, salary4_exempt = ?",
        company, paymentId, employeeId, e.paymethod, e.frequency, ht::money(e.salary), ht::money(e.salary2),
        ht::money(e.salary3), ht::money(e.salary4), ht::money(e.reg_hours), ht::money(e.reg_rate),
        ht::money(e.overtime_hours), ht::money(e.overtime_rate), ht::money(e.holiday_rate),
        ht::money(e.current_advances), e.prov_code, e.fed_code, ht::money(e.cpp_ytd), ht::money(e.ei_ytd),
        e.ei_exempt, ht::money(e.mbon), ht::money(e.prescribed), ht::money(e.childcare), ht::money(e.lab_fed),
        ht::money(e.lab_prov), e.pay_period, ht::money(e.add_tax), ht::money(e.fed_medical),
        ht::money(e.alimony_garnish), ht::money(e.rrsp), ht::money(e.union_dues), ht::money(e.prov_taxes),
        ht::money(e.fed_taxes), ht::money(e.ei), ht::money(e.cpp), ht::money(e.tax_benefits),
        ht::date(e.end_date, ht::NullDate::AsEmpty), ht::money(e.deduction1), ht::money(e.deduction2),
        ht::money(e.deduction3), ht::money(e.deduction4), ht::money(e.deduction5), e.cpp_exempt,
        ht::money(e.vacation_hours), ht::money(e.vacation_pay), e.salary2_exempt, e.salary3_exempt,
        e.salary4_exempt);
    int entryId = entryNumber;
    if (scope.ok()) {
        if (newEntry) {
            if (scope.run(ht::sql("INSERT INTO payroll_entry SET ?", entryValues)))
                entryId = m_session.LastInsertID();
            if (entryId <= 0)
                scope.fail();
        } else {
            // The old ledger lines are dropped because the full set is inserted anew below. The
            // record type in the condition matters: other kinds of record may use the same
            // recordid.
            scope.run(ht::sql("UPDATE payroll_entry SET ? WHERE ID = ?", entryValues, entryNumber))
                && scope.run(ht::sql("DELETE FROM expenseentry WHERE recordtype = ? AND recordid = ?",
                                     kPayrollRecordType, paymentId));
        }
    }
    // The bank gives back what the entry as loaded took and gave, and takes the entry as saved.
    if (scope.ok() && snapshot) {
        const CPayrollEntry& s = *snapshot;
        // The wages that earn vacation pay: salaries plus regular pay for hours actually worked,
        // less vacation pay. Overtime is not counted. It must stay the same sum as the one the SQL
        // below works out from the stored row.
        const double snapshotWages =
            s.salary + s.salary2 + s.salary3 + s.salary4 + s.reg_rate * (s.reg_hours - s.vacation_hours) - s.vacation_pay;
        // Runs after the entry row was written, because p supplies the new values while the
        // parameters supply the old. Say 80 regular hours at a holiday rate of 4 are resaved with
        // 8 of them as vacation: the bank changes by 0 - 8 - 3.20 + 2.88 = -8.32 hours. Saving
        // again unchanged cancels out to zero.
        scope.run(ht::sql(
            "UPDATE employees e, payroll_entry p SET e.vacation_hours = e.vacation_hours + ? - p.vacation_hours - "
            "? * ? / 100 + (p.reg_hours - p.vacation_hours) * p.holiday_rate / 100, e.vacation_pay = e.vacation_pay "
            "+ ? - p.vacation_pay - ? * ? / 100 + (p.salary + p.salary2 + p.salary3 + p.salary4 + (p.reg_hours - "
            "p.vacation_hours) * p.reg_rate - p.vacation_pay) * p.holiday_rate / 100 WHERE e.id = p.employee_id AND "
            "p.id = ?",
            ht::money(s.vacation_hours), ht::money(s.holiday_rate), ht::money(s.reg_hours - s.vacation_hours),
            ht::money(s.vacation_pay), ht::money(s.holiday_rate), ht::money(snapshotWages), entryId));
    }
    if (scope.ok()) {
        std::vector<ht::SqlFragment> rows;
        // The list cannot be empty, as postedLines yields at least a payment line, so the VALUES
        // clause below is well formed. changedby gets the database user's name with the host cut
        // off.
        for (const PostedLine& p : written)
            rows.push_back(ht::sql("(?, ?, ?, ?, ?, ?, ?, ?, ?, SUBSTRING_INDEX(SYSTEM_USER(), '@', 1), ?)",
                                   p.line.account, ht::money(p.line.amount), paymentId, kPayrollRecordType,
                                   p.recordId2, p.line.description, ht::date(posted.payment_date), company,
                                   ht::date(period), p.buildingId));
        scope.run(ht::sql("INSERT INTO expenseentry (chartid, amount, recordid, recordtype, recordid2, description, "
                          "`date`, CompanyID, period, changedby, buildingid) VALUES ?",
                          ht::joined(rows, ", ")));
    }
    if (scope.ok()) {
        // Done even when no split is given, so that a pay resaved without its split loses the old
        // rows.
        scope.run(ht::sql("DELETE FROM payroll_split WHERE payroll_id = ?", paymentId));
        if (split && !split->empty()) {
            std::vector<ht::SqlFragment> shares;
            // A property at 0 percent is stored as well, although postedLines gives it no ledger
            // lines, so it comes back when the pay run is loaded.
            for (const auto& [building, percent] : *split)
                shares.push_back(ht::sql("(?, ?, ?)", paymentId, building, ht::money(percent)));
            scope.run(ht::sql("INSERT INTO payroll_split (payroll_id, buildingid, percent) VALUES ?",
                              ht::joined(shares, ", ")));
        }
    }
    if (scope.ok() && newPayment && deposited) {
        // Selects a row only if the employee has bank details with both a name and an institution.
        // The company's own account is joined loosely: if it is missing, its fields are queued as
        // empty text and the deposit still goes in. A resaved payment does not come here; its
        // waiting deposits are adjusted below.
        const bool queued = scope.run(ht::sql(
            "INSERT INTO direct_banking (recordtype, recordid, amount, post_date, cust_institution, cust_branch, "
            "cust_account, sundry, name, ref_id, institution, branch, account, company_id) SELECT ?, employees.ID, ?, "
            "?, b.institution, b.branch, b.account, 'Payroll', b.name, ?, IFNULL(bo.institution, ''), "
            "IFNULL(bo.branch, ''), IFNULL(bo.account, ''), companies.id FROM (employees, bank_information b, "
            "companies) LEFT JOIN bank_information bo ON bo.person_type = 0 AND bo.account_id = companies.bank_ap AND "
            "bo.companyid = companies.id WHERE employees.ID = ? AND b.person_type = 3 AND b.account_id = employees.id "
            "AND companies.id = ? AND b.name != '' AND b.institution != ''",
            kDepositRecordType, ht::money(paymentAmount), ht::date(posted.payment_date), QString::number(paymentId),
            employeeId, company));
        // The count must be read straight after the insert. One row means a deposit was queued, so
        // the payment is marked Direct and printed in place of its cheque number; with no row the
        // cheque number stands.
        if (queued && m_session.GetAffectedRows() == 1)
            scope.run(ht::sql("UPDATE payments SET itemnumber = 'Direct', unique_cheque = NULL, printed = 1 WHERE id "
                              "= ?",
                              paymentId));
    }
    if (scope.ok() && !unsent.empty()) {
        for (const int id : unsent) {
            // The amount is negative when the employee is paid: a net of 850.00 is queued as
            // -850.00. If deductions exceed the pay by 10.00 it would be +10.00, so the waiting
            // deposit is removed.
            if (deposited)
                scope.run(ht::sql("UPDATE direct_banking SET amount = ?, post_date = ? WHERE id = ?",
                                  ht::money(paymentAmount), ht::date(posted.payment_date), id));
            else
                scope.run(ht::sql("DELETE FROM direct_banking WHERE id = ?", id));
        }
    }
    // The property fill-in comes after the ledger insert because it works on the stored lines. A
    // company without a property of its own leaves them at 0.
    if (scope.ok()) {
        scope.run(ht::sql("UPDATE employees SET last_payment = ? WHERE ID = ?",
                          ht::date(posted.end_date, ht::NullDate::AsEmpty), employeeId))
            // Lines without a property take the company's own.
            && scope.run(ht::sql(
                "UPDATE expenseentry e, payments p, companies c SET e.buildingid = c.buildingid, p.buildingid = "
                "c.buildingid WHERE e.recordtype = ? AND p.id = e.recordid AND p.id = ? AND c.id = p.companyid AND "
                "c.buildingid > 0 AND e.buildingid <= 0",
                kPayrollRecordType, paymentId));
    }
    // The new ids are captured by value, the caller's entry and number by reference, so the latter
    // must live until the commit below. The ids are set before the snapshot is copied, so the
    // snapshot holds them too and the next save measures the vacation bank from this one.
    scope.onCommit([&entry, snapshot, &entryNumber, paymentId, entryId, employeeId] {
        entry.payment_id = paymentId;
        entry.employee_id = employeeId;
        entryNumber = entryId;
        if (snapshot)
            snapshot->Copy(&entry);
    });
    // The commit itself can fail. The status is then still Failed, the message is the one set at
    // the start, and the caller's records are unchanged.
    if (!scope.commit())
        return result;
    result.status = PostingResult::Saved;
    result.message.clear();
    return result;
}

PostingResult PayrollPosting::remove(int paymentId)
{
    PostingResult result;
    result.message = failedDeleteMessage();
    ht::TransactionScope scope(m_session);
    // Locking the entry stops two users from both deleting it and crediting the vacation bank
    // twice.
    CResultSet stored = scope.select(ht::sql(
        "SELECT ID FROM payroll_entry WHERE payment_id = ? ORDER BY ID LIMIT 1 FOR UPDATE", paymentId));
    const CRow row = stored.GetNextRow();
    if (!row) {
        // Another user deleted the pay run meanwhile: it is gone, as asked, and
        // there is nothing to give back or archive. A read that failed is told.
        if (!scope.commit())
            return result;
        result.status = PostingResult::Saved;
        result.message.clear();
        return result;
    }
    const int entryId = row("ID").intVal();
    const QString reference = QString::number(paymentId);
    // Counted before anything is deleted, only to decide on the notice. The delete below is
    // limited to batch_id 0, so the deposits counted here stay.
    CResultSet sent = scope.select(ht::sql(
        "SELECT COUNT(*) AS sent FROM direct_banking WHERE recordtype = ? AND ref_id = ? AND batch_id != 0 FOR UPDATE",
        kDepositRecordType, reference));
    const CRow sentRow = sent.GetNextRow();
    const bool depositSent = sentRow && sentRow("sent").intVal() > 0;
    // The chain stops at the first failure, and its order matters: the bank update and both
    // archive copies read rows that the last statement deletes. With 80 regular hours, 8 of them
    // vacation, and a rate of 4, the bank gets 8 - 4 * 72 / 100 = 5.12 hours back. The final LEFT
    // JOIN lets an entry without ledger lines be deleted too.
    const bool removed = scope.ok()
        // The bank gets back exactly what saving the entry took and gave.
        && scope.run(ht::sql(
            "UPDATE employees e, payroll_entry p SET e.vacation_hours = e.vacation_hours + p.vacation_hours - "
            "p.holiday_rate * (p.reg_hours - p.vacation_hours) / 100, e.vacation_pay = e.vacation_pay + "
            "p.vacation_pay - p.holiday_rate * (p.salary + p.salary2 + p.salary3 + p.salary4 + p.reg_rate * "
            "(p.reg_hours - p.vacation_hours) - p.vacation_pay) / 100 WHERE p.ID = ? AND e.id = p.employee_id",
            entryId))
        && scope.run(ht::sql("REPLACE INTO deleted_header (id, recordtype, address, memo, itemnumber, `date`, "
                             "buildingid, unitid, companyid, name, period, changedby) SELECT p.id, ?, p.address, "
                             "p.memo, p.itemnumber, p.`date`, p.buildingid, p.unitid, p.companyid, p.name, p.period, "
                             "? FROM payments p WHERE p.id = ?",
                             kPayrollRecordType, m_session.GetUser(), paymentId))
        && scope.run(ht::sql("INSERT INTO deleted_expenseentry SELECT * FROM expenseentry WHERE recordtype = ? AND "
                             "recordid = ?",
                             kPayrollRecordType, paymentId))
        && scope.run(ht::sql("DELETE FROM direct_banking WHERE recordtype = ? AND ref_id = ? AND batch_id = 0",
                             kDepositRecordType, reference))
        && scope.run(ht::sql("DELETE payroll_entry, expenseentry, payments FROM (payroll_entry, payments) LEFT JOIN "
                             "expenseentry ON expenseentry.RecordID = payroll_entry.payment_id AND "
                             "expenseentry.recordtype = ? WHERE payroll_entry.ID = ? AND payments.id = "
                             "payroll_entry.payment_id",
                             kPayrollRecordType, entryId));
    if (!removed)
        scope.fail();
    if (!scope.commit())
        return result;
    result.status = PostingResult::Saved;
    result.message.clear();
    // Added only after the commit, since a failed delete has left everything in place and has
    // nothing to say about the deposit.
    if (depositSent)
        result.notice = sentDepositKeptNotice();
    return result;
}

}  // namespace payroll
