#pragma once
// The moment a form filling takes as "today": read once when the filling
// starts, so every date on the form and the ledger the tenancy query sums
// agree. Tests set their own clock.

#include "platform/ole_date_time.h"

#include <functional>

namespace pelmira {

// The local date and time now, to the second, or the test's clock.
COleDateTime formsNow();

// Replaces the clock (fillings run on the UI thread); an empty one puts the
// real clock back.
void setFormsClock(std::function<COleDateTime()> clock);

}  // namespace pelmira
