// The general journal's command exports: the page for the host, with the
// view lock (GenJournal) or without it (GenJournalNonModal, the ribbon's).

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_export.h"
#include "modules/accounting/frame/view_request.h"
#include "modules/accounting/ledger/gen_journal_page.h"

HT_MODULE_EXPORT void GenJournal(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("GenJournal", db, parent, building, record, accounting::genJournalPage);
}

HT_MODULE_EXPORT void GenJournalNonModal(DBPERM* db, QWidget* parent, int building, int record)
{
    accounting::sendPage("GenJournalNonModal", db, parent, building, record, accounting::genJournalPage);
}

HT_CHECK_EXPORT(ht::accounting::kGenJournal, GenJournal);
HT_CHECK_EXPORT(ht::accounting::kGenJournalNonModal, GenJournalNonModal);
