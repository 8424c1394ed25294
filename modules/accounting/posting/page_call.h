#pragma once
// How a posting page's opening command reads its two numbers (a property and
// a record): a new entry for a property and unit, an entry to open, or, with
// the property markers -5 and -6, a recurring template or a payment's payee.
// One reading for the six pages; the request that asks the host to show a
// page is filled from it.

#include "core/menu/export_menu.h"

class DBPERM;
class QWidget;

namespace accounting {

enum class PageKind { Deposit, DistributeCheque, Invoice, GenJournal, Payment, Sales };

inline constexpr int kTemplateMarker = -5;
inline constexpr int kPayeeMarker = -6;

struct PageCall {
    int pageUnit = 0;       // the unit the page is made with
    int entryId = 0;        // the entry the page opens (0 a new one); taken as it is by the journal and sales pages
    bool setsEntry = false; // whether the page takes entryId at all
    int recordId = 0;       // the request's record_id
    int contextUnit = 0;    // the request's context_unit_id
    bool recurringTemplate = false;  // the page edits the template entryId (recordId for payments)
    int paymentToLoad = 0;           // the payment page opens this payment
    int payee = 0;                   // the payment page's vendor for a new payment
};

PageCall readPageCall(PageKind kind, int building, int record);

// The recurrence rule of a template of the journal, payment or sales pages;
// empty when the template has no scheduled item.
QString templateRule(DBPERM& session, PageKind kind, int templateId);

// The request for the host (call form 8) that carries `page`.
EXPORTMENU pageRequest(PageKind kind, int building, const PageCall& call, QWidget* page, HMODULE self,
                       const QString& rule);

}  // namespace accounting
