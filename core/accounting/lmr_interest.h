#pragma once
// Interest on a tenant's last month's rent held as a deposit, at the rates
// of the tenant's province, and what becomes of it at a rent increase: how
// much stays in the deposit, is paid by cheque or is credited to the
// tenant's balance. A pure calculation: the caller reads the tenant and
// posts the result.

#include "platform/ole_date_time.h"

#include <QString>
#include <vector>

// An amount moved into the deposit after interest began; it earns interest
// from its own day.
struct LMRPAYMENT {
    COleDateTime date;
    double amount = 0.0;  // with its sign
};

struct LMRINFO {
    QString building;
    QString unit;
    QString last_name;
    int tenant_id = 0;
    double total_rent = 0.0;  // the new monthly total the deposit must reach
    double lmr_credit = 0.0;  // the deposit held
    double balance = 0.0;     // the tenant's balance
    int province = 0;         // selects the rates
    COleDateTime last_lmr_date;
    COleDateTime interest_from;  // not a valid date: from now
    COleDateTime interest_to;
    QString transfer;  // an amount moved from the deposit into the balance, as text
    // A surplus over the new rent: 1 stays in the deposit, 2 is credited to
    // the balance, 3 its interest is paid by cheque; otherwise it is neither.
    int action = 0;
    int view_option = 0;
    double view_amount = 0.0;
    int occupant_id = 0;
    int unit_id = 0;
    int building_id = 0;
    std::vector<LMRPAYMENT> payments;
    QString email;
};

struct NEWLMR {
    double new_lmr = 0.0;
    double cheque_amount = 0.0;
    double transfer_amount = 0.0;
    double new_balance = 0.0;
    double interest = 0.0;
};

// One interest period; both days belong to it.
struct PERIOD_INTEREST {
    COleDateTime start;
    COleDateTime end;
    double rate = 0.0;  // percent a year
};

class CCalculations {
public:
    // Interest is counted per day at rate / 365 whatever the year; days that
    // no period of the province covers earn nothing.
    static NEWLMR LMRCalculation(LMRINFO info);
};
