/*
 * Translates the two numbers of an opening command into what a page needs, then describes that
 * page to the host. readPageCall comes first, because pageRequest copies the record and unit from
 * its result and adds the names that namesOf holds for the kind. templateRule is a separate
 * look-up of a template's recurrence text; pageRequest carries whatever rule text it is given.
 */
#include "modules/accounting/posting/page_call.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/frame/accounting_tables.h"

namespace accounting {

namespace {

// The pointers refer to string literals, so copies of the struct stay valid.
struct PageNames {
    const char* viewName;
    const char* label;
    const char* panel;
};

PageNames namesOf(PageKind kind)
{
    switch (kind) {
    case PageKind::Deposit: return {"Deposits", "Deposits", "Receivables"};
    case PageKind::DistributeCheque: return {"DistributeCheque", "Distribute Cheque", "Receivables"};
    case PageKind::Invoice: return {"InvoiceDlg", "Purchase/Receive Inventory", "Payables"};
    case PageKind::GenJournal: return {"GenJournal", "General Journal", "Payables"};
    case PageKind::Payment: return {"Payments", "Payments", "Payables"};
    case PageKind::Sales: return {"SalesInvoicing", "Sales Invoicing", "Receivables"};
    }
    // Reached only by a value outside the enum, since each kind has its case above.
    return {"", "", ""};
}

}  // namespace

PageCall readPageCall(PageKind kind, int building, int record)
{
    PageCall call;
    // Returns before the property is weighed, so contextUnit stays 0 here even when a property is
    // given.
    if (kind == PageKind::Sales) {
        // The sales page always takes the record as its unit and as its entry.
        call.pageUnit = record;
        call.entryId = record;
        call.setsEntry = true;
        call.recordId = record;
        call.recurringTemplate = building == kTemplateMarker && record >= 0;
        return call;
    }
    // Decides what the record means. Building 12 with record 7 is a new entry for unit 7, so doc
    // is 0; building 0 or a marker with record 7 makes 7 the document and leaves the unit 0. A
    // negative record is passed on as the document.
    const bool newForProperty = record >= 0 && building >= 1;
    const int unit = newForProperty ? record : 0;
    const int doc = newForProperty ? 0 : record;
    call.recordId = doc;
    call.contextUnit = unit;
    switch (kind) {
    case PageKind::Payment:
        call.paymentToLoad = record > 0 ? record : 0;
        // The marker tells what the record is: with building -5, record 31 is a template, with -6
        // it is the payee. A negative record is neither.
        call.recurringTemplate = !newForProperty && building == kTemplateMarker && doc >= 0;
        call.payee = !newForProperty && building == kPayeeMarker && doc >= 0 ? doc : 0;
        break;
    case PageKind::GenJournal:
        call.pageUnit = unit;
        // Zero and negative numbers go to the journal page as they are, and setsEntry is on even
        // then; the default case below passes only a positive entry.
        call.entryId = doc;
        call.setsEntry = true;
        call.recurringTemplate = building == kTemplateMarker && doc >= 0;
        break;
    default:
        call.pageUnit = unit;
        call.entryId = doc > 0 ? doc : 0;
        call.setsEntry = doc > 0;
        break;
    }
    return call;
}

QString templateRule(DBPERM& session, PageKind kind, int templateId)
{
    ht::SqlFragment query;
    switch (kind) {
    case PageKind::GenJournal:
        query = ht::sql("SELECT recurrence FROM futureitems, futureitems_generalledger WHERE future_id = futureitems.id "
                        "AND journal_id = ?",
                        templateId);
        break;
    case PageKind::Payment:
        query = ht::sql("SELECT recurrence FROM futureitems, futureitems_payment WHERE future_id = futureitems.id AND "
                        "payment_id = ?",
                        templateId);
        break;
    case PageKind::Sales:
        query = ht::sql("SELECT recurrence FROM futureitems, futureitems_sales WHERE future_id = futureitems.id AND "
                        "sales_id = ?",
                        templateId);
        break;
    default: return QString();
    }
    CResultSet result = session.MakeResultSet(query);
    // The join gives no row when no scheduled item names the template, hence the empty text. With
    // several, the first row read counts.
    const CRow row = result.GetNextRow();
    return row ? row(0).str() : QString();
}

EXPORTMENU pageRequest(PageKind kind, int building, const PageCall& call, QWidget* page, HMODULE self,
                       const QString& rule)
{
    const PageNames names = namesOf(kind);
    EXPORTMENU request;
    request.call_type = 8;
    request.module = QString::fromLatin1(kModule);
    request.module_handle = self;
    request.view_name = QString::fromLatin1(names.viewName);
    request.label = QString::fromLatin1(names.label);
    request.panel = QString::fromLatin1(names.panel);
    request.icon_object = page;
    request.string_arg = rule;
    // Passed as given, so a marker such as -5 reaches the host too.
    request.context_building_id = building;
    request.record_id = call.recordId;
    // The frame's copy of the request names the page's unit as its record.
    request.context_record_id = call.contextUnit;
    return request;
}

}  // namespace accounting
