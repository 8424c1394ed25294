/*
 * Asks the recurrence module for an item's next date and turns its numeric answer, together with
 * what it left in the rule, into one of four outcomes.
 */
#include "core/db/connection_turn.h"
#include "core/modules/module_call.h"
#include "core/property/recurrence_exports.h"
#include "platform/ole_date_time.h"
#include "platform/prompt_service.h"

namespace ht::recurrence {

Next nextOccurrence(QString& rule, COleDateTime& next, const COleDateTime& finished, const QString& description)
{
    const std::optional<int> given =
        ht::BoundExport(QString::fromLatin1(kModule), kStartAtNextDay).callIfBound(&rule, &next, finished);
    if (!given)
        return Next::NotRun;
    if (*given != 0)
        return Next::Given;
    // On 0 the module empties a finished rule but leaves an unreadable one, so the remaining text
    // tells the two apart.
    if (rule.isEmpty())
        return Next::Ended;
    tellWhenFree(QStringLiteral("The repeat rule of \"%1\" (\"%2\") cannot be read, so its next occurrence "
                                "was not scheduled. The item keeps its rule.")
                     .arg(description, rule),
                 PromptIcon::Warning);
    return Next::Unreadable;
}

}  // namespace ht::recurrence
