#include "modules/Transactions/views/rent_letters_run.h"

#include "core/accounting/transaction.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/server_version.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/property/batch.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/rounding.h"
#include "platform/ole_date_time.h"

namespace {

// The LMR deposit's decrease code, and the letter table of a tenant's letters.
constexpr int kLmrDecreaseCode = 10;
constexpr int kTenantLetterTable = 12;
constexpr int kLetterBatchType = 4;

// Below this server version the schema has no triggers that keep the LMR
// credit from the deposit's ledger rows, so the run writes it itself.
const QString kLmrTriggersSince = QStringLiteral("5");

}  // namespace

namespace transactions {

int DecreaseLetterSet::forMonth(const QString& month) const
{
    bool number = false;
    const int value = month.toInt(&number);
    if (number && value == 0)
        return january;
    if (number && (value == 1 || value == 2))
        return febMarch;
    if (number && value == 3)
        return april;
    return standard;
}

void DecreaseLetterSet::fillUnset()
{
    if (january <= 0)
        january = standard;
    if (febMarch == 0)
        febMarch = january;
    if (april <= 0)
        april = january;
}

DecreasedCharges decreasedCharges(double rent, double parking, double other, double percent, double step)
{
    DecreasedCharges result;
    result.factor = 1.0 - percent / 100.0;
    result.rent = rent * result.factor;
    result.parking = parking * result.factor;
    result.other = other * result.factor;
    if (step > 0.015) {
        const double sum = result.rent + result.parking;
        result.other = cround(result.other, 1, 1) - (sum - cround(sum, step, 1));
    }
    result.total = result.rent + result.parking + result.other;
    return result;
}

std::vector<DecreaseTenant> decreaseTenants(DBPERM& session, int property)
{
    std::vector<DecreaseTenant> tenants;
    CResultSet found = session.MakeResultSet(
        ht::sql("SELECT TenantInfo.ID, RentIncreaseMonth, People.ID AS personid, "
                "rentcharge+parkingcharge+extracharge AS charge, maximumrent,rentcharge,parkingcharge,extracharge, "
                "lmrcredit,autosetparking FROM TenantInfo, people,apts WHERE tenantinfo.ID=apts.tenantid and "
                "buildingid=? AND people.tenantid=tenantinfo.ID AND people.type='Primary' ORDER BY "
                "apts.name+0,apts.name",
                property));
    while (const CRow row = found.GetNextRow()) {
        DecreaseTenant tenant;
        tenant.tenant = row(0).intVal();
        tenant.month = row(1).str();
        tenant.occupant = row(2).intVal();
        tenant.charge = row(3).str();
        tenant.rent = row(5).doubleVal();
        tenant.parking = row(6).doubleVal();
        tenant.other = row(7).doubleVal();
        tenant.lmrText = row(8).str();
        tenant.lmr = row(8).doubleVal();
        tenant.autoParking = row(9).intVal() == 1;
        tenants.push_back(tenant);
    }
    return tenants;
}

std::optional<DecreaseTenant> previewTenant(DBPERM& session, int property)
{
    CResultSet found = session.MakeResultSet(
        ht::sql("SELECT TenantInfo.ID, RentIncreaseMonth, People.ID AS personid, "
                "rentcharge+parkingcharge+extracharge AS charge, maximumrent,rentcharge,parkingcharge,extracharge, "
                "lmrcredit FROM TenantInfo, people WHERE tenantinfo.ID IN (SELECT TenantID FROM apts WHERE "
                "buildingid=?) AND people.tenantid=tenantinfo.ID AND people.type='Primary' LIMIT 1",
                property));
    const CRow row = found.GetNextRow();
    if (!row)
        return std::nullopt;
    DecreaseTenant tenant;
    tenant.tenant = row(0).intVal();
    tenant.month = row(1).str();
    return tenant;
}

RentDecreaseRun::RentDecreaseRun(DBPERM& session, QWidget* owner, HMODULE notesModule)
    : m_session(session), m_owner(owner), m_notesModule(notesModule)
{
}

RentDecreaseRun::Outcome RentDecreaseRun::run()
{
    // Bound before anything is written: without the letters the run does not start.
    const PrintNoteFn printNote = ht::resolveExport(m_notesModule, ht::notes::kPrintNote, true);
    if (!printNote)
        return Outcome::ModuleMissing;
    std::vector<DecreaseTenant> tenants;
    {
        ht::TransactionScope scope(m_session);
        tenants = decreaseTenants(m_session, property);
        for (const DecreaseTenant& row : tenants)
            if (!scope.ok() || !applyTenant(row)) {
                scope.fail();
                break;
            }
        scope.run(ht::sql("UPDATE TenantInfo SET parkingdecreaseamount=0,rentdecreaseamount=0 WHERE ID IN (SELECT "
                          "TenantID FROM apts WHERE buildingid=?)",
                          property));
        scope.run(ht::sql("UPDATE Buildings SET decreasepercent = 0 where id=?", property));
        if (!scope.commit())
            return Outcome::Failed;
    }
    // Printed once the decrease stands, never for one rolled back.
    std::vector<int> letters;
    for (const DecreaseTenant& row : tenants) {
        if (currentTenant)
            currentTenant(row.tenant);
        if (const int letter = printLetter(row, printNote); letter > 0)
            letters.push_back(letter);
    }
    m_letters = letters;
    if (letters.empty())
        return Outcome::Done;
    ht::TransactionScope scope(m_session);
    if (!batch::CreateBatches(&m_session, letters, kLetterBatchType))
        scope.fail();
    return scope.commit() ? Outcome::Done : Outcome::LettersUnbatched;
}

int RentDecreaseRun::printLetter(const DecreaseTenant& row, PrintNoteFn printNote)
{
    // An unset letter or "None selected" makes no letter.
    const int letter = templates.forMonth(row.month);
    if (letter <= 0)
        return 0;
    CResultSet before =
        m_session.MakeResultSet(ht::sql("SELECT IFNULL(MAX(ID), 0) FROM Notes WHERE TableID = ? AND RecordID = ?",
                                        kTenantLetterTable, row.tenant));
    const CRow last = before.GetNextRow();
    const int lastBefore = last ? last(0).intVal() : 0;
    if (!printNote(&m_session, m_owner, letter, row.tenant, 1, kTenantLetterTable))
        return 0;
    // The letter this call stored, whatever else the session inserted last.
    CResultSet stored =
        m_session.MakeResultSet(ht::sql("SELECT ID FROM Notes WHERE TableID = ? AND RecordID = ? AND ID "
                                        "> ? ORDER BY ID DESC LIMIT 1",
                                        kTenantLetterTable, row.tenant, lastBefore));
    const CRow made = stored.GetNextRow();
    return made ? made(0).intVal() : 0;
}

bool RentDecreaseRun::applyTenant(const DecreaseTenant& row)
{
    // The letter prints after the commit, with what the tenant had before.
    if (keepLetterFields && templates.forMonth(row.month) > 0)
        keepLetterFields(row.tenant);
    const DecreasedCharges charges = decreasedCharges(row.rent, row.parking, row.other, percent, roundTo);
    const int tenant = row.tenant;
    double lmrCut = row.lmr - charges.total;
    if (lmrCut > -0.005 && reduceLmr) {
        TRANSACTION t;
        t.TenantID = row.tenant;
        t.Code = kLmrDecreaseCode;
        t.system_id = kLmrDecreaseCode;
        t.Amount = lmrCut;
        t.Type = QStringLiteral("None");
        t.Notes = QStringLiteral("LMR decrease on rent decrease");
        t.date = COleDateTime(COleDateTime::GetCurrentTime().GetYear(), 12, 31, 0, 0, 0);
        t.OccupantID = row.occupant;
        t.DepositID = 0;
        t.action = ht::transactions::ACTION_ADD;
        t.invoice_owner = 1;
        // Through the module's export, as any caller posts; it joins the run's transaction.
        const ht::BoundExport execute(
            QString::fromLatin1(ht::transactions::kModule), ht::transactions::kExecuteTransaction);
        if (execute.callIfBound(&m_session, m_owner, &t).value_or(0) != 1)
            return false;
        if (ht::compareVersions(m_session.GetServerVersion(), kLmrTriggersSince) < 0
            && !m_session.PerformQuery(ht::sql("UPDATE TenantInfo SET lmrcredit=lmrcredit-? WHERE ID = ?",
                                               ht::money(lmrCut), tenant),
                                       m_owner, 1))
            return false;
    } else
        lmrCut = 0;
    // The maximum rent becomes the decreased rent charge, which ends any discount between the two.
    if (!m_session.PerformQuery(ht::sql("UPDATE TenantInfo SET MaximumRent=?, RentCharge = ?, ParkingCharge=?,"
                                        "ExtraCharge=? WHERE ID = ?",
                                        ht::money(charges.rent), ht::money(charges.rent), ht::money(charges.parking),
                                        ht::money(charges.other), tenant),
                                m_owner, 1))
        return false;
    // The spots' prices move by the factor as two decimals, as they always have.
    if (row.autoParking
        && !m_session.PerformQuery(ht::sql("UPDATE parking p set price=price*? where tenantid=?",
                                           ht::decimals(charges.factor, 2), tenant),
                                   m_owner, 1))
        return false;
    const QString note = QStringLiteral("<b>Old Total Rent Amount:</b> $%1<br /><b>New Total Rent Amount:</b> "
                                        "$%2<br /><b>Old LMR:</b> $%3<br /><b>New LMR:</b> $%4")
                             .arg(row.charge, ht::moneyText(charges.total), row.lmrText,
                                  ht::moneyText(row.lmr - lmrCut));
    return m_session.PerformQuery(ht::sql("INSERT INTO Notes SET TableID = 14, RecordID = ?, Description = 'Decreased "
                                          "Rent, LMR', Note = COMPRESS(?)",
                                          tenant, note),
                                  m_owner, 1);
}

}  // namespace transactions
