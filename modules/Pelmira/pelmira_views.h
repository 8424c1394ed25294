#pragma once
// The view classes of the module that the main frame opens.

#include <QObject>

class QWidget;
struct ViewClass;

namespace pelmira {

extern const ViewClass kPendingFormsView;  // CPendingForms
extern const ViewClass kPdfView;           // CPDFView

// Tells who asked ShowPDF with a window of its own that the PDF view was
// opened for it: the legal forms dialog closes then.
class PdfViewRequests : public QObject {
    Q_OBJECT

signals:
    void viewOpened(QWidget* window);
};

PdfViewRequests& pdfViewRequests();

}  // namespace pelmira
