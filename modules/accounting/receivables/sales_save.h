#pragma once
// Writing and deleting a sale or a recurring sales template, without its
// page. A save replaces the stored entry as a whole: header, a template's
// scheduled item and its link, the ledger lines and their tax detail, in one
// transaction; a stored entry stays in its own table. Questions come before
// (the page asks them), messages after.

#include "modules/accounting/receivables/sale_record.h"
#include "modules/accounting/posting/stored_removal.h"

class DBPERM;

namespace accounting {

class SalesSave {
public:
    explicit SalesSave(DBPERM& session);

    // True when all of it stood: `sale.id` and `sale.itemNumber` are the
    // stored ones. False: nothing is stored and `sale` is as it was, so
    // saving again writes it once.
    bool save(Sale& sale);

    // Deletes a stored sale (its header and lines archived first; deposit
    // lines that received money for it stay in their deposits but no longer
    // point to it), or a template with its scheduled item and link; one
    // transaction. Nothing changed when it failed.
    RemovalOutcome remove(int id, bool isTemplate);

private:
    bool writeSchedule(int templateId, const Sale& sale);
    bool writeLines(int id, const Sale& sale, const COleDateTime& period);

    DBPERM& m_session;
};

}  // namespace accounting
