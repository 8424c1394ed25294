#include "modules/Notes/template_tabs.h"

#include "controls/notes/note_tab_ctrl.h"
#include "modules/Notes/template_kinds.h"

#include <iterator>

namespace notes {

namespace {

// The templates' own record id: they belong to no record.
constexpr int kTemplateRecord = -1;

}  // namespace

void addTemplateTabs(CNoteTabCtrl& tabs, int kinds)
{
    for (int kind = 0; kind < kinds && kind < int(std::size(kTemplateKinds)); ++kind)
        tabs.AddTab(-1, QString::fromLatin1(kTemplateKinds[kind].caption), kTemplateKinds[kind].tableId);
}

void showTemplates(CNoteTabCtrl& tabs, DBPERM* session)
{
    tabs.Init(session, kTemplateRecord);
    tabs.SetAutoWrite(1);
}

}  // namespace notes
