#pragma once
// Showing and printing PDF forms and documents.

#include <QString>

class QWidget;

// Shows (mode 1), prints silently (mode 0) or prints (mode 2) an FDF or PDF
// file. An FDF file (a path whose first "fdf" is its ending) is read for the
// form and the signature stamp it names, in the temporary folder; without a
// form the fallback PDF is shown. The PDF view of Pelmira takes the request,
// with the record id and the frame to ask (null: the main window). Without
// that module the file goes to the desktop: opened for mode 1 (and any mode
// other than 0 and 2), printed for modes 0 and 2. True when the file was
// handed over: to the PDF view, or taken by the desktop.
extern "C" bool LaunchAcrobat(QString path, int mode, int recordId, QWidget* frame, QString fallbackPdf);
