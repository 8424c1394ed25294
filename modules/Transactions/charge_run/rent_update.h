#pragma once
// The monthly charge run's first and last ledger steps around its charge
// passes: the tenancies' rents and charges brought up to date for the charge
// date before anything is charged, and the rent of the vacant units booked
// as vacancy loss after the charges. Like the passes (charge_passes.h) each
// runs inside the caller's transaction, asks nothing, sends its status text
// through `run.status` and returns false when a statement failed (the
// caller's scope has failed then).

struct CHARGERUNPARAM;

// From the lease information of the charge date: the rent, maximum rent and
// CAM of tenancies whose unit style is of type 1 or 2, the other charges of
// every tenancy, then the taxes on them and the units' rents (never lowered).
// Tenancies starting after the charge date keep theirs.
bool UpdateRents(CHARGERUNPARAM* run);
// One journal per run property that has a vacancy-loss account of its own
// and a vacant unit, numbered on from the largest journal number of the run's
// companies; its lines move each vacant unit's rent from rent income to
// vacancy loss.
bool AddVacancyLoss(CHARGERUNPARAM* run);
