/*
 * Pairs the name of each view with a function that builds it under a given parent, and shares one
 * PdfViewRequests object, created on the first call.
 */
#include "modules/Pelmira/pelmira_views.h"

#include "modules/Pelmira/pending/pending_forms.h"
#include "modules/Pelmira/view/pdf_view.h"
#include "platform/view_interface.h"

namespace pelmira {

const ViewClass kPendingFormsView{"CPendingForms", [](QWidget* parent) -> QWidget* { return new CPendingForms(parent); }};
const ViewClass kPdfView{"CPDFView", [](QWidget* parent) -> QWidget* { return new CPDFView(parent); }};

PdfViewRequests& pdfViewRequests()
{
    static PdfViewRequests requests;
    return requests;
}

}  // namespace pelmira
