#include "modules/Mirolda/increases/increase_settings.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/value.h"
#include "core/records/sql_values.h"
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

IncreaseDialog& dialogSlot()
{
    static IncreaseDialog dialog;
    return dialog;
}

// Percents and amounts keep four places as their columns do; rounding steps two.
ht::SqlFragment amountSql(const QString& text) { return ht::sqlNumber(CNumber::parseDouble(text), 4); }
ht::SqlFragment stepSql(const QString& text) { return ht::sqlNumber(CNumber::parseDouble(text), 2); }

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
    entries.push_back(chargeEntry(row, "Rent", 0));
    entries.push_back(chargeEntry(row, "Parking", 1));
    entries.push_back(chargeEntry(row, "Other", 2));
    CResultSet charges = session.MakeResultSet(
        ht::trustedSql("SELECT ChargeList.ID as ListID, ChargeTenant.* FROM ChargeList LEFT JOIN ChargeTenant ON "
                       "ChargeTenant.ChargeID = ChargeList.ID AND TenantID = ")
        + ht::sqlNumber(tenantId) + ht::trustedSql(" ORDER BY ListID"));
    while (CRow charge = charges.GetNextRow()) {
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

void IncreaseSettings::addMoveInDefaults()
{
    for (short type : {0, 1, 2}) {
        INCREASEINFO entry = unsetEntry(type);
        entry.increase_type = type == 2 ? 1 : 2;
        entries.push_back(entry);
    }
}

ht::SqlFragment IncreaseSettings::writeData() const
{
    ht::SqlFragment sql;
    if (entries.size() >= 3) {
        struct Columns {
            ht::SqlFragment type, amount, round, how, decreaseType, decreaseAmount;
        };
        const Columns columns[] = {
            {ht::trustedSql(", RentIncreaseType = "), ht::trustedSql(", RentIncreaseAmount = "),
             ht::trustedSql(", RentIncreaseRound = "), ht::trustedSql(", RentRoundHow = "),
             ht::trustedSql(", RentDecreaseType = "), ht::trustedSql(", RentDecreaseAmount = ")},
            {ht::trustedSql(", ParkingIncreaseType = "), ht::trustedSql(", ParkingIncreaseAmount = "),
             ht::trustedSql(", ParkingIncreaseRound = "), ht::trustedSql(", ParkingRoundHow = "),
             ht::trustedSql(", ParkingDecreaseType = "), ht::trustedSql(", ParkingDecreaseAmount = ")},
            {ht::trustedSql(", OtherIncreaseType = "), ht::trustedSql(", OtherIncreaseAmount = "),
             ht::trustedSql(", OtherIncreaseRound = "), ht::trustedSql(", OtherRoundHow = "),
             ht::trustedSql(", OtherDecreaseType = "), ht::trustedSql(", OtherDecreaseAmount = ")},
        };
        for (size_t i = 0; i < 3; ++i) {
            const INCREASEINFO& entry = entries[i];
            const Columns& c = columns[i];
            sql += c.type + ht::sqlNumber(entry.increase_type);
            // The property's defaults leave the tenant's own settings as they were.
            if (entry.increase_type == 2)
                continue;
            sql += c.amount + amountSql(entry.increase_amount) + c.round + stepSql(entry.increase_round) + c.how
                   + ht::sqlNumber(entry.round_how) + c.decreaseType + ht::sqlNumber(entry.decrease_type)
                   + c.decreaseAmount + amountSql(entry.decrease_amount);
        }
    }
    sql += ht::trustedSql(", LMRIncreaseType = ") + ht::sqlNumber(lmrIncreaseType)
           + ht::trustedSql(", LMRIncreaseAmount = ") + amountSql(lmrIncreaseAmount)
           + ht::trustedSql(", LMRLetter = ") + ht::sqlNumber(lmrLetter) + ht::trustedSql(", LMRAction = ")
           + ht::sqlNumber(lmrAction);
    return sql;
}

bool IncreaseSettings::writeCharges(DBPERM& session) const
{
    bool written = true;
    for (size_t i = 3; i < entries.size(); ++i) {
        const INCREASEINFO& entry = entries[i];
        if (entry.charge_tenant_id <= 0)
            continue;
        written = session.PerformQuery(ht::trustedSql("UPDATE ChargeTenant SET IncreaseType = ")
                                           + ht::sqlNumber(entry.increase_type)
                                           + ht::trustedSql(", IncreaseAmount = ") + amountSql(entry.increase_amount)
                                           + ht::trustedSql(", IncreaseRound = ") + stepSql(entry.increase_round)
                                           + ht::trustedSql(", RoundHow = ") + ht::sqlNumber(entry.round_how)
                                           + ht::trustedSql(", DecreaseType = ") + ht::sqlNumber(entry.decrease_type)
                                           + ht::trustedSql(", DecreaseAmount = ")
                                           + amountSql(entry.decrease_amount) + ht::trustedSql(" WHERE ID = ")
                                           + ht::sqlNumber(entry.charge_tenant_id),
                                       nullptr, 1)
                  && written;
    }
    return written;
}

NewTotals IncreaseSettings::newTotals(const double (&current)[3], const CRow& property) const
{
    NewTotals totals;
    const INCREASEINFO defaults = mirolda::PropertyIncrease(property);
    for (size_t i = 0; i < 3 && i < entries.size(); ++i) {
        totals.total += mirolda::IncreasedAmount(current[i], entries[i], defaults, {false});
        totals.discounted += mirolda::IncreasedAmount(current[i], entries[i], defaults, {true});
    }
    return totals;
}
