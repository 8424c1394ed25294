/*
 * Serves the current time from one replaceable clock, kept in a function's static variable that
 * stays empty until setFormsClock fills it.
 */
#include "modules/Pelmira/forms/legal_form_clock.h"

namespace pelmira {

namespace {
std::function<COleDateTime()>& clockSlot()
{
    static std::function<COleDateTime()> clock;
    return clock;
}
}  // namespace

COleDateTime formsNow()
{
    const std::function<COleDateTime()>& clock = clockSlot();
    return clock ? clock() : COleDateTime::GetCurrentTime();
}

void setFormsClock(std::function<COleDateTime()> clock) { clockSlot() = std::move(clock); }

}  // namespace pelmira
