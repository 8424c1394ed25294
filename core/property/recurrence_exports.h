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

// The sheet of the module's export "Recurrence": it hosts one page (the
// transaction editor, say) above the rule's own controls, with the buttons
// OK, Apply (which the page may relabel "Apply Later") and Cancel.
class QWidget;

namespace ht::recurrence {

class RecurrenceSheet {
public:
    enum Button { Ok = 1, Cancel = 2, Apply = 12321 };
    virtual ~RecurrenceSheet() = default;
    virtual void setButtonText(Button button, const QString& text) = 0;
    virtual void setButtonVisible(Button button, bool visible) = 0;
    virtual void setButtonEnabled(Button button, bool enabled) = 0;
    // The page repeats from `start` (on) or no longer repeats (off).
    virtual void recurChanged(const COleDateTime& start, bool on) = 0;
    // The page presses OK (its entry is saved) or Cancel (nothing is left to
    // save): the sheet closes as if the user had pressed the button.
    virtual void pressButton(Button button) = 0;
    // The rule the sheet's controls describe, empty while the page does not recur.
    virtual QString ruleText() const = 0;
};

class RecurrencePage {
public:
    virtual ~RecurrencePage() = default;
    virtual QWidget* pageWidget() = 0;
    // Fills the page once it sits in `sheet`; false when it closed itself
    // (the sheet then ends as cancelled).
    virtual bool loadPage(RecurrenceSheet* sheet) = 0;
    // Whether the page's Recur box is ticked.
    virtual bool recurs() const = 0;
    // "Apply Later" was chosen: what the page applies is kept for later.
    virtual void applyLater() = 0;
    // Checks and reads the page; false keeps the sheet open.
    virtual bool applyPage() = 0;
    // Completes the page's record once the sheet is confirmed.
    virtual void completePage() = 0;
    // Asked before the user's Cancel closes the sheet: false keeps it open
    // (the page still holds an entry the user chose not to leave).
    virtual bool mayClose() { return true; }
};

}  // namespace ht::recurrence

// Export "Recurrence": shows `page` modally in the sheet, the rule `rule`
// editable beside it (emptied when the page does not recur); 1 when the
// user confirmed, else 0. The three numbers are kept for the sheet's
// options and are 0, 1, 1 for the transaction editor.
using RecurrenceFn = int (*)(ht::recurrence::RecurrencePage* page, QString* rule, int options, int withApply,
                             int withRule);

namespace ht::recurrence {
inline constexpr ModuleExport<RecurrenceFn> kRecurrence{"Recurrence"};
}  // namespace ht::recurrence
