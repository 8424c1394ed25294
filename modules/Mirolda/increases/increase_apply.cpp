/*
 * Applies the rent, parking, extra-charge and LMR increases of the ticked tenants, with a database
 * transaction of its own for each tenant. A row's stored amounts are locked and compared with the
 * loaded ones, the new charges are written, the LMR is worked out from them, and the ledger rows
 * are posted before the commit. The letter is printed only after that commit, from merge fields
 * held before the postings. Letter ids gather in a member shared by the whole run and are filed
 * together once the rows are through.
 */
#include "modules/Mirolda/increases/increase_apply.h"

#include "controls/documents/send_note_as_email.h"
#include "core/accounting/lmr_interest.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/loaded_row.h"
#include "core/db/result_set.h"
#include "core/db/server_version.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/people/notes_exports.h"
#include "core/property/batch.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "modules/Mirolda/increases/held_letter_fields.h"
#include "modules/Mirolda/lmr/lmr_interest_credit.h"

#include <cmath>

namespace mirolda {

namespace {

// A ledger row of code 11 raises the LMR credit through the schema's triggers
// from this server version on; older servers need the credit written.
const QString kTriggersSince = QStringLiteral("5.0");

// Builds the statement without running it, so the note joins whatever transaction the caller has
// open. The text is stored through COMPRESS and has to be uncompressed when read.
ht::SqlFragment changeNote(int tenantId, const QString& description, const QString& note)
{
    return ht::sql("INSERT INTO Notes SET TableID = 14, RecordID = ?, Description = ?, Note = COMPRESS(?)", tenantId,
                   description, note);
}

// The old amount goes in as text, unformatted here, so a caller that holds a number must pass it
// through moneyText first.
QString amountsNote(const QString& oldAmount, double newAmount)
{
    return QStringLiteral("<b>Old Amount:</b> $%1<br /><b>New Amount:</b> $%2")
        .arg(oldAmount, ht::moneyText(newAmount));
}

// Starts with a comma because it is spliced in behind the MaximumRent assignment. With a new
// maximum of 1000 and a decrease of 5, type 0 gives a rent of 950 and type 1 gives 995; types 2
// and 3 charge the full maximum, and other values leave RentCharge as it is.
ht::SqlFragment rentClause(short decreaseType, const QString& decrease)
{
    const ht::SqlDecimals amount = ht::decimals(CNumber::parseDouble(decrease), 4);
    switch (decreaseType) {
    case 0: return ht::sql(", RentCharge = MaximumRent*(-1*?/100+1)", amount);
    case 1: return ht::sql(", RentCharge = MaximumRent-?", amount);
    case 2: return ht::trustedSql(", RentCharge = MaximumRent");
    case 3: return ht::trustedSql(", RentCharge = MaximumRent*(1)");
    default: return {};
    }
}

ht::SqlFragment lmrCreditTo(double amount, int tenantId)
{
    return ht::sql("UPDATE TenantInfo SET LMRCredit = ? WHERE ID = ?", ht::money(amount), tenantId);
}

// Locks the tenant's row and its extra charges, and compares them with what the list loaded: the
// charges the new amounts are worked out from, the deposit and where its interest starts.
ht::LoadedRow::Found lockAsLoaded(ht::TransactionScope& scope, const ALLINFO& tenant)
{
    // The order must match the first three entries of tenant.charges, which are paired with these
    // columns by index.
    const ht::SqlFragment columns[] = {ht::trustedSql("MaximumRent"), ht::trustedSql("ParkingCharge"),
                                       ht::trustedSql("ExtraCharge")};
    ht::LoadedRow shown(ht::sql("TenantInfo WHERE ID = ?", tenant.tenant_id));
    // An empty or zero LastLMRDate falls back to StartDate, so last_lmr_date has to follow the
    // same rule or the row counts as changed.
    shown.amount(ht::trustedSql("LMRCredit"), CNumber::parseDouble(tenant.lmr_credit))
        .day(ht::trustedSql("IFNULL(NULLIF(LastLMRDate, '0000-00-00'), StartDate)"), tenant.last_lmr_date);
    for (size_t j = 0; j < 3 && j < tenant.charges.size(); ++j)
        shown.amount(columns[j], CNumber::parseDouble(tenant.charges[j].amount));
    ht::LoadedRow::Found found = shown.lock(scope);
    // Charges from the fourth on have their own ChargeTenant rows, locked one by one until the
    // first that is not as loaded. Entries with charge_id -1 are skipped; the increase does not
    // write them either.
    for (size_t j = 3; j < tenant.charges.size() && found == ht::LoadedRow::Unchanged; ++j) {
        const INCREASEINFO& line = tenant.charges[j];
        if (line.charge_id == -1)
            continue;
        found = ht::LoadedRow(ht::sql("ChargeTenant WHERE ID = ?", line.charge_tenant_id))
                    .amount(ht::trustedSql("Amount"), CNumber::parseDouble(line.amount))
                    .lock(scope);
    }
    return found;
}

}  // namespace

IncreaseApplier::IncreaseApplier(DBPERM& session, QWidget* parent, IncreaseDefaults& defaults)
    : serverVersion(session.GetServerVersion()), m_session(session), m_parent(parent), m_defaults(defaults)
{
}

// Posts one ledger row, using the code for both Code and system_id. An export that is not bound
// counts as failure just like a result of 0, so the caller can fail its transaction in both cases.
bool IncreaseApplier::post(int code, double amount, const ALLINFO& tenant, const QString& notes, bool withInterestLines)
{
    TRANSACTION t;
    t.TenantID = tenant.tenant_id;
    t.Code = code;
    t.system_id = code;
    t.Amount = amount;
    t.Type = QStringLiteral("None");
    t.date = COleDateTime::GetCurrentTime();
    t.Notes = notes;
    t.action = ht::transactions::ACTION_ADD;
    t.invoice_owner = 1;
    t.OccupantID = tenant.occupant_id;
    t.DepositID = 0;
    if (withInterestLines)
        t.items = lmrInterestCreditLines(m_session, tenant.tenant_id, amount);
    const std::optional<int> posted = ht::BoundExport(QString::fromLatin1(ht::transactions::kModule),
                                                      ht::transactions::kExecuteTransaction)
                                          .callIfBound(&m_session, m_parent, &t);
    return posted && *posted != 0;
}

// Steps that fail along the way only mark the scope as failed and let the method run on; the
// commit near the end then refuses, and nothing before it stays written.
RowApplied IncreaseApplier::applyTenant(ALLINFO& tenant, int unitId)
{
    ht::TransactionScope scope(m_session);
    const ALLINFO before = tenant;
    // The list's copy of the tenant is overwritten before the commit, so a rollback has to put the
    // loaded values back, or the screen data would differ from the database.
    scope.onRollback([&tenant, before] { tenant = before; });
    if (const ht::LoadedRow::Found found = lockAsLoaded(scope, tenant); found != ht::LoadedRow::Unchanged) {
        scope.fail();
        return found == ht::LoadedRow::Moved ? RowApplied::Moved : RowApplied::Failed;
    }

    // The work is done on a copy; the caller's tenant takes it over only when the letter fields
    // need the new LMR settings.
    ALLINFO a = tenant;
    INCREASEINFO& property = m_defaults[a.building_id];
    double oldTotal = 0;
    double newTotal = 0;
    double lmrBase = 0;
    double parkingRatio = 0;
    // The tenant's own charges, one assignment each.
    std::vector<ht::SqlFragment> setList;
    static const char* const labels[] = {"Rent", "Parking", "Other"};
    for (size_t j = 0; j < a.charges.size(); ++j) {
        const double old = CNumber::parseDouble(a.charges[j].amount);
        oldTotal += old;
        // Such a line is not increased or written, but it counts in both totals and so dampens the
        // ratio used for the roommates.
        if (a.charges[j].charge_id == -1) {
            newTotal += old;
            continue;
        }
        // The decrease is the rent charge's alone, written below as it follows the new maximum rent.
        const INCREASEINFO line = FollowedSettings(a.charges[j], property);
        const double amount = IncreasedAmount(old, line, property, {false});
        newTotal += amount;
        // The letter fields held further down are those of the list's current row, so this row has
        // to become current before then.
        if (j == 0 && m_rows)
            m_rows->setCurrentTenant(m_row);
        // Rent and parking count towards the LMR base with their new amounts. The third charge
        // does not, and later ones do only when their ChargeList row has InLMR set.
        if (j < 2)
            lmrBase += amount;

        QString label;
        bool inLmr = false;
        bool followsProperty = false;
        if (j < 3) {
            label = QString::fromLatin1(labels[j]);
        } else {
            // If the charge is not in ChargeList, the label stays empty and both flags stay false,
            // but its new amount is still written.
            CResultSet found = m_session.MakeResultSet(
                ht::sql("SELECT Name, InLMR, Increase FROM ChargeList WHERE ID = ?", line.charge_id));
            if (const CRow row = found.GetNextRow()) {
                label = row("Name").str();
                inLmr = row("InLMR").intVal() == 1;
                followsProperty = row("Increase").intVal() == 1;
            }
        }
        if (old != amount)
            m_session.PerformQuery(changeNote(a.tenant_id, QStringLiteral("Increased %1 charge").arg(label),
                                              amountsNote(ht::moneyText(old), amount)),
                                   m_parent, 1);
        if (j < 3) {
            switch (j) {
            case 0:
                setList.push_back(ht::sql("MaximumRent = ??", ht::money(amount),
                                          rentClause(line.decrease_type, line.decrease_amount)));
                break;
            case 1: setList.push_back(ht::sql("ParkingCharge = ?", ht::money(amount))); break;
            default: setList.push_back(ht::sql("ExtraCharge = ?", ht::money(amount)));
            }
        } else {
            if (inLmr)
                lmrBase += amount;
            // The line's increase settings are reset together with its amount, because the reset
            // at the end does not reach ChargeTenant.
            m_session.PerformQuery(ht::sql("UPDATE ChargeTenant SET Amount = ?, IncreaseType = ?, DecreaseType = 2, "
                                           "IncreaseAmount = 0 WHERE ID = ?",
                                           ht::money(amount), followsProperty ? 2 : 1, line.charge_tenant_id),
                                   m_parent, 1);
        }
        // Parking raised from 50 to 55 gives 1.1. An old charge of 0 has no ratio, and the 0 left
        // in place skips the update of the parking prices.
        if (j == 1 && old != 0)
            parkingRatio = amount / old;
    }
    if (!setList.empty()) {
        // The server assigns left to right: RentCharge follows the new MaximumRent.
        m_session.PerformQuery(ht::sql("UPDATE TenantInfo SET ? WHERE TenantInfo.ID = ?", ht::joined(setList, ", "),
                                       a.tenant_id),
                               m_parent, 1);
        if (parkingRatio != 0)
            m_session.PerformQuery(ht::sql("UPDATE Parking, TenantInfo SET Parking.Price = abs(Parking.Price*?) WHERE "
                                           "Parking.TenantID = TenantInfo.ID AND TenantInfo.ID = ? AND "
                                           "TenantInfo.AutoSetParking = 1",
                                           ht::decimals(parkingRatio, 6), a.tenant_id),
                                   m_parent, 1);
    }
    // Roommates' shares move with the tenant's whole total: from 1000 to 1030 the factor is 1.03,
    // and a share of 500 becomes 515. An old total of 0 would divide by zero.
    if (oldTotal != 0)
        m_session.PerformQuery(ht::sql("UPDATE People, TenantInfo SET Charge = Charge*? WHERE TenantID = TenantInfo.ID "
                                       "AND TenantInfo.Roommates = 1 AND TenantInfo.ID = ?",
                                       ht::decimals(newTotal / oldTotal, 6), a.tenant_id),
                               m_parent, 1);

    // The property's LMR settings stand in for "Building Defaults".
    if (followsPropertyLmr(a)) {
        // The tenant's types are numbered one above the property's, as 0 is taken by the defaults
        // entry: a property's 0 becomes 1 here.
        a.lmr_increase_type = property.lmr_increase_type + 1;
        a.lmr_letter = propertyLmrLetter(property);
        a.lmr_action = property.lmr_action;
    }
    a.lmr_increase_amount = ht::moneyText(property.lmr_increase_amount);
    // Has to come after the property's settings were copied in, since the type is read from them.
    const int t = lmrType(a);
    const double deposit = CNumber::parseDouble(a.lmr_credit);

    LMRINFO info;
    info.province = a.province;
    info.lmr_credit = deposit;
    info.total_rent = lmrBase;
    info.action = a.lmr_increase_type;
    info.transfer = QStringLiteral("0");
    info.balance = 0;
    info.interest_from = a.last_lmr_date;
    // Interest runs to the day before the increase: for an increase dated 1 May, to 30 April.
    info.interest_to = date - COleDateTimeSpan(1, 0, 0, 0);
    const NEWLMR r = CCalculations::LMRCalculation(info);
    // The letter's merge fields read the tenant as it is now.
    tenant = a;

    double topUp = 0;
    ht::SqlFragment lmrStatement;
    // The letter prints once the increase stands, with the fields it had before the LMR postings.
    const bool sendsLetter = r.new_lmr > lmrBase || newTotal > oldTotal || r.transfer_amount > 0;
    // Its destructor releases the held fields on every way out, so the next tenant's letter cannot
    // pick up this one's figures.
    LetterFieldsScope<IncreaseRows> held(m_rows);
    if (sendsLetter) {
        // Must precede the first posting, which already changes the balance the letter quotes.
        held.hold();
        if ((t == 1 || t == 2 || t == 3) && r.interest > 0
            && !post(3, r.interest, a, QStringLiteral("LMR Interest credit"), true))
            scope.fail();
        if (t == 2 || t == 3) {
            // Differences up to half a cent are taken as rounding and post nothing. With a deposit
            // of 1000 and a base of 1050 the top-up is 50.
            if (r.new_lmr - deposit > 0.005) {
                topUp = lmrBase - deposit;
                lmrStatement = lmrCreditTo(lmrBase, a.tenant_id);
            }
        } else if (t == 1) {
            if (r.new_lmr - deposit > 0.005) {
                topUp = r.new_lmr - deposit;
                lmrStatement = ht::sql("UPDATE TenantInfo SET LMRCredit = LMRCredit*(1+?/100) WHERE ID = ?",
                                       ht::decimals(CNumber::parseDouble(a.lmr_increase_amount), 4), a.tenant_id);
                // From here lmrBase serves as the new amount in the note: a deposit of 1000 with
                // an increase of 6 percent gives 1060.
                lmrBase = deposit * (1 + CNumber::parseDouble(a.lmr_increase_amount) / 100);
            }
        } else if (t == 4 && (a.lmr_increase_type & 8) != 0) {
            if (lmrBase - deposit > 0.005) {
                topUp = lmrBase - deposit;
                lmrStatement = lmrCreditTo(lmrBase, a.tenant_id);
            }
        }
    } else if (r.new_lmr - deposit > 0.005) {
        topUp = r.new_lmr - deposit;
        lmrStatement = lmrCreditTo(r.new_lmr, a.tenant_id);
        lmrBase = deposit * (1 + CNumber::parseDouble(a.lmr_increase_amount) / 100);
    }
    // The ledger row comes first, and a failed posting leaves the credit alone. The direct update
    // runs only on servers older than 5.0, where no trigger raises the credit.
    if (topUp > 0 && a.lmr_increase_type != 4) {
        if (!post(11, topUp, a, QString(), false))
            scope.fail();
        else if (!lmrStatement.isEmpty() && ht::compareVersions(serverVersion, kTriggersSince) < 0)
            m_session.PerformQuery(lmrStatement, m_parent, 1);
    }
    m_session.PerformQuery(changeNote(a.tenant_id, QStringLiteral("Increased LMR"), amountsNote(a.lmr_credit, lmrBase)),
                           m_parent, 1);
    // The next interest period starts on the increase date, right after the day this one ended.
    // Type 4 gets no interest credit above, so its date stays where it was.
    if (t != 4)
        m_session.PerformQuery(ht::sql("UPDATE TenantInfo SET LastLMRDate=? WHERE ID = ?", ht::date(date), a.tenant_id),
                               m_parent, 1);
    m_session.PerformQuery(ht::sql("UPDATE TenantInfo SET LastIncreaseDate=? WHERE ID = ?", ht::date(date),
                                   a.tenant_id),
                           m_parent, 1);
    // Next year's increase starts from the property's defaults again.
    m_session.PerformQuery(
        ht::sql("UPDATE TenantInfo, Apts SET RentIncreaseType = 2, RentDecreaseType = 2, ParkingIncreaseType = 2, "
                "ParkingDecreaseType = 2, OtherIncreaseType = 1, OtherIncreaseAmount = 0, OtherDecreaseType = 2, "
                "LMRIncreaseType = 0, LMRIncreaseAmount = 6, LMRLetter = 0, LMRAction = 1 WHERE TenantInfo.ID = "
                "Apts.TenantID AND Apts.ID = ?",
                unitId),
        m_parent, 1);
    // The letter waits for this point, so a tenant whose increase was rolled back never gets one.
    if (!scope.commit())
        return RowApplied::Failed;
    int letter = 0;
    if (sendsLetter) {
        const int count = a.lmr_action == 0 ? -1 : CNumber::parseInt(copies);
        const std::optional<bool> printed =
            ht::BoundExport(QString::fromLatin1(ht::notes::kModule), ht::notes::kPrintNote)
                .callIfBound(&m_session, m_parent, a.lmr_letter, a.tenant_id, count, 12);
        // Reads the id left by the printing call, so no other insert on this session may come
        // between the two.
        if (printed && *printed && count != 0)
            letter = m_session.LastInsertID();
    }
    if (letter > 0) {
        m_letters.push_back(letter);
        if (sendAsEmail && !a.email.isEmpty())
            SendNoteAsEmail(&m_session, letter, a.email);
    }
    // The increase is committed by now, so a letter that was not printed or mailed does not change
    // the result.
    return RowApplied::Done;
}

bool IncreaseApplier::applyTicked(IncreaseRows& rows)
{
    // Set for the length of the run only; applyTenant checks it for null and then works without
    // the list's letter fields.
    m_rows = &rows;
    const bool whole = applyTickedRows(
        rows,
        [&](int row) {
            // Has to be set before applyTenant, which uses it to choose the list's current row.
            m_row = row;
            return applyTenant(rows.tenant(row), rows.unitId(row));
        },
        {QStringLiteral("The increase for %1 could not be applied, so nothing of it was written."),
         QStringLiteral("The charges or the LMR of %1 changed since the list was loaded, so their increase was not "
                        "applied. Load the list again to increase them.")},
        m_parent, AfterFailure::GoOn);
    m_rows = nullptr;
    // Runs even when some rows failed, because the letters of the committed ones still need
    // filing. The value returned tells about the rows alone.
    fileLetters();
    return whole;
}

bool IncreaseApplier::fileLetters()
{
    // Having no letters counts as success, and no batch is created.
    if (m_letters.empty())
        return true;
    const bool filed = batch::CreateBatches(&m_session, m_letters, 4);
    // The ids are dropped only once filed, so that after a failure another call can try them again
    // and after a success none is filed twice.
    if (filed)
        m_letters.clear();
    return filed;
}

}  // namespace mirolda
