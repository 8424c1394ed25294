/*
 * Builds three steps that attach a small text file to a vendor and check what reaches the
 * database. The first opens the modal dialog from the vendor's tab, the second adds the file and
 * accepts, and the third saves the vendor and unpacks the stored note. They expect a vendor page
 * to be open already, and no attachment in its list beforehand. A step returns false while the
 * window it needs is not in the expected state, and true once it is finished, failed or not.
 */
#include "tests/system/attachment_steps.h"

#include "controls/notes/note_tab.h"
#include "controls/notes/notes_list.h"
#include "modules/Notes/attachments/new_attachment.h"
#include "modules/accounting/vendors/vendor_dlg.h"
#include "platform/zip_package.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace systest {

std::vector<Step> attachmentSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("the vendor's Attachments tab opens the attachments dialog"),
         [mainWindow] {
             auto* view = visible<CVendorDlg>("CVendorDlg", mainWindow);
             if (!view)
                 return false;
             view->tabs->setCurrentWidget(view->attachmentsTab);
             expectDialog("CNewAttachment");
             // The dialog is modal: it opens once this step has returned, as a click opens it.
             CNotesList* list = view->attachmentsTab->GetListCtrl();
             // The zero timer runs the command from the event loop. With the list as its context
             // object, the call is dropped if the list is destroyed first.
             QTimer::singleShot(0, list, [list] { list->OnCommand(CNotesList::kNew); });
             return true;
         }},
        {QStringLiteral("a file is added in the attachments dialog and OK hands it to the vendor"),
         [mainWindow] {
             auto* dialog = visible<CNewAttachment>("CNewAttachment");
             if (!dialog)
                 return false;
             const QString path = QDir::temp().filePath(QStringLiteral("ht_system_lease.txt"));
             QFile file(path);
             // QFile::write returns the number of bytes written, or -1 on error, so anything not
             // above zero counts as a failure. The dialog is then rejected, because left open it
             // would block the steps after it.
             if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("Plumbing contract\n") <= 0) {
                 fail(QStringLiteral("no file to attach could be written"));
                 dialog->reject();
                 return true;
             }
             // Closing flushes the text to disk before the dialog is given the path.
             file.close();
             dialog->descriptionBox()->setText(QStringLiteral("Contract"));
             dialog->fileNameBox()->setText(path);
             dialog->fileDescriptionBox()->setText(QStringLiteral("Signed contract"));
             dialog->addFileButton()->click();
             if (dialog->list()->topLevelItemCount() != 1)
                 fail(QStringLiteral("the attachments dialog lists %1 files, not the one added")
                          .arg(dialog->list()->topLevelItemCount()));
             screenshot(dialog, QStringLiteral("attachments_in_program"));
             dialog->accept();
             // The file is gone before the vendor is saved, so the last step passes only if the
             // contents were taken over by now, not just the path.
             QFile::remove(path);
             (void)mainWindow;
             return true;
         }},
        {QStringLiteral("the vendor's save stores the attachment note with its file"),
         [mainWindow] {
             if (visible<CNewAttachment>("CNewAttachment"))
                 return false;
             auto* view = visible<CVendorDlg>("CVendorDlg", mainWindow);
             if (!view)
                 return false;
             if (view->attachmentsTab->GetListCtrl()->topLevelItemCount() != 1) {
                 fail(QStringLiteral("the vendor's Attachments tab does not list the new attachment"));
                 return true;
             }
             view->saveButton->click();
             // The note is binary, so it travels as hex text and is turned back into bytes before
             // it is opened as a zip package.
             const QString stored =
                 value(QStringLiteral("SELECT HEX(Note) FROM Notes WHERE TableID = 10008 AND Description = 'Contract'"));
             try {
                 ht::ZipPackage package(QByteArray::fromHex(stored.toLatin1()));
                 if (package.read("ht_system_lease.txt") != QByteArray("Plumbing contract\n"))
                     fail(QStringLiteral("the stored attachment holds another file"));
             } catch (const ht::ZipError&) {
                 fail(QStringLiteral("no attachment note with the file was stored for the vendor"));
             }
             return true;
         }},
    };
}

}  // namespace systest
