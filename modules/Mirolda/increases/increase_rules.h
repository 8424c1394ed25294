#pragma once
// The yearly increase of a tenant's charges: the settings of one charge line
// and of one tenant, the property's defaults, the new amount a line gets and
// the write-back of a tenant's settings. Plain records and rules: the views
// and the dialog only show what these compute.

#include "core/db/row.h"
#include "platform/ole_date_time.h"

#include <QString>

#include <array>
#include <map>
#include <set>
#include <vector>

class DBPERM;
class QWidget;

// One charge line of a tenant, or the increase defaults of one property.
struct INCREASEINFO {
    // 0 rent, 1 parking, 2 other; an extra charge's ChargeList id; -1 an extra
    // line without an amount; 0 in a property's defaults.
    short charge_id = 0;
    QString amount;
    short increase_type = 0;  // 0 percentage, 1 amount, 2 the property's defaults
    QString increase_amount;  // a property's defaults: its increase percentage
    QString increase_round;   // the rounding step; 0 rounds nothing
    short round_how = 0;      // 0 either way, 1 down, 2 up
    short decrease_type = 0;  // 0 percentage, 1 amount, 2 none, 3 keep the tenant's discount
    QString decrease_amount;
    int charge_tenant_id = 0;  // the ChargeTenant row; a property's defaults: the property

    // A property's defaults only.
    int lmr_increase_type = 0;         // 0 increase, 1 credit, 2 cheque, 3 no action (each with a letter)
    int lmr_action = 0;                // 0 just save, 1 save and print
    std::array<int, 4> lmr_letters{};  // the letter of each LMR type: increase, credit, cheque, increase
    double lmr_increase_amount = 0;
};

// One tenant of the increase list.
struct ALLINFO {
    int lmr_increase_type = 0;  // 0 the property's, 1 increase, 2 credit, 3 cheque, 4 none; +8 charge to update
    QString lmr_increase_amount;
    int lmr_letter = 0;
    QString lmr_credit;
    int tenant_id = 0;
    int lmr_action = 0;
    int occupant_id = 0;
    int building_id = 0;
    QString discount_rent;       // the share of the rent paid: 0.98 for 2 % off, 0 for no discount
    COleDateTime last_lmr_date;  // where the LMR interest starts
    int province = 0;
    QString email;
    std::vector<INCREASEINFO> charges;  // rent, parking, other, then the extra charges
};

namespace mirolda {

// The increase defaults of the properties, by property id.
class IncreaseDefaults {
public:
    // The properties the user may see, or only `property` when it is above 0.
    void load(DBPERM& session, int property);
    // A property that was not loaded gets an empty record: no increase, no
    // rounding, no decrease.
    INCREASEINFO& operator[](int property) { return m_byProperty[property]; }
    // Whether the property's defaults were read (not just an empty record handed out).
    bool contains(int property) const { return m_loaded.count(property) > 0; }
    void clear()
    {
        m_byProperty.clear();
        m_loaded.clear();
    }

private:
    std::map<int, INCREASEINFO> m_byProperty;
    std::set<int> m_loaded;
};

// The tenant's LMR type without its "charge to update" flag (+8): 0 the property's, 1 increase, 2 credit,
// 3 cheque, 4 none.
inline int lmrType(const ALLINFO& tenant) { return tenant.lmr_increase_type % 8; }
// Whether the tenant's LMR settings are the property's ("Building Defaults").
inline bool followsPropertyLmr(const ALLINFO& tenant) { return lmrType(tenant) == 0; }
// The letter of the property's LMR type (its defaults' lmr_increase_type); 0 for a type it has none of.
inline int propertyLmrLetter(const INCREASEINFO& property)
{
    const int type = property.lmr_increase_type;
    return type >= 0 && type < 4 ? property.lmr_letters[size_t(type)] : 0;
}

// An extra line from a ChargeTenant row; one without an amount is a placeholder.
INCREASEINFO MakeExtraLine(const CRow& row);

// The increase and decrease settings of a property's defaults from its
// Buildings row (IncreasePercent, IncreaseRound, IncreaseRoundHow,
// DecreaseType, DecreasePercent).
INCREASEINFO PropertyIncrease(const CRow& row);

// The settings a line's new amount follows: its own, or where it follows the
// property's defaults, the increase and decrease of `property` as a percentage.
INCREASEINFO FollowedSettings(const INCREASEINFO& line, const INCREASEINFO& property);

// How a line's new amount takes its decrease.
struct LineDecrease {
    bool taken = true;  // false: the increase alone
    // "Keep the tenant's discount": the share of the rent the tenant pays
    // (0.98 for 2 % off); a share not between 0 and 1 decreases nothing.
    double keptShare = 0;
};

// The new amount of a charge line that is `old` now, with the settings
// FollowedSettings gives it.
double IncreasedAmount(double old, const INCREASEINFO& line, const INCREASEINFO& property, LineDecrease decrease);

// The new amount of `line` shown in column `kind`: the rent line's "keep
// tenant decrease" keeps the tenant's discount, on any other line it
// decreases nothing.
double NewChargeAmount(const INCREASEINFO& line, int kind, const ALLINFO& tenant, IncreaseDefaults& defaults);

// Writes the tenant's line and LMR settings back, all or nothing, with
// `owner` as the statements' window: false when a statement failed (then
// nothing changed). Text that is not a number is written as 0.
bool writeIncreaseSettings(DBPERM& session, const ALLINFO& tenant, QWidget* owner);

}  // namespace mirolda
