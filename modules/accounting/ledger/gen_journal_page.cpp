/*
 * Builds the general journal's page and its request to the host: readPageCall turns the two
 * numbers into an entry, a unit and a template flag, and these set the page up.
 */
#include "modules/accounting/ledger/gen_journal_page.h"

#include "modules/accounting/ledger/gen_journal_dlg.h"
#include "modules/accounting/posting/page_call.h"

namespace accounting {

EXPORTMENU genJournalPage(DBPERM* db, QWidget* parent, int building, int record, HMODULE self)
{
    const PageCall call = readPageCall(PageKind::GenJournal, building, record);
    auto* page = new CGenJournalDlg(db, parent, building, call.pageUnit);
    // Stays empty unless a recurring template is opened.
    QString rule;
    if (call.recurringTemplate) {
        page->setLineKind(CGenJournalDlg::kTemplateKind);
        rule = templateRule(*db, PageKind::GenJournal, call.entryId);
    }
    page->setItemId(call.entryId);
    return pageRequest(PageKind::GenJournal, building, call, page, self, rule);
}

}  // namespace accounting
