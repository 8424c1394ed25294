/*
 * Pairs each view's class name with a function that builds the view on a given parent, so a view
 * can be opened through its ViewClass alone.
 */
#include "modules/Notes/notes_views.h"

#include "modules/Notes/merge/mail_merge_dlg.h"
#include "modules/Notes/messages/mail_reader_dlg.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/reprint/reprint_batch_dlg.h"
#include "modules/Notes/template_edit.h"
#include "platform/view_interface.h"

namespace notes {

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be visible in this source only.
const ViewClass kNotesFormView{"CNotesFormView",
                               [](QWidget* parent) -> QWidget* { return new CNotesFormView(parent); }};
const ViewClass kTemplateEdit{"CTemplateEdit", [](QWidget* parent) -> QWidget* { return new CTemplateEdit(parent); }};
const ViewClass kMailMergeDlg{"CMailMergeDlg", [](QWidget* parent) -> QWidget* { return new CMailMergeDlg(parent); }};
const ViewClass kMailReaderDlg{"CMailReaderDlg",
                               [](QWidget* parent) -> QWidget* { return new CMailReaderDlg(parent); }};
const ViewClass kReprintBatchDlg{"CReprintBatchDlg",
                                 [](QWidget* parent) -> QWidget* { return new CReprintBatchDlg(parent); }};

}  // namespace notes
