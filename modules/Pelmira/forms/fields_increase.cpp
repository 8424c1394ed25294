/*
 * Works out the totals before and after an increase by putting each amount through one raising
 * call with its own rule. Rent, parking and other come from the tenancy row; the marked charges
 * are then read from the database and added to both totals. The tenancy row goes along with each
 * rule because it holds the property's default.
 */
#include "modules/Pelmira/forms/fields_increase.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/util/rounding.h"

namespace pelmira {

namespace {

struct IncreaseRule {
    int type = 0;  // 0 percent, 2 the property's default, else an amount
    double amount = 0;
    double step = 0;
    int roundHow = 0;
};

// Never a decrease here (type 1, amount 0).
double raised(double base, const IncreaseRule& rule, const CRow& tenancy)
{
    // The rule's own amount, step and rounding are ignored here; the default is applied as a
    // percentage, type 0.
    if (rule.type == 2)
        return GetAmount(base, 0, tenancy("IncreasePercent").doubleVal(), tenancy("IncreaseRound").doubleVal(),
                         tenancy("IncreaseRoundHow").intVal(), 1, 0);
    return GetAmount(base, static_cast<short>(rule.type), rule.amount, rule.step, rule.roundHow, 1, 0);
}

// Builds the column names from the kind: "Rent" reads RentIncreaseType, RentIncreaseAmount and
// RentIncreaseRound. The rounding column breaks that pattern (RentRoundHow), so its name is passed
// whole.
IncreaseRule tenancyRule(const CRow& tenancy, const QString& kind, const QString& roundHow)
{
    return {tenancy(kind + QLatin1String("IncreaseType")).intVal(),
            tenancy(kind + QLatin1String("IncreaseAmount")).doubleVal(),
            tenancy(kind + QLatin1String("IncreaseRound")).doubleVal(), tenancy(roundHow).intVal()};
}

}  // namespace

RentIncrease rentIncrease(DBPERM* session, QWidget* parent, const CRow& tenancy)
{
    const double rent = tenancy("MaximumRent").doubleVal();
    const double parking = tenancy("ParkingCharge").doubleVal();
    const double other = tenancy("ExtraCharge").doubleVal();

    RentIncrease result;
    result.newRent = raised(rent, tenancyRule(tenancy, QStringLiteral("Rent"), QStringLiteral("RentRoundHow")),
                            tenancy);
    result.newParking =
        raised(parking, tenancyRule(tenancy, QStringLiteral("Parking"), QStringLiteral("ParkingRoundHow")), tenancy);
    result.newOther = raised(other, tenancyRule(tenancy, QStringLiteral("Other"), QStringLiteral("OtherRoundHow")),
                             tenancy);
    result.oldTotal = other + rent + parking;
    result.newTotal = result.newRent + result.newParking + result.newOther;

    CResultSet charges = session->MakeResultSet(
        ht::sql(
            "SELECT ChargeTenant.* FROM ChargeTenant INNER JOIN ChargeList ON ChargeTenant.ChargeID = ChargeList.ID "
            "AND ChargeList.OnIncrease = 1 WHERE ChargeTenant.TenantID = ?",
            tenancy("TenantID").intVal()),
        parent);
    while (const CRow charge = charges.GetNextRow()) {
        const double amount = charge("Amount").doubleVal();
        const IncreaseRule rule{charge("IncreaseType").intVal(), charge("IncreaseAmount").doubleVal(),
                                charge("IncreaseRound").doubleVal(), charge("RoundHow").intVal()};
        // Charges enter the totals alone, not newRent, newParking or newOther: 1000 + 50 + 20 with
        // a charge of 30 gives an old total of 1100.
        result.oldTotal += amount;
        result.newTotal += raised(amount, rule, tenancy);
    }
    return result;
}

}  // namespace pelmira
