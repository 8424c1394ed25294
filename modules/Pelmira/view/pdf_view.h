#pragma once
// The PDF view: shows a filled legal form, or a plain PDF such as a report,
// inside the frame. A form is the template filled from its FDF with the
// signature stamp in place; the screen and the printer get its flattened copy.
// Mode 1 keeps the view open for review; mode 0 prints on the default printer
// and closes, mode 2 prints through the print dialog and closes. Save writes
// the form back into its saved-form note; Save a copy as and Send by mail take
// the filled PDF, its fields kept.

#include "platform/view_interface.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

class QPdfDocument;
class QPdfView;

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

    // Writes the form into its note; false, after telling why, when it could not.
    bool save();
    // The filled PDF to a file the user picks; false when cancelled or not written.
    bool saveCopyAs();
    // The filled PDF to the mail program; false when it was not handed over.
    bool sendByMail();

    // The PDF on screen and at the printer: the flattened form, or the plain PDF as it is.
    QString shownPdf() const { return m_shown; }
    // The filled form with its fields, or the plain PDF.
    QString filledPdf() const { return m_filled; }
    QPdfDocument* document() const { return m_document; }

private:
    bool copyFilledTo(const QString& path);

    QPdfDocument* m_document;
    QPdfView* m_view;
    QTemporaryDir m_files;
    DBPERM* m_session = nullptr;
    QString m_pdf;  // the template, or the plain PDF
    QString m_stamp;
    QString m_fdf;
    QString m_filled;
    QString m_shown;
    int m_mode = Review;
    int m_noteId = 0;
};
