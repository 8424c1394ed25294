#pragma once
// The view classes of the module that the main frame opens from its ribbon
// or from a request of the module.

struct ViewClass;

namespace notes {

extern const ViewClass kNotesFormView;  // CNotesFormView, the word processor
extern const ViewClass kTemplateEdit;   // CTemplateEdit, the templates view
extern const ViewClass kMailMergeDlg;   // CMailMergeDlg, the mail merge
extern const ViewClass kMailReaderDlg;     // CMailReaderDlg, the inbox
extern const ViewClass kReprintBatchDlg;   // CReprintBatchDlg, printing a batch of letters again

}  // namespace notes
