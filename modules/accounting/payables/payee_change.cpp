/*
 * Compares the new payee with the current one, asks before a saved payment is altered, and returns
 * what the page should do.
 */
#include "modules/accounting/payables/payee_change.h"

#include "platform/prompt_service.h"

namespace accounting {

PayeeChange decidePayeeChange(int current, int chosen, bool savedPayment, QWidget* parent, bool sameKind)
{
    // Vendor 12 and owner 12 differ, so equal ids need the same kind; with 0 on both sides there
    // is no payee under either kind.
    if (chosen == current && (sameKind || current == 0))
        return PayeeChange::Keep;
    if (savedPayment) {
        ht::PromptRequest request;
        request.parent = parent;
        request.text = QStringLiteral("Are you sure you want to change the vendor on a cheque that has already been saved?");
        request.caption = QStringLiteral("Are you sure");
        request.buttons = ht::PromptButtons::YesNo;
        request.icon = ht::PromptIcon::Question;
        request.defaultAnswer = ht::IDNO;
        if (ht::PromptService::show(request) != ht::IDYES)
            return PayeeChange::Restore;
    }
    return chosen > 0 ? PayeeChange::Take : PayeeChange::Clear;
}

}  // namespace accounting
