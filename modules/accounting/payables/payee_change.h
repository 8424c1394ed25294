#pragma once
// What a new choice in the payment page's payee list does. The payee is
// named by its id (a tenant by its tenant id), 0 for none; ids of another
// kind never name the same payee. A saved payment whose payee changes or is
// cleared asks first; No puts the old payee back.

class QWidget;

namespace accounting {

enum class PayeeChange {
    Keep,     // the same payee: nothing changes
    Restore,  // the user declined: the list selects `current` again
    Clear,    // no payee: name, address, memo and the invoice list are emptied
    Take,     // the chosen payee fills the page
};

PayeeChange decidePayeeChange(int current, int chosen, bool savedPayment, QWidget* parent = nullptr,
                              bool sameKind = true);

}  // namespace accounting
