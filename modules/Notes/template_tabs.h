#pragma once
// The office's letter templates in a notes tab control, one tab per kind,
// kept under no record. Wherever they are shown (the templates view, the mail
// merge's list) a template added, changed or removed there is written at
// once: a template only kept in the list would be lost with the window.

class CNoteTabCtrl;
class DBPERM;

namespace notes {

// A tab for each of the first `kinds` template kinds, in their order.
void addTemplateTabs(CNoteTabCtrl& tabs, int kinds);
// Lists the stored templates in the tabs, which write every change at once.
void showTemplates(CNoteTabCtrl& tabs, DBPERM* session);

}  // namespace notes
