/*
 * Computes the new amount of a tenant's charge and writes the tenant's increase settings back.
 * IncreaseDefaults::load fills a map of property defaults, with the increase and decrease part of
 * each record built by PropertyIncrease. NewChargeAmount picks the property's record for a line
 * that follows it; IncreasedAmount then merges the two through FollowedSettings, settles the
 * decrease and leaves the arithmetic to GetAmount. The defaults must be loaded first, or such a
 * line is computed from an empty record. Writing back goes through IncreaseSettings inside one
 * transaction.
 */
#include "modules/Mirolda/increases/increase_rules.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/rounding.h"
#include "modules/Mirolda/increases/increase_settings.h"

namespace mirolda {

void IncreaseDefaults::load(DBPERM& session, int property)
{
    // References handed out by operator[] before a load end here, because the records they point
    // to are erased.
    clear();
    ht::SqlConditions where;
    // With 0 or less no ID condition is added, so the remaining conditions alone choose the
    // properties.
    if (property > 0)
        where.add(ht::sql("ID = ?", property));
    // The properties the user may see.
    where.add(ht::trustedSql(
        "(0 IN (SELECT recordid from listperms WHERE tableid=0 AND Username = SUBSTRING_INDEX(SYSTEM_USER(),'@',1)) "
        "OR buildings.id IN (SELECT recordid FROM listperms where tableid=0 AND Username = "
        "SUBSTRING_INDEX(SYSTEM_USER(),'@',1))) AND buildings.indatabase>=0"));
    // The company narrows the list only when the option reads exactly "2"; any other value leaves
    // it out.
    if (session.options.value(QStringLiteral("hide_buildings")) == QLatin1String("2"))
        where.add(ht::sql("buildings.companyid=?", GetCurrentCompany(&session)));
    const ht::SqlFragment sql = ht::sql(
        "SELECT IncreasePercent, IncreaseRound, IncreaseRoundHow, DecreasePercent, DecreaseType, LMRIncreaseType, "
        "LMRChequeLetter, LMRCreditLetter, LMRIncreaseAmount, LMRIncreaseLetter, LMRChequeAction, LMRCreditAction, "
        "LMRIncreaseAction, ID FROM Buildings?",
        where.where());
    CResultSet rows = session.MakeResultSet(sql);
    while (CRow row = rows.GetNextRow()) {
        INCREASEINFO info = PropertyIncrease(row);
        info.lmr_increase_type = row("LMRIncreaseType").intVal();
        info.lmr_increase_amount = row("LMRIncreaseAmount").doubleVal();
        // The action comes from the column of the property's own LMR type; type 0, 3 or an unknown
        // one takes the increase action.
        switch (info.lmr_increase_type) {
        case 1: info.lmr_action = row("LMRCreditAction").intVal(); break;
        case 2: info.lmr_action = row("LMRChequeAction").intVal(); break;
        default: info.lmr_action = row("LMRIncreaseAction").intVal();
        }
        // The order is that of the LMR types, because propertyLmrLetter indexes the array by type:
        // type 1 finds the credit letter, and types 0 and 3 both find the increase letter.
        info.lmr_letters = {row("LMRIncreaseLetter").intVal(), row("LMRCreditLetter").intVal(),
                            row("LMRChequeLetter").intVal(), row("LMRIncreaseLetter").intVal()};
        info.charge_tenant_id = row("ID").intVal();
        m_byProperty[info.charge_tenant_id] = info;
        // Kept apart from the map because operator[] adds empty records there, which contains()
        // must not report as read.
        m_loaded.insert(info.charge_tenant_id);
    }
}

INCREASEINFO MakeExtraLine(const CRow& row)
{
    INCREASEINFO line;
    line.charge_tenant_id = row("ID").intVal();
    // The placeholder follows the property's increase while its amount is 0.00, and its charge_id
    // of -1 tells it from a real charge.
    if (row("Amount").isNull()) {
        line.amount = line.increase_amount = line.decrease_amount = line.increase_round = QStringLiteral("0.00");
        line.increase_type = 2;
        line.decrease_type = 0;
        line.round_how = 0;
        line.charge_id = -1;
        return line;
    }
    line.amount = row("Amount").str();
    line.increase_amount = row("IncreaseAmount").str();
    line.decrease_amount = row("DecreaseAmount").str();
    line.decrease_type = short(row("DecreaseType").intVal());
    line.increase_type = short(row("IncreaseType").intVal());
    line.increase_round = row("IncreaseRound").str();
    line.round_how = short(row("RoundHow").intVal());
    line.charge_id = short(row("ChargeID").intVal());
    return line;
}

INCREASEINFO PropertyIncrease(const CRow& row)
{
    INCREASEINFO info;
    info.charge_id = 0;
    // Always a percentage, never 2: these are the settings other lines follow, so they must not
    // point to defaults themselves.
    info.increase_type = 0;
    info.increase_amount = row("IncreasePercent").str();
    info.increase_round = row("IncreaseRound").str();
    info.round_how = short(row("IncreaseRoundHow").intVal());
    info.decrease_amount = row("DecreasePercent").str();
    info.decrease_type = short(row("DecreaseType").intVal());
    return info;
}

INCREASEINFO FollowedSettings(const INCREASEINFO& line, const INCREASEINFO& property)
{
    // Works on a copy, so the caller's line keeps its type 2 and its own stored amounts.
    INCREASEINFO used = line;
    if (used.increase_type == 2) {
        used.increase_type = 0;
        used.increase_amount = property.increase_amount;
        used.increase_round = property.increase_round;
        used.round_how = property.round_how;
        used.decrease_type = property.decrease_type;
        used.decrease_amount = property.decrease_amount;
    }
    return used;
}

double IncreasedAmount(double old, const INCREASEINFO& line, const INCREASEINFO& property, LineDecrease decrease)
{
    const INCREASEINFO used = FollowedSettings(line, property);
    // Type 2 means no decrease, which is how a caller gets the increase alone.
    short decreaseType = decrease.taken ? used.decrease_type : 2;
    double decreaseAmount = CNumber::parseDouble(used.decrease_amount);
    if (decreaseType == 3) {
        // The stored discount is the share of the rent paid, so the decrease is what is not paid.
        const double share = decrease.keptShare;
        // A share of 0.98 becomes a decrease of (1 - 0.98) * 100 = 2 percent. A share of 0 or 1
        // gives type 2, so the amount worked out below is not used.
        decreaseType = share > 0 && share < 1 ? 0 : 2;
        decreaseAmount = (1 - share) * 100;
    }
    return GetAmount(old, used.increase_type, CNumber::parseDouble(used.increase_amount),
                     CNumber::parseDouble(used.increase_round), used.round_how, decreaseType, decreaseAmount);
}

double NewChargeAmount(const INCREASEINFO& line, int kind, const ALLINFO& tenant, IncreaseDefaults& defaults)
{
    // Only a line that follows them reads the defaults: looking a property up adds it.
    const INCREASEINFO& property = line.increase_type == 2 ? defaults[tenant.building_id] : line;
    return IncreasedAmount(CNumber::parseDouble(line.amount), line, property,
                           {true, kind == 0 ? CNumber::parseDouble(tenant.discount_rent) : 0});
}

bool writeIncreaseSettings(DBPERM& session, const ALLINFO& tenant, QWidget* owner)
{
    IncreaseSettings settings;
    settings.entries = tenant.charges;
    // The LMR type goes back as it is held, with its "charge to update" flag of 8 still in it.
    settings.lmrIncreaseType = short(tenant.lmr_increase_type);
    settings.lmrIncreaseAmount = tenant.lmr_increase_amount;
    settings.lmrLetter = tenant.lmr_letter;
    settings.lmrAction = tenant.lmr_action;
    ht::TransactionScope scope(session);
    // "ID = ID" opens the SET list the settings' ", column = value" pairs continue.
    session.PerformQuery(ht::sql("UPDATE TenantInfo SET ID = ID? WHERE ID = ?",
                                 settings.writeData(IncreaseSettings::DefaultsLine::EveryColumn), tenant.tenant_id),
                         owner, 1);
    settings.writeCharges(session, owner);
    return scope.commit();
}

}  // namespace mirolda
