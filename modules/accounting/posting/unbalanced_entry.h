#pragma once
// The last check of a posting page before it writes its ledger lines: a line
// with an amount but no account would leave the entry unbalanced. The pages
// refuse it with one message, which sends the user to "Show GL".

#include "core/accounting/expense_entry.h"
#include "platform/prompt_service.h"

#include <algorithm>
#include <vector>

class QWidget;

namespace accounting {

// False, after the message, when a line has an amount but no account.
inline bool entryBalances(const std::vector<EXPENSEENTRY>& lines, QWidget* parent)
{
    if (std::none_of(lines.begin(), lines.end(),
                     [](const EXPENSEENTRY& line) { return line.chartid <= 0 && line.amount != 0.0; }))
        return true;
    ht::PromptService::show(QStringLiteral("You are attempting to post an unbalanced entry. Please click on 'Show GL' "
                                           "above to determine what account is missing."),
                            ht::PromptButtons::Ok, ht::PromptIcon::None, parent, QStringLiteral("Warning"));
    return false;
}

}  // namespace accounting
