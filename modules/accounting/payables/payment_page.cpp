/*
 * Reads the host's two numbers as a page call, sets up a payment page from it and wraps that page
 * in the request handed back.
 */
#include "modules/accounting/payables/payment_page.h"

#include "modules/accounting/payables/payment_dlg.h"
#include "modules/accounting/posting/page_call.h"

namespace accounting {

EXPORTMENU paymentPage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self)
{
    const PageCall call = readPageCall(PageKind::Payment, building, record);
    // A marker (-5, -6) names no property: the page finds none and starts on "[None]".
    auto* page = new CPayment(db, parent, building, 0);
    // A payee takes precedence over a payment to load. When neither is above 0, the page gets no
    // further setup here.
    if (call.payee > 0) {
        page->setInitialVendor(call.payee);
    } else if (call.paymentToLoad > 0) {
        page->setPaymentId(call.paymentToLoad);
        page->setRecurring(call.recurringTemplate);
    }
    const QString rule = call.recurringTemplate ? templateRule(*db, PageKind::Payment, call.paymentToLoad) : QString();
    return pageRequest(PageKind::Payment, building, call, page, self, rule);
}

}  // namespace accounting
