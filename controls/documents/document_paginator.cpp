/*
 * Paints a text document page by page on a QPrinter. The work is done on a copy laid out for the
 * printer; the page count comes from that layout, and each page is a window moved down over it,
 * with header and footer texts in the margins. The paint area is read from the printer, while the
 * layout given to paint supplies just the header and footer codes, so setUpPrinter has to run
 * before painting for the note's paper and margins to count. Page turns go through a callback, so
 * one loop serves both a printer with its own painter and a print already under way.
 */
#include "controls/documents/document_paginator.h"

#include "controls/documents/html_document.h"
#include "controls/documents/print_start.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <functional>
#include <memory>

namespace ht {

// Sizes are worked out in inches and converted at the end when unitOfMeasure is 0: portrait A4 is
// 210 / 25.4 inches wide, and times 2.54 that gives 21 cm. Paper names must match exactly, case
// included.
PageGeometry DocumentPaginator::pageGeometry(const NotePageLayout& layout)
{
    // The other papers of the page setup list, portrait, in inches.
    static const struct {
        const char* name;
        double width;
        double height;
    } otherPapers[] = {
        {"Letter Small", 8.5, 11},
        {"Tabloid", 11, 17},
        {"Ledger", 17, 11},
        {"Executive", 7.25, 10.5},
        {"A3", 297 / 25.4, 420 / 25.4},
        {"A4", 210 / 25.4, 297 / 25.4},
        {"A5", 148 / 25.4, 210 / 25.4},
    };
    double width = 8.5;
    double height = 11;
    const bool portrait = layout.orientation == 1;
    const bool landscape = layout.orientation == 2;
    if (layout.paperSize == QLatin1String("Letter") && landscape) {
        width = 11;
        height = 8.5;
    } else if (layout.paperSize == QLatin1String("Legal") && (portrait || landscape)) {
        // Legal with neither orientation misses this branch, matches nothing in the table and
        // keeps the 8.5 by 11 set above.
        width = portrait ? 8.5 : 14;
        height = portrait ? 14 : 8.5;
    } else if (layout.paperSize == QLatin1String("Com-10")) {
        width = 9.5;
        height = 4.125;
    } else {
        for (const auto& paper : otherPapers) {
            if (layout.paperSize == QLatin1String(paper.name)) {
                // Landscape swaps the sides of the table's entry, so Ledger, listed as 17 by 11,
                // comes out as 11 by 17.
                width = landscape ? paper.height : paper.width;
                height = landscape ? paper.width : paper.height;
            }
        }
    }
    const bool inches = layout.unitOfMeasure != 0;
    const double factor = inches ? 1 : 2.54;
    return {width * factor, height * factor, inches ? QStringLiteral("in") : QStringLiteral("cm")};
}

void DocumentPaginator::setUpPrinter(QPrinter& printer, const NotePageLayout& layout)
{
    const PageGeometry geometry = pageGeometry(layout);
    const bool inches = layout.unitOfMeasure != 0;
    const double scale = inches ? 1 : 10;  // centimetres to millimetres
    QSizeF size(geometry.width * scale, geometry.height * scale);
    auto orientation = QPageLayout::Portrait;
    // QPageSize takes the upright form and the orientation turns it: a landscape Letter arrives as
    // 11 by 8.5 and is passed on as 8.5 by 11 with Landscape. Com-10 is wider than high, so it is
    // turned whatever orientation the layout holds.
    if (size.width() > size.height()) {
        size.transpose();
        orientation = QPageLayout::Landscape;
    }
    const QPageSize pageSize(size, inches ? QPageSize::Inch : QPageSize::Millimeter, layout.paperSize);
    // The margins are in the layout's own unit and need the same scale as the paper: 2.5 cm
    // becomes 25 mm.
    const QMarginsF margins(layout.left * scale, layout.top * scale, layout.right * scale, layout.bottom * scale);
    printer.setPageLayout(
        QPageLayout(pageSize, orientation, margins, inches ? QPageLayout::Inch : QPageLayout::Millimeter));
}

// Builds the parts in one pass: text and codes add to the last part, and "&b" opens a new one. For
// page 2 of 5, "&w&bPage &p of &P" gives the title, an empty centre and "Page 2 of 5". The title
// is added as it stands, so an "&p" inside it is not expanded.
QStringList DocumentPaginator::expandCodes(const QString& codes, int page, int pages, const QString& title)
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList parts{QString()};
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QChar c = codes.at(i);
        // An ampersand at the very end has no code letter after it and is kept as text; the test
        // also keeps the read of the next character in range.
        if (c != u'&' || i + 1 == codes.size()) {
            parts.last() += c;
            continue;
        }
        switch (codes.at(++i).unicode()) {
        case u'p': parts.last() += QString::number(page); break;
        case u'P': parts.last() += QString::number(pages); break;
        case u'w': parts.last() += title; break;
        case u'u': break;  // a stored note has no address
        case u'd': parts.last() += locale.toString(now.date(), QLocale::ShortFormat); break;
        case u'D': parts.last() += locale.toString(now.date(), QLocale::LongFormat); break;
        case u't': parts.last() += locale.toString(now.time(), QLocale::ShortFormat); break;
        case u'T': parts.last() += now.time().toString(QStringLiteral("HH:mm:ss")); break;
        case u'b': parts.append(QString()); break;
        case u'&': parts.last() += u'&'; break;
        // An unknown code stays visible together with its ampersand.
        default: parts.last() += QString(c) + codes.at(i); break;
        }
    }
    // One "&b": left and right; two: left, centre and right.
    if (parts.size() == 2)
        parts.insert(1, QString());
    // Text without "&b" is a single left part; paginatorDrawBand indexes three parts, so the
    // others are filled in empty.
    while (parts.size() < 3)
        parts.append(QString());
    // From the second "&b" on, everything runs together on the right: "A&bB&bC&bD" gives "A", "B"
    // and "CD".
    if (parts.size() > 3)
        parts = QStringList{parts.at(0), parts.at(1), parts.mid(2).join(QString())};
    return parts;
}

// The three texts share the full width of the band and differ just in alignment. The list must
// hold at least three entries, which expandCodes sees to.
static void paginatorDrawBand(QPainter& painter, const QRectF& band, const QStringList& parts)
{
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        if (!parts.at(i).isEmpty())
            painter.drawText(band, int(aligns[i] | Qt::AlignVCenter | Qt::TextSingleLine), parts.at(i));
    }
}

// Paints `copy`, already laid out for the printer, page by page inside the
// printer's paint rectangle, with the header and footer codes in the top and
// bottom margins; `newPage` moves on between pages.
static int paginatorPaintPages(QTextDocument& copy, QPainter& painter, QPrinter& printer, const QString& header,
                               const QString& footer, const QString& title, const QFont& bandBase,
                               const std::function<bool()>& newPage)
{
    const int dpi = printer.resolution();
    const QRectF full = printer.pageLayout().fullRectPixels(dpi);
    const QRectF paint = printer.pageLayout().paintRectPixels(dpi);
    // The painter's origin is the top left corner of the area inside the margins.
    const QRectF content(0, 0, paint.width(), paint.height());
    // The bands lie outside the content area, in the margins. Letter at 100 dpi with one-inch
    // margins has a paint rectangle of 650 by 900 at (100, 100), so the header runs from y = -100
    // to 0 and the footer from 900 to 1000.
    const QRectF headerBand(0, -paint.top(), paint.width(), paint.top());
    const QRectF footerBand(0, paint.height(), paint.width(), full.height() - paint.bottom());

    // The paint device is set before the pages are counted, so text is measured at the printer's
    // resolution and the page breaks match what is painted.
    copy.documentLayout()->setPaintDevice(&printer);
    copy.setPageSize(content.size());
    const int pages = copy.pageCount();

    QFont bandFont(bandBase, &printer);
    bandFont.setPointSizeF(9);
    for (int page = 0; page < pages; ++page) {
        // The painter already stands on the first page, so a page turn comes before the later ones
        // only. A failed turn ends the job with the number of pages painted so far.
        if (page > 0 && !newPage())
            return page;
        painter.setFont(bandFont);
        painter.setPen(Qt::black);
        paginatorDrawBand(painter, headerBand, DocumentPaginator::expandCodes(header, page + 1, pages, title));
        paginatorDrawBand(painter, footerBand, DocumentPaginator::expandCodes(footer, page + 1, pages, title));

        painter.save();
        painter.setClipRect(content);
        // The pages lie below one another in the layout: with a content height of 900, the third
        // page is moved up by 1800. The clip is set before the move, so it stays on the content
        // area of the paper.
        painter.translate(0, -page * content.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // A line that starts where the next page begins is that page's: drawn here it would be clipped
        // from sight but left in the PDF's text, found and copied twice.
        context.clip = QRectF(0, page * content.height(), content.width(), content.height() - 0.01);
        copy.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return pages;
}

static int paginatorPaintHtml(const HtmlDocument& document, QPainter& painter, QPrinter& printer,
                              const NotePageLayout& layout, const std::function<bool()>& newPage)
{
    // A copy is laid out for the printer, so the document on screen keeps its own layout.
    std::unique_ptr<HtmlDocument> copy(document.copy());
    // The printer's margins already frame the page; the document's own margin would be added to
    // them.
    copy->setDocumentMargin(0);
    return paginatorPaintPages(*copy, painter, printer, layout.header, layout.footer,
                               document.metaInformation(QTextDocument::DocumentTitle), document.defaultFont(), newPage);
}

// The painter lives for this one call: page turns go straight to the printer, and end() finishes
// the output before the count is returned.
int DocumentPaginator::paint(const HtmlDocument& document, QPrinter& printer, const NotePageLayout& layout)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const int pages = paginatorPaintHtml(document, painter, printer, layout, [&printer] { return printer.newPage(); });
    painter.end();
    return pages;
}

// The painter belongs to the print and is neither begun nor ended here.
int DocumentPaginator::paint(const HtmlDocument& document, PrintStart& print, const NotePageLayout& layout)
{
    return paginatorPaintHtml(document, print.painter(), print.printer(), layout, [&print] { return print.newPage(); });
}

// The empty header expands to three empty parts and draws nothing. The footer has its number
// between two "&b" marks, so page 3 gives "", "3" and "".
static int paginatorPaintPlain(const QTextDocument& document, QPainter& painter, QPrinter& printer,
                               const std::function<bool()>& newPage)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    return paginatorPaintPages(*copy, painter, printer, QString(), QStringLiteral("&b&p&b"),
                               document.metaInformation(QTextDocument::DocumentTitle), document.defaultFont(), newPage);
}

int DocumentPaginator::paintPlain(const QTextDocument& document, PrintStart& print)
{
    return paginatorPaintPlain(document, print.painter(), print.printer(), [&print] { return print.newPage(); });
}

int DocumentPaginator::paintPlain(const QTextDocument& document, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const int pages = paginatorPaintPlain(document, painter, printer, [&printer] { return printer.newPage(); });
    painter.end();
    return pages;
}

}  // namespace ht
