// The general journal's command exports: the page for the host, with the
// view lock (GenJournal) or without it (GenJournalNonModal, the ribbon's).

#include "core/accounting/accounting_exports.h"
#include "core/modules/module_export.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/ledger/gen_journal_page.h"
#include "platform/host_frame.h"

namespace {

HMODULE journalOwnHandle() { return ht::moduleHandleAt(reinterpret_cast<const void*>(&journalOwnHandle)); }

void sendJournalPage(const char* name, DBPERM* db, QWidget* parent, int building, int record)
{
    const accounting::CommandRow* row = accounting::commandRow(QString::fromLatin1(name));
    ht::HostFrame* frame = ht::hostFrame();
    if (!row || !row->built || !ht::hasRight(db, row->right) || !frame)
        return;
    EXPORTMENU request = accounting::genJournalPage(db, parent, building, record, journalOwnHandle());
    request.view_lock = row->lock;
    frame->runExportMenu(request);
}

}  // namespace

HT_MODULE_EXPORT void GenJournal(DBPERM* db, QWidget* parent, int building, int record)
{
    sendJournalPage("GenJournal", db, parent, building, record);
}

HT_MODULE_EXPORT void GenJournalNonModal(DBPERM* db, QWidget* parent, int building, int record)
{
    sendJournalPage("GenJournalNonModal", db, parent, building, record);
}

HT_CHECK_EXPORT(ht::accounting::kGenJournal, GenJournal);
HT_CHECK_EXPORT(ht::accounting::kGenJournalNonModal, GenJournalNonModal);
