/*
 * Lays a finished ReportTable out as a rich text document and has DocumentPaginator paint it,
 * either into a PDF file or onto a job begun through PrintStart. Both ways use the same two steps,
 * setUpReportPage for the paper and fillReportDocument for the content, so they differ only in the
 * printer they paint to. The layout is set on the printer before painting starts. The document is
 * read from the table's parallel lists: a kind and a list of texts for each row, a header and a
 * numeric flag for each column.
 */
#include "modules/Reports/viewer/report_printing.h"

#include "controls/documents/document_paginator.h"
#include "controls/documents/print_start.h"

#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace ht::reports {

void fillReportDocument(QTextDocument& document, const ReportTable& table)
{
    document.clear();
    document.setMetaInformation(QTextDocument::DocumentTitle, table.title);
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setBottomMargin(12);
    QTextCharFormat titleFormat;
    titleFormat.setFontPointSize(16);
    titleFormat.setFontWeight(QFont::Bold);
    cursor.setBlockFormat(centred);
    cursor.insertText(table.title, titleFormat);
    for (const QString& subtitle : table.subtitles) {
        cursor.insertBlock(centred);
        // The default format keeps a subtitle from taking over the title's large bold type.
        cursor.insertText(subtitle, QTextCharFormat());
    }
    // A table without columns ends here, with just its title and subtitles.
    if (table.headers.isEmpty())
        return;

    QTextTableFormat format;
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    // Qt repeats this row at the top of each page the table runs on to.
    format.setHeaderRowCount(1);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    const int columns = int(table.headers.size());
    // Grid row 0 holds the headers, so row n of the table goes to grid row n + 1.
    QTextTable* grid = cursor.insertTable(int(table.texts.size()) + 1, columns, format);
    QTextCharFormat headerFormat;
    headerFormat.setFontWeight(QFont::Bold);
    const auto put = [&](int row, int column, const QString& text, const QTextCharFormat& charFormat, bool numeric) {
        QTextCursor cell = grid->cellAt(row, column).firstCursorPosition();
        QTextBlockFormat block;
        block.setAlignment(numeric ? Qt::AlignRight : Qt::AlignLeft);
        cell.setBlockFormat(block);
        cell.insertText(text, charFormat);
    };
    for (int column = 0; column < columns; ++column)
        put(0, column, table.headers.at(column), headerFormat, table.numeric[size_t(column)]);
    for (size_t row = 0; row < table.texts.size(); ++row) {
        const ReportRowKind kind = table.kinds[row];
        // Groups' headers and footers and the summary stand out from the rows they frame.
        const QTextCharFormat rowFormat = kind == ReportRowKind::Detail ? QTextCharFormat() : headerFormat;
        // A group's header stays left-aligned even when the first column is numeric, because its
        // text is spread over the full width by the merge below.
        for (int column = 0; column < columns; ++column)
            put(int(row) + 1, column, table.texts[row].value(column), rowFormat,
                table.numeric[size_t(column)] && kind != ReportRowKind::GroupHeader);
        if (kind == ReportRowKind::GroupHeader && columns > 1)
            grid->mergeCells(int(row) + 1, 0, 1, columns);
    }
}

void setUpReportPage(QPrinter& printer, const JrxmlPage& page)
{
    // The page size is named upright; a landscape page lies on its side.
    QSizeF size(page.width, page.height);
    // QPageSize wants the upright size and the orientation turns it: 842 by 595 points becomes 595
    // by 842 here, and Landscape lays it down again.
    if (page.landscape && size.width() > size.height())
        size.transpose();
    const QMarginsF margins(page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin);
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      margins, QPageLayout::Point, QMarginsF()));
}

bool writeReportPdf(const ReportTable& table, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(table.title);
    setUpReportPage(printer, table.page);
    QTextDocument document;
    fillReportDocument(document, table);
    // Nothing painted counts as failure, before the printer's state and the file are looked at.
    if (ht::DocumentPaginator::paintPlain(document, printer) == 0)
        return false;
    return printer.printerState() != QPrinter::Error && QFileInfo::exists(path);
}

bool printReportTable(const ReportTable& table, bool withDialog, QWidget* parent)
{
    ht::PrintStart print({table.documentName, parent, withDialog});
    // The layout has to be in place before begin(), which starts the job.
    setUpReportPage(print.printer(), table.page);
    if (print.begin() == ht::PrintStarted::No)
        return false;
    // The document is built only once the job has started, so a cancelled dialog costs no layout
    // work.
    QTextDocument document;
    fillReportDocument(document, table);
    ht::DocumentPaginator::paintPlain(document, print);
    return true;
}

}  // namespace ht::reports
