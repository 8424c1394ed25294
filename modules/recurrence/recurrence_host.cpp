// The module "recurrence": the sheet that hosts a posting page on a view of
// the main window (export "Recurrence2"), with the page's rule beside it
// while the page recurs.

#include "core/menu/export_menu.h"
#include "core/property/recurrence_exports.h"
#include "modules/recurrence/recurrence_rule_box.h"
#include "platform/host_frame.h"
#include "platform/view_interface.h"
#include "shell/module_protocol.h"

#include <QVBoxLayout>
#include <QWidget>

#include <dlfcn.h>

namespace {

using Page = ht::recurrence::RecurrencePage;

// One more load of this module, held while a sheet lives: the frame frees
// the module right after Recurrence2 returns, and the sheet's code must stay.
void* holdOwnModule()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&holdOwnModule), &info) == 0 || !info.dli_fname)
        return nullptr;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

// The page's own Save and Close and Cancel are the sheet's OK and Cancel, so
// the sheet has no buttons of its own; the frame's commands, its list pane
// and its closing question reach the page through the sheet.
class HostSheet : public QWidget, public ht::recurrence::RecurrenceSheet, public ht::ViewInterface {
public:
    HostSheet(Page* page, const QString& rule, QWidget* view) : QWidget(view), m_page(page), m_module(holdOwnModule())
    {
        setObjectName(QString::fromLatin1("recurrenceHost"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page->pageWidget(), 1);
        m_rules = new recurrence::RuleBox(this);
        m_rules->readRule(rule);
        m_rules->hide();
        layout->addWidget(m_rules);
    }

    ~HostSheet() override
    {
        // Without a frame the load stays: nothing may unmap code a caller still runs.
        if (ht::HostFrame* frame = ht::hostFrame(); frame && m_module)
            frame->moduleExit(m_module);
    }

    // After the page filled itself: a template opens with its rule.
    void pageLoaded()
    {
        if (m_page->recurs()) {
            m_rules->setRecurring(COleDateTime(), true);
            m_rules->show();
        }
    }

    void setButtonText(Button, const QString&) override {}
    void setButtonVisible(Button, bool) override {}
    void setButtonEnabled(Button, bool) override {}
    void recurChanged(const COleDateTime& start, bool on) override
    {
        m_rules->setRecurring(start, on);
        m_rules->setVisible(on);
    }
    void pressButton(Button button) override
    {
        if (button != Ok && button != Cancel)
            return;
        // The page has saved or has nothing left to save: the view closes without asking it again.
        m_ended = true;
        ht::closeViewWindow(this);
    }
    QString ruleText() const override { return m_page->recurs() ? m_rules->ruleText() : QString(); }

    bool OnCommand(int id) override
    {
        ht::ViewInterface* page = ht::viewOf(m_page->pageWidget());
        return page && page->OnCommand(id);
    }
    bool isCommandEnabled(int id) const override
    {
        ht::ViewInterface* page = ht::viewOf(m_page->pageWidget());
        return page && page->isCommandEnabled(id);
    }
    int queryClose() override { return m_ended || m_page->mayClose() ? 0 : 1; }
    int FillList(QTreeWidget* list) override
    {
        ht::ViewInterface* page = ht::viewOf(m_page->pageWidget());
        return page ? page->FillList(list) : 0;
    }
    void OnListPane(int code, int value) override
    {
        if (ht::ViewInterface* page = ht::viewOf(m_page->pageWidget()))
            page->OnListPane(code, value);
    }

private:
    Page* m_page;
    void* m_module;
    recurrence::RuleBox* m_rules = nullptr;
    bool m_ended = false;
};

}  // namespace

// Puts the page the entry carries into a sheet on `view`, which the frame
// then shows; a page that is none of ours is left for the frame to show alone.
HT_MODULE_EXPORT void Recurrence2(EXPORTMENU entry, QString* text, QWidget* view, int /*context*/, int /*recordId*/,
                                  int /*zero*/)
{
    auto* page = dynamic_cast<Page*>(entry.icon_object);
    if (!page || !view)
        return;
    auto* sheet = new HostSheet(page, text ? *text : QString(), view);
    // A page that closed itself (no company) has pressed Cancel: the view closes.
    if (page->loadPage(sheet))
        sheet->pageLoaded();
}

// Nothing to end: the sheets release their own load when they close.
HT_MODULE_EXPORT void ExitNow() {}

HT_CHECK_EXPORT(ht::shell::kRecurrence2, Recurrence2);
HT_CHECK_EXPORT(ht::shell::kExitNow, ExitNow);
