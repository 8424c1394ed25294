#pragma once
// The monthly charge run's ledger work around its charge passes: prepaid
// rent moved over the month end before the charges, and the statements that
// close the run after them. Like the passes (charge_passes.h) each runs
// inside the caller's transaction, asks nothing and returns false when a
// statement failed (the caller's scope has failed then).

struct CHARGERUNPARAM;

// For every property posting prepaid rent, moves the credit balances of its
// tenancies from rent income into prepaid rent on the day before the charge
// date and back on the charge date, under one journal per company and day.
bool AdjustPrepaidRents(CHARGERUNPARAM* run);
// Queues the month's pre-authorised debits of tenancies and of roommates.
bool QueueMonthlyDebits(CHARGERUNPARAM* run);
// Hands the run's batch to the database's batch procedures.
bool RunChargeBatchProcedures(CHARGERUNPARAM* run);
// Records the charge date as every run property's last charge.
bool RecordLastCharge(CHARGERUNPARAM* run);
