/*
 * Hosts the renaming pages as tabs and saves them together. A session hint hands the session to
 * every page, which then loads itself; OK passes one transaction through the pages in turn and
 * closes the view only after the commit succeeds. The pages are handled through their common base,
 * so loading and saving do not depend on which kind a page is.
 */
#include "modules/accounting/setup/rename_fields.h"

#include "core/db/transaction_scope.h"
#include "modules/accounting/setup/rename_tab1.h"
#include "modules/accounting/setup/rename_tab_custom.h"
#include "platform/default_button.h"
#include "platform/dialog.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The custom-field pages: title, the labels' record type, the record's name.
const struct {
    const char* title;
    // Stored as labels.recordtype, so it must stay with its record kind; the order of the entries
    // sets only the tab order. Type 0 belongs to the accounts page.
    int family;
    const char* caption;
} kRenameCustomPages[] = {
    {"Tenant Fields", 2, "tenant"}, {"Occupant Fields", 3, "occupant"}, {"Building Fields", 7, "building"},
    {"Unit Fields", 4, "unit"},     {"Vendor Fields", 5, "vendor"},     {"Payroll Fields", 6, "payroll"},
    {"Owner Fields", 8, "owner"},
};

}  // namespace

namespace accounting {
const ViewClass kRenameFieldsView{"CRenameFields",
                                  [](QWidget* parent) -> QWidget* { return new CRenameFields(parent); }};
}

CRenameFields::CRenameFields(QWidget* parent) : QWidget(parent)
{
    ht::Dialog::applyLook(this, ht::Dialog::Look::FormView);
    tabs = new QTabWidget(this);
    accountsPage = new CRenameTab1(tabs);
    tabs->addTab(accountsPage, tr("Prop. Man. GLs"));
    for (const auto& page : kRenameCustomPages) {
        auto* custom = new CRenameTabCustom(page.family, tr(page.caption), tabs);
        customPages.push_back(custom);
        tabs->addTab(custom, tr(page.title));
    }
    okButton = new QPushButton(tr("OK"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    // Enter anywhere in the view presses OK, button 1 of the form.
    ht::setDefaultButton(this, okButton);
    // A failed save keeps the window open, so the typed names are still there for another try.
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (SaveAllPages())
            ht::closeViewWindow(this);
    });
}

// Built anew on each call, accounts page first; Load and Save both run in this order.
std::vector<CRenameTabParent*> CRenameFields::pages() const
{
    std::vector<CRenameTabParent*> all{accountsPage};
    all.insert(all.end(), customPages.begin(), customPages.end());
    return all;
}

void CRenameFields::OnUpdate(int hint, DBPERM* session, const EXPORTMENU*)
{
    // Other hints must not reload, since loading overwrites names typed but not yet saved.
    if (hint != SessionHint)
        return;
    m_db = session;
    for (CRenameTabParent* page : pages())
        page->Load(session);
    // The view puts nothing in the list pane.
    if (ht::HostFrame* frame = ht::hostFrame())
        frame->fillListPane(this, 0);
}

bool CRenameFields::SaveAllPages()
{
    // Without a session there is nothing to write to: the view stays open and no message appears.
    if (!m_db)
        return false;
    bool saved = false;
    {
        // The inner block ends the scope before the message box below, so no transaction object is
        // alive while the user reads it.
        ht::TransactionScope scope(*m_db);
        // The pages' results need no check here: a failed statement makes the commit fail, and
        // that covers all pages.
        for (CRenameTabParent* page : pages())
            page->Save(scope);
        saved = scope.commit();
    }
    if (!saved)
        ht::PromptService::show(tr("The field names could not be saved. Nothing was changed."), ht::PromptButtons::Ok,
                                ht::PromptIcon::Warning, this);
    return saved;
}
