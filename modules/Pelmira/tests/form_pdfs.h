#pragma once
// Small PDFs for the tests, made with libqpdf, and what `qpdf --json` reads
// back from a PDF.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace pelmira::test {

// A one-page form (612 x 792) with the kinds of field the filling writes:
// the text field "b12c96nmstreet_addr" (72 700 372 720; its sample value
// "TEMPLATE STREET" drawn by the template), the multi-line text
// "b12c96nmbottom_note" (72 600 372 680, its font size fitted), the check box
// "b12c96nfagree" (states /Yes and /Off), the radio group "b12c96nfsigned_by"
// (buttons /PL and /RA) and the push button "button1" (300 100 450 130:
// 150 x 30). And what a person meets in the PDF view: the right-aligned
// "amount_right" (400 700 540 720), the centred "unit_centred" (400 660 540
// 680), "plain_font" (72 470 372 490) in a Helvetica without the euro sign,
// and the choice "province_choice" (400 600 540 620: Ontario, Quebec,
// Manitoba); the read-only "office_use" (400 560 540 580) holds "OFFICE".
// Text fields draw Helvetica at 10 points.
void writeFormTemplate(const QString& path);

// One page `width` x `height` points registered as `pageName` in the catalog's
// /Names /Pages tree, showing the text "SIGNATURE".
void writeStamp(const QString& path, double width, double height, const QString& pageName = QStringLiteral("face1"));

// A plain one-page PDF showing `lines`, as a report is.
void writeReport(const QString& path, const QStringList& lines);

// A file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// `qpdf --json` of the file (empty when qpdf fails).
QJsonObject qpdfJson(const QString& path);

// The form fields as qpdf reads them back.
struct JsonField {
    bool found = false;
    QString value;            // a text's value, or a state name such as "/Yes"
    QStringList states;       // each widget's appearance state, in order
    QList<double> rectangle;  // the first widget's /Rect
};
JsonField jsonField(const QJsonObject& json, const QString& fullName);
// Names of every field.
QStringList jsonFieldNames(const QJsonObject& json);

}  // namespace pelmira::test
