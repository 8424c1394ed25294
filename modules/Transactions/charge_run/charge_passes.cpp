#include "modules/Transactions/charge_run/charge_passes.h"

#include "core/accounting/entry_tables.h"
#include "core/accounting/line_accounts.h"
#include "core/accounting/posting_dates.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_money.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <QDate>

using ht::sqlCents;
using ht::SqlFragment;
using ht::sqlRate;
using ht::trustedSql;

ht::SqlFragment chargeAccountCase()
{
    return trustedSql(
        "WHEN 0 THEN buildings.rentincomeid WHEN 1 THEN buildings.rentrecid WHEN 2 THEN buildings.otherincomeid "
        "WHEN 3 THEN buildings.otherrecid WHEN 4 THEN buildings.lmracctid WHEN 5 THEN buildings.lmrcreditid "
        "WHEN 6 then buildings.rentcreditid WHEN 7 THEN buildings.bankid WHEN 8 THEN buildings.prop_custom1 WHEN 9 "
        "THEN buildings.prop_custom2 "
        "WHEN 10 THEN buildings.prop_custom3 WHEN 11 THEN buildings.prop_custom4 WHEN 12 THEN buildings.prop_custom5 "
        "WHEN 13 THEN buildings.ap_id WHEN 14 THEN buildings.parkingincomeid WHEN 15 THEN buildings.prop_custom6 "
        "WHEN 16 THEN buildings.prop_custom7 WHEN 17 THEN buildings.prop_custom8 WHEN 18 THEN buildings.prop_custom9 "
        "WHEN 19 THEN buildings.prop_custom10 WHEN 20 THEN buildings.prop_custom11 WHEN 21 THEN "
        "buildings.prop_custom12 WHEN 22 THEN buildings.prop_custom13 WHEN 23 THEN buildings.prop_custom14 WHEN 24 "
        "THEN buildings.prop_custom15 WHEN 25 THEN buildings.prop_custom16 WHEN 26 THEN buildings.prop_custom17 WHEN "
        "27 THEN buildings.prop_custom18 WHEN 28 THEN buildings.prop_custom19 WHEN 29  THEN buildings.prop_custom20 "
        "WHEN 30 THEN buildings.prop_custom21 WHEN 31 THEN buildings.prop_custom22 WHEN 32 THEN "
        "buildings.prop_custom23 WHEN 33 THEN buildings.prop_custom24 WHEN 34 THEN buildings.prop_custom25 WHEN 35 "
        "THEN buildings.prop_custom26 WHEN 36 THEN buildings.prop_custom27 WHEN 37 THEN buildings.prop_custom28 WHEN "
        "39 "
        "THEN buildings.nsfid END");
}

bool linesBookable(ht::TransactionScope& scope, CHARGERUNPARAM& run, const ht::SqlFragment& lines)
{
    const std::optional<ht::MissingAccount> missing = ht::missingLineAccount(scope, lines);
    if (!scope.ok())
        return false;
    if (missing) {
        run.refusal = ht::missingAccountText(*run.db, *missing);
        scope.fail();
        return false;
    }
    return true;
}

ht::SqlFragment chargeRunProperties(const CHARGERUNPARAM& run)
{
    // No property: a list that matches none.
    return run.building_ids.empty() ? trustedSql("NULL") : ht::idList(run.building_ids);
}

std::optional<int> firstRunJournalNumber(ht::TransactionScope& scope, const ht::SqlFragment& ids)
{
    const ht::SqlFragment companies = ht::sql("companyid IN (SELECT companyid FROM buildings WHERE id IN (?))", ids);
    const int largestPlusOne = ht::nextNumber(scope, ht::NumberSeries::Journal, companies);
    if (!scope.ok())
        return std::nullopt;
    CResultSet result = scope.select(ht::sql("SELECT MAX(?) IS NULL FROM generalledger WHERE ?",
                                             ht::numberOfRow(ht::NumberSeries::Journal), companies));
    const CRow row = result ? result.GetNextRow() : CRow();
    if (!row) {
        scope.fail();
        return std::nullopt;
    }
    return row(0).longVal() != 0 ? 2 : largestPlusOne;
}

ht::SqlFragment chargeRowDate(const CHARGERUNPARAM& run)
{
    // Days 29 to 31 fall on the last day of a shorter month, never on a date that is none.
    const int lastDay = QDate(run.charge_date.GetYear(), run.charge_date.GetMonth(), 1).daysInMonth();
    return ht::sql("CONCAT(?, LEAST(GREATEST(TenantInfo.direct_withdrawal_date, 1), ?))",
                   run.charge_date.Format(QStringLiteral("%Y-%m-")), lastDay);
}

namespace {

SqlFragment chargePeriod(const CHARGERUNPARAM& run)
{
    return ht::sqlText(run.charge_date.Format(QStringLiteral("%Y-%m-01")));
}

// Tenancies of the run's properties that have started by the charge date.
SqlFragment startedIn(const CHARGERUNPARAM& run)
{
    return ht::sql("Apts.BuildingID IN (?) AND (TenantInfo.StartDate IS NULL OR TenantInfo.StartDate <= ?)",
                   chargeRunProperties(run), ht::date(run.charge_date));
}

// ... and of them, the tenancies without roommates, with their primary occupant.
SqlFragment primaryOf(const CHARGERUNPARAM& run)
{
    return ht::sql("? AND People.TenantID = TenantInfo.ID AND People.Type = 'Primary' AND TenantInfo.Roommates != 1",
                   startedIn(run));
}

SqlFragment typeCode()
{
    return trustedSql("IFNULL((SELECT ID FROM codes WHERE plusminus = 1 AND codes.ledger_id = chargelist.id), 4)");
}

void announce(const CHARGERUNPARAM& run, const char* text)
{
    if (run.status)
        run.status(QString::fromUtf8(text));
}

// Integrated accounting covers the rows of a run from its start date on; none
// when the start is not set. Every pass follows the same date as the rent: a
// discount or a charge of a month the rent's lines do not reach would move
// the receivable by what the tenant was never booked as owing.
bool linesWanted(const CHARGERUNPARAM& run) { return ht::accountingCovers(*run.db, run.charge_date); }

// The new rows of one step are staged first, each with what it was made
// from (the tenant's charge, the tax's account slot), then posted from the
// stage in its order. The stage learns each row's ledger id from the posting
// and checks it against the posted row, so the batch and the lines take
// exactly the rows this step made, never rows another client posted meanwhile.
// The notes are staged as TEXT in utf8mb4: the ledger's own column decides
// where a note ends, in characters, whatever the database's default.
bool stageRows(ht::TransactionScope& scope, DBPERM& db, const SqlFragment& select, long& staged, int& firstSeq)
{
    staged = 0;
    if (!scope.run(ht::sql(
            "CREATE TEMPORARY TABLE IF NOT EXISTS charge_run_rows (seq INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
            "th_id INT NULL, `date` DATE NULL, tenantid INT NOT NULL, code INT NOT NULL, amount DOUBLE(10,2) NOT "
            "NULL, type VARCHAR(10) NOT NULL, occupant INT NOT NULL, notes TEXT NULL, charge_id INT NULL, "
            "credit_slot INT NULL, KEY (th_id), KEY (charge_id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"))
        || !scope.run(ht::sql("DELETE FROM charge_run_rows"))
        || !scope.run(ht::sql("INSERT INTO charge_run_rows (`date`, tenantid, code, amount, type, occupant, notes, "
                              "charge_id, credit_slot) ?",
                              select)))
        return false;
    staged = static_cast<long>(db.GetAffectedRows());
    firstSeq = staged > 0 ? db.LastInsertID() : 0;
    return true;
}

// The staged rows into the ledger, each learning its ledger id.
bool postStaged(ht::TransactionScope& scope, DBPERM& db, long staged, int firstSeq)
{
    if (!scope.run(ht::sql("INSERT INTO TenantHistory (`date`, TenantID, Code, Amount, Type, ChangedBy, "
                           "OccupantID, notes) SELECT `date`, tenantid, code, amount, type, "
                           "SUBSTRING_INDEX(SYSTEM_USER(),'@',1), occupant, notes FROM charge_run_rows ORDER BY seq")))
        return false;
    const int firstId = db.LastInsertID();
    if (static_cast<long>(db.GetAffectedRows()) != staged
        || !scope.run(ht::sql("UPDATE charge_run_rows r JOIN TenantHistory t ON t.ID = ? + (r.seq - ?) AND "
                              "t.TenantID = r.tenantid AND t.Code = r.code AND t.OccupantID = r.occupant SET r.th_id "
                              "= t.ID",
                              firstId, firstSeq))
        || static_cast<long>(db.GetAffectedRows()) != staged) {
        // The stage and the ledger number their rows with the session's same
        // step; ids not handed out in one run leave it unknown which row is which.
        scope.fail();
        return false;
    }
    return true;
}

bool fileInBatch(ht::TransactionScope& scope, const CHARGERUNPARAM& run)
{
    return scope.run(
        ht::sql("REPLACE INTO batches (batch_id, recordtype, recordid) SELECT ?, 3, th_id FROM charge_run_rows",
                run.batch));
}

// The run's batch number; it stands only if the transaction commits.
bool takeBatch(ht::TransactionScope& scope, CHARGERUNPARAM& run)
{
    run.batch = ht::nextNumber(scope, ht::NumberSeries::Batches);
    scope.onRollback([&run] { run.batch = 0; });
    return run.batch != 0;
}

// One side of a step's lines: the account, and what names it to the user
// when it is missing (the account slot, or for an account of no slot `what`).
struct Side {
    SqlFragment account;
    SqlFragment slot;
    QString what;
};

// A fixed property account of slot `slot`.
Side slotColumn(const SqlFragment& column, int slot) { return {column, ht::sqlNumber(slot), QString()}; }

// How a step's rows meet their accounts.
struct Lines {
    Side debit;
    Side credit;
    SqlFragment joins;             // further joins after the row's unit, property and company, kept in order
    SqlFragment accrualCondition;  // the accrual ledger's further condition; empty for none
    bool described = false;        // the lines carry the row's notes
};

// The staged rows with their unit, property and company, for the lines of
// the companies of one basis (the accrual ones under `accrualOnly`'s further
// condition). Read from the stage alone, so that the accounts can be asked
// before the rows are posted. The joins run in the order written, each row
// finding its unit by its tenancy's index and its property by its id, whatever
// the statistics say (they lag behind units just added): started from the
// property, every row would read all of its property's units, and a large
// property's run would grow with the square of its units.
SqlFragment linesFrom(const Lines& lines, bool cashBasis, bool accrualOnly)
{
    const SqlFragment condition = accrualOnly && !cashBasis && !lines.accrualCondition.isEmpty()
        ? ht::sql(" AND ?", lines.accrualCondition)
        : SqlFragment();
    return ht::sql("STRAIGHT_JOIN apts FORCE INDEX (TenantID) ON apts.TenantID = r.tenantid STRAIGHT_JOIN buildings "
                   "FORCE INDEX (PRIMARY) ON buildings.id = apts.BuildingID STRAIGHT_JOIN companies ON companies.id = "
                   "buildings.companyid ? WHERE companies.cash_accounting = ??",
                   lines.joins, cashBasis ? 1 : 0, condition);
}

// Whether every staged row's lines would name a real account. The rows of a
// property whose two accounts are one get no accrual lines, yet the run must
// be able to book them: every row is asked. A missing account is kept in the
// run's refusal and fails the step.
bool linesHaveAccounts(ht::TransactionScope& scope, CHARGERUNPARAM& run, const Lines& lines)
{
    for (const bool cashBasis : {false, true})
        for (const Side* side : {&lines.debit, &lines.credit})
            if (!linesBookable(scope, run,
                               ht::sql("SELECT ? AS account, buildings.companyid AS company, buildings.Name AS "
                                       "property, ? AS slot, ? AS what FROM charge_run_rows r ?",
                                       side->account, side->slot, side->what, linesFrom(lines, cashBasis, false))))
                return false;
    return true;
}

// The debit line (the row's amount) and the credit line (its negation) of
// each staged row, in the ledger of its company's basis.
bool writeLines(ht::TransactionScope& scope, const CHARGERUNPARAM& run, const Lines& lines)
{
    for (const bool cashBasis : {false, true}) {
        for (const bool debit : {true, false}) {
            if (!scope.run(ht::sql(
                    "INSERT INTO ? (RecordType, RecordID, RecordID2, Amount, ChartID, buildingid, unitid, `date`, "
                    "CompanyID, period, changedby?) SELECT 10, t.ID, ?, ?, buildings.id, apts.id, t.Date, "
                    "buildings.companyid, ?, SUBSTRING_INDEX(SYSTEM_USER(),'@',1)? FROM charge_run_rows r "
                    "STRAIGHT_JOIN TenantHistory t ON t.ID = r.th_id ?",
                    ht::entryLinesTable(cashBasis), lines.described ? trustedSql(", description") : SqlFragment(),
                    debit ? trustedSql("0, t.Amount") : trustedSql("-1, t.Amount * -1"),
                    debit ? lines.debit.account : lines.credit.account, chargePeriod(run),
                    lines.described ? trustedSql(", t.notes") : SqlFragment(), linesFrom(lines, cashBasis, true))))
                return false;
        }
    }
    return true;
}

// Each tenancy's balance moves by the rows just posted for it, as the
// ledger stores them, so balance and ledger cannot part by a cent.
// `tenancies`: how many balances changed.
bool moveBalances(ht::TransactionScope& scope, DBPERM& db, int* tenancies)
{
    if (!scope.run(ht::sql("UPDATE TenantInfo JOIN (SELECT r.tenantid, SUM(t.Amount) AS amount FROM "
                           "charge_run_rows r JOIN TenantHistory t ON t.ID = r.th_id JOIN codes c ON c.ID = "
                           "t.Code AND c.PlusMinus != 0 GROUP BY r.tenantid) posted ON posted.tenantid = "
                           "TenantInfo.ID SET TenantInfo.Balance = TenantInfo.Balance + posted.amount")))
        return false;
    if (tenancies)
        *tenancies = static_cast<int>(db.GetAffectedRows());
    return true;
}

// One step of a pass: the rows `select` stages, filed under the run's batch,
// with their lines when integrated accounting covers the run, and the
// balances moved by them. The batch is the rent pass's; a pass run
// without it takes the number itself. Rows whose lines would name no real
// account are not posted: the step fails before it writes anything.
bool chargeStep(CHARGERUNPARAM& run, const SqlFragment& select, const Lines& lines, int* tenancies = nullptr)
{
    ht::TransactionScope scope(*run.db);
    long staged = 0;
    int firstSeq = 0;
    if (tenancies)
        *tenancies = 0;
    if (!stageRows(scope, *run.db, select, staged, firstSeq))
        return false;
    if (staged == 0)
        return scope.commit();
    const bool lined = linesWanted(run);
    if ((lined && !linesHaveAccounts(scope, run, lines)) || !postStaged(scope, *run.db, staged, firstSeq))
        return false;
    if (run.batch == 0 && !takeBatch(scope, run))
        return false;
    if (!fileInBatch(scope, run) || (lined && !writeLines(scope, run, lines))
        || !moveBalances(scope, *run.db, tenancies))
        return false;
    return scope.commit();
}

// The account of the slot `expression` names, with that slot.
Side slot(const SqlFragment& expression, const CHARGERUNPARAM& run)
{
    return {ht::sql("CASE ? ?", expression, run.account_case), expression, QString()};
}

// The lines of rows posted under a charge type's own code: that type's slots.
Lines byChargeType(const CHARGERUNPARAM& run)
{
    return {slot(trustedSql("cl.debit_id"), run), slot(trustedSql("cl.credit_id"), run),
            trustedSql("STRAIGHT_JOIN codes c ON c.id = r.code STRAIGHT_JOIN chargelist cl ON cl.id = c.ledger_id"),
            trustedSql("cl.debit_id != cl.credit_id")};
}

}  // namespace

int ChargeMonthlyRent(CHARGERUNPARAM* run)
{
    announce(*run, "Performing monthly charge...");
    ht::TransactionScope scope(*run->db);
    if (!takeBatch(scope, *run))
        return -1;
    // Ordinary tenancies one row each, roommates one row per share, in
    // occupant order.
    const SqlFragment rows = ht::sql(
        "SELECT u.d, u.tid, 4, u.amount, 'Charge', u.occ, u.notes, NULL, NULL FROM (SELECT 0 AS kind, ? AS d, "
        "TenantInfo.ID AS tid, rentcharge + IF(Buildings.separate_parking = 0, parkingcharge, 0) + "
        "IF(unit_style.type NOT IN (1,2) OR unit_style.type IS NULL, extracharge, 0) + IFNULL((SELECT SUM(Amount) "
        "FROM ChargeTenant INNER JOIN ChargeList ON ChargeList.ID = ChargeTenant.ChargeID AND ChargeList.separate "
        "= 0 WHERE ChargeTenant.TenantID = TenantInfo.ID), 0) AS amount, MIN(People.ID) AS occ, "
        "TenantInfo.rentcharge_note AS notes FROM (TenantInfo, People) INNER JOIN Apts ON TenantInfo.ID = "
        "Apts.TenantID LEFT JOIN unit_style ON unit_style.id = Apts.bedroom INNER JOIN Buildings ON Buildings.ID "
        "= Apts.BuildingID WHERE ? GROUP BY TenantInfo.ID HAVING amount != 0 UNION ALL SELECT 1, ?, TenantInfo.ID, "
        "People.Charge, People.ID, TenantInfo.rentcharge_note FROM (TenantInfo, People) INNER JOIN Apts ON "
        "TenantInfo.ID = Apts.TenantID WHERE ? AND People.TenantID = TenantInfo.ID AND People.Charge != 0 AND "
        "TenantInfo.Roommates = 1) u ORDER BY u.kind, u.occ",
        chargeRowDate(*run), primaryOf(*run), chargeRowDate(*run), startedIn(*run));
    // A commercial unit's rent goes to the commercial rent income, an account of no slot.
    const Lines lines{slotColumn(trustedSql("buildings.rentrecid"), 1),
                      {trustedSql("IF(us.type = 1, buildings.commercial_rent_income, buildings.rentincomeid)"),
                       trustedSql("IF(us.type = 1, NULL, 0)"), QStringLiteral("Commercial Rent")},
                      trustedSql("LEFT JOIN unit_style us ON apts.bedroom = us.id"),
                      trustedSql("buildings.rentrecid != buildings.rentincomeid"),
                      true};
    int units = 0;
    if (!chargeStep(*run, rows, lines, &units))
        return -1;
    return scope.commit() ? units : -1;
}

bool ChargeCAM(CHARGERUNPARAM* run)
{
    announce(*run, "Charging CAM...");
    const SqlFragment common = trustedSql(
        "FROM (TenantInfo, People) INNER JOIN Apts ON TenantInfo.ID = Apts.TenantID INNER JOIN Buildings ON "
        "Buildings.ID = Apts.BuildingID INNER JOIN unit_style ON unit_style.id = Apts.bedroom");
    const SqlFragment commercial =
        trustedSql("AND unit_style.type IN (1,2) AND extracharge != 0 GROUP BY TenantInfo.ID");
    // Without a CAM charge type: code 4 on the property's CAM income account.
    const SqlFragment untyped =
        ht::sql("SELECT ?, TenantInfo.ID, 4, extracharge, 'Charge', MIN(People.ID), 'CAM Charge', NULL, NULL ? LEFT "
                "JOIN chargelist cl ON cl.special_type = 3 WHERE ? AND cl.id IS NULL ?",
                chargeRowDate(*run), common, primaryOf(*run), commercial);
    const Lines untypedLines{slotColumn(trustedSql("buildings.rentrecid"), 1),
                             slotColumn(trustedSql("buildings.prop_custom5"), 12), SqlFragment(),
                             trustedSql("buildings.rentrecid != buildings.prop_custom5")};
    // With a CAM charge type posted apart: under that type's code.
    const SqlFragment typed =
        ht::sql("SELECT ?, TenantInfo.ID, ?, TenantInfo.extracharge, 'Charge', MIN(People.ID), 'CAM Charge', NULL, "
                "NULL ? INNER JOIN ChargeList ON ChargeList.separate = 1 AND ChargeList.special_type = 3 WHERE ? ?",
                chargeRowDate(*run), typeCode(), common, primaryOf(*run), commercial);
    return chargeStep(*run, untyped, untypedLines) && chargeStep(*run, typed, byChargeType(*run));
}

bool ChargePromptPaymentDiscount(CHARGERUNPARAM* run)
{
    announce(*run, "Performing monthly charge...");
    const SqlFragment base = trustedSql(
        "(rentcharge + parkingcharge + extracharge + IFNULL((SELECT SUM(Amount) FROM ChargeTenant INNER JOIN "
        "ChargeList ON ChargeList.ID = ChargeTenant.ChargeID WHERE ChargeTenant.TenantID = TenantInfo.ID AND "
        "ChargeList.include_discount = 1), 0))");
    const SqlFragment discount = sqlCents(ht::sql("-(1 - ?) * ?", sqlRate(trustedSql("discountrent")), sqlCents(base)));
    const SqlFragment rows =
        ht::sql("SELECT ?, TenantInfo.ID, 3, ?, 'None', MIN(People.ID), 'Prompt Payment Discount', NULL, NULL FROM "
                "(TenantInfo, People) INNER JOIN Apts ON TenantInfo.ID = Apts.TenantID INNER JOIN Buildings ON "
                "Buildings.ID = Apts.BuildingID WHERE ? AND discountuse = 1 AND ? > 0 GROUP BY TenantInfo.ID",
                chargeRowDate(*run), discount, primaryOf(*run), base);
    return chargeStep(*run, rows,
                      {slotColumn(trustedSql("buildings.rentrecid"), 1),
                       slotColumn(trustedSql("buildings.rentincomeid"), 0), SqlFragment(), SqlFragment()});
}

bool ChargeOtherCharges(CHARGERUNPARAM* run)
{
    announce(*run, "Performing other monthly charges...");
    const SqlFragment rows = ht::sql(
        "SELECT ?, TenantInfo.ID, ?, ChargeTenant.Amount, 'Charge', MIN(People.ID), IF(ChargeTenant.name = '', "
        "ChargeList.Name, ChargeTenant.name), ChargeTenant.ID, NULL FROM (TenantInfo, People) INNER JOIN Apts ON "
        "TenantInfo.ID = Apts.TenantID INNER JOIN Buildings ON Buildings.ID = Apts.BuildingID INNER JOIN ChargeTenant "
        "ON Apts.TenantID = ChargeTenant.TenantID INNER JOIN ChargeList ON ChargeList.ID = ChargeTenant.ChargeID "
        "AND ChargeList.separate = 1 WHERE ? AND ChargeTenant.Amount != 0 AND ChargeList.prov_tax = 0 AND "
        "(ChargeList.special_type IS NULL OR ChargeList.special_type = 0 OR ChargeList.special_type = 5) GROUP BY "
        "ChargeTenant.ID ORDER BY ChargeTenant.ID",
        chargeRowDate(*run), typeCode(), primaryOf(*run));
    // Each row on the accounts of the tenant's charge it was made from.
    return chargeStep(*run, rows,
                      {slot(trustedSql("ct.debit_id"), *run), slot(trustedSql("ct.credit_id"), *run),
                       trustedSql("STRAIGHT_JOIN chargetenant ct ON ct.ID = r.charge_id"),
                       trustedSql("ct.debit_id != ct.credit_id")});
}

bool ChargeTax(CHARGERUNPARAM* run)
{
    announce(*run, "Charging tax...");
    // One row per tax of the property's province, or per member of a tax
    // group, the charge split in proportion to the rates.
    const SqlFragment share = sqlCents(ht::sql("? * ? / ?", sqlCents(trustedSql("ChargeTenant.Amount")),
                                               sqlRate(trustedSql("IF(tt2.id IS NOT NULL, tt2.percent, tt.percent)")),
                                               sqlRate(trustedSql("ChargeTenant.tax_amount"))));
    const SqlFragment rows = ht::sql(
        "SELECT ?, TenantInfo.ID, ?, ?, 'Charge', MIN(People.ID), CONCAT(ChargeList.Name, ': ', IF(tt2.id IS NOT "
        "NULL, tt2.name, tt.name)), ChargeTenant.ID, IFNULL(tt2.chartid, tt.chartid) FROM (TenantInfo, People) INNER "
        "JOIN Apts ON TenantInfo.ID = Apts.TenantID INNER JOIN Buildings ON Buildings.ID = Apts.BuildingID INNER "
        "JOIN ChargeTenant ON Apts.TenantID = ChargeTenant.TenantID INNER JOIN ChargeList ON ChargeList.ID = "
        "ChargeTenant.ChargeID AND ChargeList.separate = 1 INNER JOIN tax_types tt ON ChargeList.prov_tax = 1 AND "
        "Buildings.province = tt.province AND tt.default_type = 1 LEFT JOIN tax_types_group ttg ON ttg.tax_id = "
        "tt.id LEFT JOIN tax_types tt2 ON ttg.tax_sub_id = tt2.id WHERE ? AND ChargeTenant.Amount != 0 GROUP BY "
        "ChargeTenant.ID, tt.id, tt2.id ORDER BY ChargeTenant.ID, tt.id, tt2.id",
        chargeRowDate(*run), typeCode(), share, primaryOf(*run));
    // Each row on its charge's debit account and its own tax's account.
    return chargeStep(*run, rows,
                      {slot(trustedSql("ct.debit_id"), *run), slot(trustedSql("r.credit_slot"), *run),
                       trustedSql("STRAIGHT_JOIN chargetenant ct ON ct.ID = r.charge_id"),
                       trustedSql("ct.debit_id != r.credit_slot")});
}

bool ChargeParking(CHARGERUNPARAM* run)
{
    announce(*run, "Charging Parking...");
    const SqlFragment common = trustedSql(
        "'Charge', MIN(People.ID), IF(parkingcharge_note = '', 'Parking Charge', parkingcharge_note), NULL, NULL "
        "FROM (TenantInfo, People) INNER JOIN Apts ON TenantInfo.ID = Apts.TenantID INNER JOIN Buildings ON "
        "Buildings.ID = Apts.BuildingID");
    const SqlFragment separate =
        trustedSql("AND Buildings.separate_parking = 1 AND parkingcharge != 0 GROUP BY TenantInfo.ID");
    const SqlFragment untyped =
        ht::sql("SELECT ?, TenantInfo.ID, 4, parkingcharge, ? LEFT JOIN chargelist cl ON cl.special_type = 2 WHERE ? "
                "AND cl.id IS NULL ?",
                chargeRowDate(*run), common, primaryOf(*run), separate);
    const Lines untypedLines{slotColumn(trustedSql("buildings.rentrecid"), 1),
                             slotColumn(trustedSql("buildings.parkingincomeid"), 14), SqlFragment(),
                             trustedSql("buildings.rentrecid != buildings.parkingincomeid")};
    const SqlFragment typed =
        ht::sql("SELECT ?, TenantInfo.ID, ?, TenantInfo.parkingcharge, ? JOIN ChargeList ON ChargeList.special_type "
                "= 2 AND ChargeList.separate = 1 WHERE ? ?",
                chargeRowDate(*run), typeCode(), common, primaryOf(*run), separate);
    return chargeStep(*run, untyped, untypedLines) && chargeStep(*run, typed, byChargeType(*run));
}
