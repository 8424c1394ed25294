#pragma once
// Lays a document out on the pages of a note's page layout and paints them on
// a printer (paper, preview or PDF), with the note's header and footer in the
// top and bottom margins.

#include "core/people/notes_info.h"

#include <QString>
#include <QStringList>

class QPrinter;
class QTextDocument;

namespace ht {

class HtmlDocument;
class PrintStart;

// The page size of a layout in its own unit ("in" or "cm").
struct PageGeometry {
    double width = 0;
    double height = 0;
    QString unit;
};

class DocumentPaginator {
public:
    // Paper by exact name and orientation: "Letter" and "Legal" portrait or
    // landscape (neither: a portrait Letter), "Com-10" in any orientation, the
    // other papers of the page setup list (Letter Small, Tabloid, Ledger,
    // Executive, A3, A4, A5) at their own size; any other name is a portrait Letter.
    static PageGeometry pageGeometry(const NotePageLayout& layout);
    // Gives the printer the layout's paper, orientation and margins.
    static void setUpPrinter(QPrinter& printer, const NotePageLayout& layout);
    // The header or footer codes for one page as left, centre and right texts:
    // &p page, &P pages, &w title, &u address, &d/&D short/long date, &t/&T time,
    // && an ampersand; "&b" moves on to the right part (a second "&b": the centre
    // part lies between them).
    static QStringList expandCodes(const QString& codes, int page, int pages, const QString& title);
    // Paints every page on a printer of its own, the preview's; the number of
    // pages, 0 when the printer could not be painted on.
    static int paint(const HtmlDocument& document, QPrinter& printer, const NotePageLayout& layout);
    // Paints every page on a print that has started; the number of pages.
    static int paint(const HtmlDocument& document, PrintStart& print, const NotePageLayout& layout);
    // A plain document laid out in the printer's page, its pages numbered in
    // the bottom margin's centre, on a print that has started.
    static int paintPlain(const QTextDocument& document, PrintStart& print);
    // The same on a printer of its own (a PDF file's); 0 when it could not be painted on.
    static int paintPlain(const QTextDocument& document, QPrinter& printer);
};

}  // namespace ht
