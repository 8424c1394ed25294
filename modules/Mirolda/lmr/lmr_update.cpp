#include "modules/Mirolda/lmr/lmr_update.h"

#include "controls/documents/send_note_as_email.h"
#include "core/accounting/code.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/loaded_row.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "core/property/batch.h"
#include "core/property/unit_order.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "modules/Mirolda/increases/held_letter_fields.h"
#include "modules/Mirolda/increases/listed_units.h"
#include "modules/Mirolda/lmr/lmr_interest_credit.h"

#include <array>
#include <cmath>
#include <optional>

namespace mirolda {

namespace {

constexpr double kLmrCent = 0.005;
// The system id of the "Cheque to Tenant" code.
constexpr int kTenantChequeSystemId = 100;

// The columns of both halves of the list's union.
ht::SqlFragment lmrListColumns()
{
    return ht::trustedSql(
        "buildings.name as building, Apts.Name as unit, People.LastName, MaximumRent, ParkingCharge, ExtraCharge, "
        "Apts.ID as AptID, TenantInfo.ID, TenantInfo.LMRCredit, Balance, TenantInfo.LMRAction, People.ID AS "
        "OccupantID, if(moveout is null,lastlmrdate,moveout) as lastlmrdate,startdate,apts.province,buildings.id as "
        "buildingid,people.email");
}

LmrRow* lmrRowOfTenant(std::vector<LmrRow>& rows, int tenantId)
{
    for (LmrRow& row : rows)
        if (row.info.tenant_id == tenantId)
            return &row;
    return nullptr;
}

}  // namespace

double storedLmrCredit(const LMRINFO& info)
{
    double credit = info.lmr_credit;
    for (const LMRPAYMENT& payment : info.payments)
        credit += payment.amount;
    return credit;
}

LmrRow resolvedLmrRow(LmrRow row, const LmrDefaults& defaults)
{
    if (row.info.action == kLmrDefaults) {
        row.info.action = defaults.action;
        row.letter_id = defaults.letter_id;
        row.letter_action = defaults.letter_action;
    }
    return row;
}

QStringList lmrActionTexts()
{
    return {QStringLiteral("Increase Current LMR"), QStringLiteral("Issue credit, send letter"),
            QStringLiteral("Issue cheque, send letter"), QStringLiteral("None"),
            QStringLiteral("Issue all interest as credit")};
}

std::optional<QString> lmrLetterDescription(DBPERM& session, int letter)
{
    if (letter == 0 || letter == -1)
        return QStringLiteral("None Selected");
    CResultSet found = session.MakeResultSet(ht::sql("SELECT Description FROM Notes WHERE ID = ?", letter));
    if (const CRow row = found.GetNextRow())
        return row(0).str();
    return std::nullopt;
}

QString lmrAmountText(double amount) { return ht::moneyText(amount); }

LmrOutcome::LmrOutcome(const LmrRow& given, const LmrDefaults& defaults, const COleDateTime& chequeDate)
    : row(resolvedLmrRow(given, defaults))
{
    const LMRINFO& info = row.info;
    const int action = info.action;
    figures = CCalculations::LMRCalculation(info);
    oldCredit = storedLmrCredit(info);
    transfer = CNumber::parseDouble(info.transfer);
    // Crediting all the interest leaves the deposit where it was, less what moved to the balance.
    newCredit = action == kLmrAllCredit ? oldCredit - transfer : figures.new_lmr;
    updatesTenant = action == kLmrIncrease || action == kLmrCredit || action == kLmrCheque || action == kLmrAllCredit;
    writesNote = action == kLmrIncrease || action == kLmrCredit || action == kLmrCheque;
    nextLmrDate = info.interest_to + COleDateTimeSpan(1, 0, 0, 0);
    note = QStringLiteral("<b>Old Amount</b>: $%1<br /><b>New Amount</b>: $%2\\par}")
               .arg(ht::moneyText(oldCredit), ht::moneyText(newCredit));

    auto add = [this](LmrPosting posting) {
        if (std::abs(posting.amount) >= kLmrCent)
            postings.push_back(std::move(posting));
    };
    // Every change of the deposit is a ledger row of code 10 or 11, whose
    // amount the database adds to the stored credit: the credit then ends
    // where the letter says whether or not it is also written directly. The
    // codes' own accounts move the deposit held with it, as on every other
    // road that moves a deposit between the tenant and the landlord.
    if (action == kLmrIncrease || action == kLmrCredit || action == kLmrCheque) {
        // The change of the deposit before the transfer, which posts on its own.
        const double change = figures.new_lmr + transfer - oldCredit;
        if (std::abs(change) > kLmrCent)
            add({QStringLiteral("LMR Adjustment"), change > 0 ? 11 : 10, change > 0 ? 11 : 10, std::abs(change),
                 info.interest_to});
    }
    // The interest is credited to the balance; kept in the deposit, it is
    // charged into it at once by the adjustment, and the balance stays.
    if (updatesTenant)
        add({QStringLiteral("LMR Interest credit"), 3, 3, figures.interest, info.interest_to, true});
    // Paid out as a cheque to the tenant, with its bank and payable lines.
    if (action == kLmrCheque)
        add({QStringLiteral("LMR Interest cheque"), 0, kTenantChequeSystemId, figures.cheque_amount, chequeDate});
    // Out of the deposit into the balance.
    if (updatesTenant)
        add({QStringLiteral("Transfer from LMR"), 10, 10, transfer, info.interest_to});
}

std::optional<std::vector<LmrRow>> loadLmrRows(DBPERM& session, int property, bool movedOut, const COleDateTime& until,
                                               int letter)
{
    std::vector<LmrRow> rows;
    const ht::SqlFragment ofProperty = property > 0 ? ht::sql(" AND apts.buildingid= ? ", property) : ht::SqlFragment();
    const ht::SqlFragment permitted = listedUnitsCondition(session);
    // Tenants who moved out still holding a deposit, after those living in the units.
    const ht::SqlFragment movedOutRows = movedOut
        ? ht::sql(" UNION SELECT ? FROM (TenantInfo, People) INNER JOIN Apts ON (Apts.ID = TenantInfo.AptID "
                  "AND (apts.tenantid!= tenantinfo.id or apts.tenantid is null)) INNER JOIN buildings ON "
                  "buildings.id=apts.buildingid WHERE People.TenantID = TenantInfo.ID AND People.Type = "
                  "'Primary' AND buildings.indatabase> 0 and apts.indatabase> 0 AND lmrcredit>0 ? ?",
                  lmrListColumns(), ofProperty, permitted)
        : ht::SqlFragment();
    const ht::SqlFragment sql =
        ht::sql("SELECT ? FROM (TenantInfo, People) INNER JOIN Apts ON (Apts.TenantID = TenantInfo.ID) INNER JOIN "
                "buildings ON buildings.id=apts.buildingid WHERE People.TenantID = TenantInfo.ID AND People.Type = "
                "'Primary' AND buildings.indatabase> 0 and apts.indatabase> 0 ? ? ? ORDER BY ?, lastlmrdate asc",
                lmrListColumns(), ofProperty, permitted, movedOutRows,
                ht::unitOrder(&session, ht::UnitNameAlias::Unit));

    CResultSet result = session.MakeResultSet(sql);
    if (!result)
        return std::nullopt;
    while (const CRow found = result.GetNextRow()) {
        LmrRow row;
        LMRINFO& info = row.info;
        info.building = found("building").str();
        info.unit = found("unit").str();
        info.last_name = found("LastName").str();
        info.tenant_id = found("ID").intVal();
        info.total_rent = found("MaximumRent").doubleVal() + found("ParkingCharge").doubleVal()
            + found("ExtraCharge").doubleVal();
        info.lmr_credit = found("LMRCredit").doubleVal();
        info.balance = found("Balance").doubleVal();
        info.province = found("province").intVal();
        if (!info.last_lmr_date.ParseDateTime(found("lastlmrdate").str()))
            info.last_lmr_date.ParseDateTime(found("startdate").str());
        info.interest_from = info.last_lmr_date;
        info.interest_to = until;
        info.action = kLmrDefaults;
        info.occupant_id = found("OccupantID").intVal();
        info.unit_id = found("AptID").intVal();
        info.building_id = found("buildingid").intVal();
        info.email = found("email").str();
        row.letter_id = letter;
        rows.push_back(row);
    }

    // The charges that count towards the deposit.
    const ht::SqlFragment charges = ht::sql(
        "SELECT SUM(ChargeTenant.Amount) AS amount, Apts.TenantID FROM (Apts,TenantInfo) LEFT JOIN ChargeTenant ON "
        "ChargeTenant.TenantID = TenantInfo.ID INNER JOIN ChargeList ON ChargeTenant.ChargeID = ChargeList.ID AND "
        "InLMR = 1 AND ChargeList.ID NOT IN (10,11) WHERE Apts.TenantID = TenantInfo.ID ? ? GROUP BY tenantinfo.id",
        property > 0 ? ht::sql(" AND Apts.BuildingID = ? ", property) : ht::SqlFragment(), permitted);
    CResultSet extras = session.MakeResultSet(charges);
    if (!extras)
        return std::nullopt;
    while (const CRow found = extras.GetNextRow())
        if (LmrRow* row = lmrRowOfTenant(rows, found("TenantID").intVal()))
            row->info.total_rent += found("amount").doubleVal();

    // Movements into and out of the deposit since the last update earn interest from their own day.
    const ht::SqlFragment movements = ht::sql(
        "SELECT amount,`date`,tenantinfo.id as tenantid FROM tenanthistory, tenantinfo,apts where "
        "tenantinfo.id=tenanthistory.tenantid and date between IF(lastlmrdate is NOT null,lastlmrdate,IF(startdate "
        "IS NOT NULL, startdate,'1900-01-01')) and ? and tenantinfo.id=apts.tenantid and code IN (10,11)?",
        ht::date(until), property > 0 ? ht::sql(" and buildingid=?", property) : ht::SqlFragment());
    CResultSet moved = session.MakeResultSet(movements);
    if (!moved)
        return std::nullopt;
    while (const CRow found = moved.GetNextRow())
        if (LmrRow* row = lmrRowOfTenant(rows, found("tenantid").intVal())) {
            LMRPAYMENT payment;
            payment.date.ParseDateTime(found("date").str());
            payment.amount = found("amount").doubleVal();
            row->info.payments.push_back(payment);
            row->info.lmr_credit -= payment.amount;
        }
    return rows;
}

LmrApplier::LmrApplier(DBPERM& session, QWidget* parent)
    : chequeDate(COleDateTime::GetCurrentTime()), m_session(session), m_parent(parent),
      m_writesCredit(!session.IsHostedServiceHost(session.GetHost()))
{
}

bool LmrApplier::post(ht::TransactionScope& scope, ExecuteTransactionFn execute, const LmrPosting& posting,
                      const LMRINFO& info)
{
    TRANSACTION t;
    t.TenantID = info.tenant_id;
    t.Code = posting.code;
    // A posting without a code of its own is a payment to the engine: the
    // cheque goes under the code its system id names, or not at all.
    if (t.Code <= 0) {
        const std::optional<PostingCode> code = findPostingCode(scope, 0, posting.systemId);
        if (!code || code->id <= 0)
            return false;
        t.Code = code->id;
    }
    t.system_id = posting.systemId;
    t.Amount = posting.amount;
    t.Type = QStringLiteral("None");
    t.date = posting.date;
    t.Notes = posting.notes;
    t.action = ht::transactions::ACTION_ADD;
    t.invoice_owner = 1;
    t.DepositID = 0;
    t.OccupantID = info.occupant_id;
    if (posting.interestCredit)
        t.items = lmrInterestCreditLines(m_session, info.tenant_id, posting.amount);
    return execute(&m_session, m_parent, &t) != 0;
}

RowApplied LmrApplier::applyRow(LmrRows& rows, int at)
{
    rows.setCurrentRow(at);
    const LmrOutcome outcome(rows.at(at), defaults, chequeDate);
    const LMRINFO& info = outcome.row.info;
    if (!outcome.updatesTenant)
        return RowApplied::Done;

    // Both modules are bound before the row's transaction opens. Without the notes module the row is applied
    // without its letter; without the posting engine none of it can be.
    const ht::BoundExport printNote(QString::fromLatin1(ht::notes::kModule), ht::notes::kPrintNote);
    const ht::BoundExport execute(QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction,
                                  outcome.postings.empty() ? ht::MissingExport::Quiet : ht::MissingExport::Tell);
    if (!execute && !outcome.postings.empty())
        return RowApplied::Failed;
    // The letter prints once the update stands, with the fields it had before.
    LetterFieldsScope<LmrRows> held(&rows);
    if (printNote && outcome.row.letter_id > 0)
        held.hold();

    ht::TransactionScope scope(m_session);
    // The figures stand on the credit and the last LMR date the list read.
    ht::LoadedRow shown(ht::sql("TenantInfo WHERE ID = ?", info.tenant_id));
    shown.amount(ht::trustedSql("LMRCredit"), outcome.oldCredit)
        .day(ht::trustedSql("IFNULL(NULLIF(IF(MoveOut IS NULL, LastLMRDate, MoveOut), '0000-00-00'), StartDate)"),
             info.last_lmr_date);
    if (const ht::LoadedRow::Found found = shown.lock(scope); found != ht::LoadedRow::Unchanged) {
        scope.fail();
        return found == ht::LoadedRow::Moved ? RowApplied::Moved : RowApplied::Failed;
    }
    for (const LmrPosting& posting : outcome.postings)
        if (!post(scope, execute.get(), posting, info)) {
            scope.fail();
            return RowApplied::Failed;
        }
    // The row is locked and was as loaded: the postings brought the credit to the new amount.
    if (m_writesCredit)
        scope.run(ht::sql("UPDATE TenantInfo SET LMRCredit = ?, lastlmrdate = ? WHERE ID = ?",
                          ht::money(outcome.newCredit), ht::date(outcome.nextLmrDate), info.tenant_id));
    else
        scope.run(ht::sql("UPDATE TenantInfo SET lastlmrdate = ? WHERE ID = ?", ht::date(outcome.nextLmrDate),
                          info.tenant_id));
    if (outcome.writesNote)
        scope.run(ht::sql("INSERT INTO Notes SET TableID = 14, RecordID = ?, Description = 'Changed LMR', Note = "
                          "COMPRESS(?)",
                          info.tenant_id, outcome.note));
    if (!scope.commit())
        return RowApplied::Failed;
    if (!printNote)
        return RowApplied::Done;
    const int count = outcome.row.letter_action == 0 ? -1 : CNumber::parseInt(copies);
    const int letter = printNote(&m_session, m_parent, outcome.row.letter_id, info.tenant_id, count, 12) && count != 0
        ? m_session.LastInsertID()
        : 0;
    if (letter > 0) {
        m_letters.push_back(letter);
        if (sendAsEmail && !info.email.isEmpty())
            SendNoteAsEmail(&m_session, letter, info.email);
    }
    return RowApplied::Done;
}

bool LmrApplier::applyTicked(LmrRows& rows)
{
    const bool whole = applyTickedRows(
        rows, [&](int row) { return applyRow(rows, row); },
        {QStringLiteral("The LMR update for %1 could not be applied, so nothing of it was written. The tenants after "
                        "it were not updated either."),
         QStringLiteral("The LMR of %1 changed since the list was loaded, so their update was not applied. Load the "
                        "list again to update them.")},
        m_parent);
    if (!m_letters.empty() && batch::CreateBatches(&m_session, m_letters, 4))
        m_letters.clear();
    return whole;
}

}  // namespace mirolda
