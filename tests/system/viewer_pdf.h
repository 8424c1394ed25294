#pragma once
// The report viewer of the program folder, run through a stand-in in a folder
// of its own that the "Location" value "Viewer" names: the stand-in notes the
// arguments it was started with and has the real viewer write the report as
// a PDF file instead of showing it.

#include <QString>

namespace systest {

// Puts the stand-in into `folder`, writing `pdfName` and "arguments.txt" there, and points the program at it.
void useViewerWritingPdf(const QString& folder, const QString& pdfName);
// Points the program at its own viewer again.
void useProgramViewer();

}  // namespace systest
