#pragma once
// One management invoice booked from owner invoicing: the fees of the owner's
// properties and units as one vendor invoice from the management company to
// the company that keeps the owner's books, with the sales tax of that
// company's province on the invoice date. The number is the next of the
// counter the batch run numbers from, taken under the same lock; the counter,
// the invoice and its lines are one transaction.

#include "platform/ole_date_time.h"

#include <vector>

class DBPERM;

// One fee to bill: a unit (above 0) of the property, or the whole property.
struct BUILDING_INVOICE {
    int buildingId = 0;
    int unitId = 0;
    double amount = 0;
};

class ManagerInvoice {
public:
    explicit ManagerInvoice(DBPERM& session) : m_db(session) {}

    // The invoice's number; 0 when there is no line (nothing written); -1
    // when a statement failed or the vendor or company has no row (nothing
    // written, the counter as it was).
    int create(int vendorId, int expenseAccountId, int companyId, const COleDateTime& date,
               const std::vector<BUILDING_INVOICE>& lines);

private:
    DBPERM& m_db;
};
