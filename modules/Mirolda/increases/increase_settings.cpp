/*
 * Reads a tenant's increase settings into one list of entries, turns them into SQL and totals the
 * fixed charges after their increase. The position in the list decides where an entry goes: the
 * first three belong to columns of TenantInfo and are written by writeData, the later ones to rows
 * of ChargeTenant and are written by writeCharges. A caller fills the list with load or
 * addMoveInDefaults before it writes or totals. The dialog is held as a replaceable function, so
 * this code needs no knowledge of its window.
 */
#include "modules/Mirolda/increases/increase_settings.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/value.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"

namespace {

// A line the tenant has no settings for: the property's defaults, no decrease.
INCREASEINFO unsetEntry(short chargeId)
{
    INCREASEINFO entry;
    entry.charge_id = chargeId;
    entry.increase_type = 2;
    entry.increase_amount = entry.increase_round = entry.decrease_amount = QStringLiteral("0.00");
    entry.decrease_type = 2;
    return entry;
}

// The static local is created on first use, so a dialog can be set during program start whatever
// the order of initialization. It holds an empty function until then.
IncreaseDialog& dialogSlot()
{
    static IncreaseDialog dialog;
    return dialog;
}

// The prefix selects the group of columns: "Rent" reads RentIncreaseType, RentIncreaseAmount and
// so on. The charge's current amount and its charge_tenant_id are not filled, since these settings
// live in the tenant's own row.
INCREASEINFO chargeEntry(const CRow& row, const char* prefix, short type)
{
    const QString p = QString::fromLatin1(prefix);
    INCREASEINFO entry;
    entry.charge_id = type;
    entry.increase_type = short(row(p + QStringLiteral("IncreaseType")).intVal());
    entry.increase_amount = row(p + QStringLiteral("IncreaseAmount")).str();
    entry.increase_round = row(p + QStringLiteral("IncreaseRound")).str();
    entry.round_how = short(row(p + QStringLiteral("RoundHow")).intVal());
    entry.decrease_type = short(row(p + QStringLiteral("DecreaseType")).intVal());
    entry.decrease_amount = row(p + QStringLiteral("DecreaseAmount")).str();
    return entry;
}

}  // namespace

void setIncreaseDialog(IncreaseDialog dialog) { dialogSlot() = std::move(dialog); }

const IncreaseDialog& increaseDialog() { return dialogSlot(); }

void IncreaseSettings::load(const CRow& row, DBPERM& session, int tenantId)
{
    entries.clear();
    // The order is fixed: writeData, increaseColumns and newTotals find the charge by its index,
    // not by its charge_id.
    entries.push_back(chargeEntry(row, "Rent", 0));
    entries.push_back(chargeEntry(row, "Parking", 1));
    entries.push_back(chargeEntry(row, "Other", 2));
    // The tenant is tested in the join and not in a WHERE, so a listed charge the tenant does not
    // have still gives a row, with nulls in the ChargeTenant columns. ListID keeps the charge's id
    // apart from the ID of the ChargeTenant row.
    CResultSet charges = session.MakeResultSet(
        ht::sql("SELECT ChargeList.ID as ListID, ChargeTenant.* FROM ChargeList LEFT JOIN ChargeTenant ON "
                "ChargeTenant.ChargeID = ChargeList.ID AND TenantID = ? ORDER BY ListID",
                tenantId));
    while (CRow charge = charges.GetNextRow()) {
        // A charge without an amount keeps its list id and a charge_tenant_id of 0, which makes
        // writeCharges pass over it. With an amount, the whole entry is replaced by the stored
        // settings.
        INCREASEINFO entry = unsetEntry(short(charge("ListID").intVal()));
        if (!charge("Amount").isNull())
            entry = mirolda::MakeExtraLine(charge);
        else
            entry.decrease_type = 0;
        entries.push_back(entry);
    }
    lmrIncreaseType = short(row("LMRIncreaseType").intVal());
    lmrIncreaseAmount = row("LMRIncreaseAmount").str();
    lmrLetter = row("LMRLetter").intVal();
    lmrAction = row("LMRAction").intVal();
}

// Appends without clearing, so it expects an empty list: on a filled one the new entries would
// land after the fixed three and never reach TenantInfo.
void IncreaseSettings::addMoveInDefaults()
{
    for (short type : {0, 1, 2}) {
        INCREASEINFO entry = unsetEntry(type);
        // The other charge gets type 1 with the amount 0.00, so it stays unchanged until someone
        // enters an increase.
        entry.increase_type = type == 2 ? 1 : 2;
        entries.push_back(entry);
    }
}

ht::SqlDecimals increaseAmountValue(const QString& text) { return ht::decimals(CNumber::parseDouble(text), 4); }
ht::SqlDecimals increaseStepValue(const QString& text) { return ht::decimals(CNumber::parseDouble(text), 2); }

const IncreaseColumns& increaseColumns(size_t line)
{
    static const IncreaseColumns columns[] = {
        {ht::trustedSql("RentIncreaseType"), ht::trustedSql("RentIncreaseAmount"), ht::trustedSql("RentIncreaseRound"),
         ht::trustedSql("RentRoundHow"), ht::trustedSql("RentDecreaseType"), ht::trustedSql("RentDecreaseAmount")},
        {ht::trustedSql("ParkingIncreaseType"), ht::trustedSql("ParkingIncreaseAmount"),
         ht::trustedSql("ParkingIncreaseRound"), ht::trustedSql("ParkingRoundHow"),
         ht::trustedSql("ParkingDecreaseType"), ht::trustedSql("ParkingDecreaseAmount")},
        {ht::trustedSql("OtherIncreaseType"), ht::trustedSql("OtherIncreaseAmount"),
         ht::trustedSql("OtherIncreaseRound"), ht::trustedSql("OtherRoundHow"), ht::trustedSql("OtherDecreaseType"),
         ht::trustedSql("OtherDecreaseAmount")},
    };
    // An index above 2 yields the columns of the other charge instead of reading past the table.
    return columns[line < 3 ? line : 2];
}

// The result can't stand directly after SET because of its leading comma; writeIncreaseSettings
// puts "ID = ID" before it.
ht::SqlFragment IncreaseSettings::writeData(DefaultsLine defaultsLine) const
{
    // Each assignment begins with its comma: the settings follow the record's own columns.
    std::vector<ht::SqlFragment> settings;
    // With fewer than three entries only the LMR settings are written, and the charge columns keep
    // what they hold.
    if (entries.size() >= 3) {
        for (size_t i = 0; i < 3; ++i) {
            const INCREASEINFO& entry = entries[i];
            const IncreaseColumns& c = increaseColumns(i);
            // The type is written in either mode. A rent entry of type 2 under TypeOnly gives just
            // ", RentIncreaseType = 2", while EveryColumn adds the other five rent columns.
            settings.push_back(ht::sql(", ? = ?", c.type, entry.increase_type));
            // The property's defaults leave the tenant's own settings as they were.
            if (entry.increase_type == 2 && defaultsLine == DefaultsLine::TypeOnly)
                continue;
            settings.push_back(
                ht::sql(", ? = ?, ? = ?, ? = ?, ? = ?, ? = ?", c.amount, increaseAmountValue(entry.increase_amount),
                        c.round, increaseStepValue(entry.increase_round), c.how, entry.round_how, c.decreaseType,
                        entry.decrease_type, c.decreaseAmount, increaseAmountValue(entry.decrease_amount)));
        }
    }
    settings.push_back(ht::sql(", LMRIncreaseType = ?, LMRIncreaseAmount = ?, LMRLetter = ?, LMRAction = ?",
                               lmrIncreaseType, increaseAmountValue(lmrIncreaseAmount), lmrLetter, lmrAction));
    return ht::joined(settings, "");
}

bool IncreaseSettings::writeCharges(DBPERM& session, QWidget* owner) const
{
    bool written = true;
    for (size_t i = 3; i < entries.size(); ++i) {
        const INCREASEINFO& entry = entries[i];
        if (entry.charge_tenant_id <= 0)
            continue;
        // The query stands before "&& written" so that it runs even after an earlier one failed;
        // the other way round, the first failure would skip the remaining charges.
        written = session.PerformQuery(ht::sql("UPDATE ChargeTenant SET IncreaseType = ?, IncreaseAmount = ?, "
                                               "IncreaseRound = ?, RoundHow = ?, DecreaseType = ?, DecreaseAmount = ? "
                                               "WHERE ID = ?",
                                               entry.increase_type, increaseAmountValue(entry.increase_amount),
                                               increaseStepValue(entry.increase_round), entry.round_how,
                                               entry.decrease_type, increaseAmountValue(entry.decrease_amount),
                                               entry.charge_tenant_id),
                                       owner, 1)
            && written;
    }
    return written;
}

NewTotals IncreaseSettings::newTotals(const double (&current)[3], const CRow& property) const
{
    NewTotals totals;
    const INCREASEINFO defaults = mirolda::PropertyIncrease(property);
    for (size_t i = 0; i < 3 && i < entries.size(); ++i) {
        // The two calls differ only in whether the decrease is taken. No kept share is passed, so
        // an entry of decrease type 3 adds the same amount to both totals.
        totals.total += mirolda::IncreasedAmount(current[i], entries[i], defaults, {false});
        totals.discounted += mirolda::IncreasedAmount(current[i], entries[i], defaults, {true});
    }
    return totals;
}
