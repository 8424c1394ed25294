#pragma once
// The PDF view: shows a filled legal form, or a plain PDF such as a report,
// inside the frame. A form is the template filled from its FDF with the
// signature stamp in place, each field drawn in the form's own look; the
// person reviewing it types into its fields and ticks its boxes in place.
// Mode 1 keeps the view open for review; mode 0 prints on the default printer
// and closes, mode 2 prints through the print dialog and closes. Save writes
// the form's values as they stand into its FDF and the FDF back into its
// saved-form note; Save a copy as and Send by mail take the PDF as changed,
// its fields kept.

#include "platform/view_interface.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace pelmira {
class FormDocument;
class FormPages;
}  // namespace pelmira

class CPDFView : public QWidget, public ht::ViewInterface {
    Q_OBJECT

public:
    enum Command { SaveCommand = 57603, SaveCopyCommand = 57611, SendMailCommand = 57612 };
    enum Mode { PrintSilently = 0, Review = 1, PrintWithDialog = 2 };

    explicit CPDFView(QWidget* parent = nullptr);
    ~CPDFView() override;

    void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry) override;
    bool OnCommand(int id) override;
    bool isCommandEnabled(int id) const override;

    // Shows `pdf`, filled from `fdf` with `stamp` when an FDF is given, and prints it for any mode but Review.
    void load(const QString& pdf, const QString& stamp, const QString& fdf, int mode, int noteId);

    // Writes the form as it stands into its note; false, after telling why, when it could not.
    bool save();
    // The PDF as changed to a file the user picks; false when cancelled or not written.
    bool saveCopyAs();
    // The PDF as changed to the mail program; false when it was not handed over.
    bool sendByMail();

    // The PDF as the screen shows it now, with no fields left: a form (or a
    // plain PDF that was changed) flattened afresh into a file of the view, an
    // unchanged plain PDF as it is. Empty, after telling why, when it cannot be
    // written; empty with nothing shown.
    Q_INVOKABLE QString shownPdf();
    pelmira::FormPages* pages() const { return m_pages; }
    // What is shown; null when nothing could be.
    pelmira::FormDocument* form() const { return m_form.get(); }

private:
    bool writeCopy(const QString& path);
    // What the document is called where a file of it is suggested: its PDF's name ("N4").
    QString documentName() const;

    pelmira::FormPages* m_pages;
    std::unique_ptr<pelmira::FormDocument> m_form;
    QTemporaryDir m_files;
    DBPERM* m_session = nullptr;
    QString m_pdf;  // the template, or the plain PDF
    QString m_stamp;
    QString m_fdf;
    bool m_filled = false;  // the form was filled from its FDF
    int m_mode = Review;
    int m_noteId = 0;
};
