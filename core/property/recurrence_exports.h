#pragma once
// The recurrence rule of scheduled items (FutureItems.Recurrence) and of
// anything else that repeats, as text, and the module "recurrence" that
// turns a rule and the occurrence just finished into the next one.
//
// A rule is one interval, optionally followed by limits, each after ';':
//
//   EVERY <n> DAY|WEEK|MONTH|YEAR [;UNTIL <yyyy-MM-dd>] [;COUNT <k>] [;DAY <d>]
//
//   "EVERY 1 MONTH"               monthly, for ever
//   "EVERY 2 WEEK;COUNT 3"        fortnightly, three more times
//   "EVERY 1 YEAR;UNTIL 2030-12-31"
//
// Words are matched without regard to case; blanks around the parts do not
// matter. <n> is a whole number of 1 or more. A month step keeps the day of
// the month where the month has it and takes its last day otherwise
// (31 January, monthly: 29 February, then 31 March); a year step likewise
// for 29 February. The day kept travels with the rule as DAY while an
// occurrence falls on an earlier day than it. UNTIL is the last day an
// occurrence may fall on. COUNT is how many occurrences are still to come:
// each next occurrence uses one and the rule it carries says how many
// remain; at 0 there is none. An empty rule means the item does not repeat.
// A text that is not a rule (one written by another program, say) gives no
// further occurrence and is left as it stands.

#include "core/modules/module_export.h"

#include <QString>

class COleDateTime;

// Export "StartAtNextDay" of the module "recurrence": from the occurrence on
// `finished` and the rule in `rule`, writes the next occurrence's date to
// `next` and the rule that occurrence carries (COUNT lowered) to `rule`.
// When the rule has no further occurrence `rule` is emptied; when it cannot
// be read it is left as it was; `next` is left as it was in both. 1 when a
// next occurrence was given, else 0.
using StartAtNextDayFn = int (*)(QString* rule, COleDateTime* next, COleDateTime finished);

namespace ht::recurrence {
inline constexpr const char* kModule = "recurrence";
inline constexpr ModuleExport<StartAtNextDayFn> kStartAtNextDay{"StartAtNextDay"};

enum class Next {
    Given,       // `next` and `rule` hold the next occurrence and the rule it carries
    Ended,       // the rule has no further occurrence; `rule` is empty
    Unreadable,  // the rule was kept and the user told: the series must not end silently
    NotRun,      // the module or its export is missing (the loader told the user)
};

// The next occurrence of the item `description` through the module.
Next nextOccurrence(QString& rule, COleDateTime& next, const COleDateTime& finished, const QString& description);
}  // namespace ht::recurrence
