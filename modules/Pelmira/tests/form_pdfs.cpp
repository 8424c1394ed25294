/*
 * Builds one-page PDFs object by object with libqpdf, and reads any PDF back through the JSON that
 * the qpdf program prints. Each writer starts from an empty document, adds its page with
 * newPage(), hangs further dictionaries on the page or the catalog, and ends in write(). For
 * reading, qpdfJson() runs the program once and the caller hands its result to jsonField() or
 * jsonFieldNames(). The object handles refer to shared objects, so changing what getKey() returns
 * changes the document itself. Nothing is kept between calls.
 */
#include "modules/Pelmira/tests/form_pdfs.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace pelmira::test {
namespace {

using Obj = QPDFObjectHandle;

// An indirect object, so that the page, the form's resources and a field's look can all refer to
// one font. WinAnsiEncoding includes the euro sign.
Obj helvetica(QPDF& pdf)
{
    return pdf.makeIndirectObject(
        Obj::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
}

// The content must select its font as /F1, the one name put into the page's resources. The
// returned handle is the page in the document, so callers can still add keys such as /Annots to
// it.
Obj newPage(QPDF& pdf, double width, double height, const std::string& content, Obj font)
{
    Obj page = pdf.makeIndirectObject(Obj::parse("<< /Type /Page /Resources << /Font << >> >> >>"));
    page.replaceKey("/MediaBox", Obj::newArray(Obj::Rectangle(0, 0, width, height)));
    page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
    page.replaceKey("/Contents", Obj::newStream(&pdf, content));
    QPDFPageDocumentHelper(pdf).addPage(page, false);
    return page;
}

// The /BBox of 14 x 14 matches the buttons' /Rect, for example 72 to 86 and 560 to 574, so the
// look is drawn unscaled.
Obj stateLook(QPDF& pdf, const std::string& content)
{
    Obj look = Obj::newStream(&pdf, content);
    look.replaceDict(Obj::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 14 14] >>"));
    return look;
}

// A widget with the states `on` and /Off, showing a filled square when on.
void giveStates(QPDF& pdf, Obj widget, const std::string& on)
{
    widget.replaceKey("/AP", Obj::parse("<< /N << >> >>"));
    // The square runs from 3 to 11 in both directions, leaving a margin of 3 inside the 14 x 14
    // box. The key `on` is also the state name that /AS must hold for this look to show.
    widget.getKey("/AP").getKey("/N").replaceKey(on, stateLook(pdf, "0 g 3 3 8 8 re f"));
    widget.getKey("/AP").getKey("/N").replaceKey("/Off", stateLook(pdf, ""));
}

void write(QPDF& pdf, const QString& path)
{
    // The writer keeps the name's pointer until it writes: the bytes must outlive it.
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter writer(pdf, fileName.constData());
    writer.write();
}

}  // namespace

void writeFormTemplate(const QString& path)
{
    QPDF pdf;
    pdf.emptyPDF();
    const Obj font = helvetica(pdf);
    // Helvetica in the standard encoding: no euro sign.
    const Obj plainFont = pdf.makeIndirectObject(Obj::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    Obj page = newPage(pdf, 612, 792, "BT /F1 14 Tf 72 750 Td (Notice to End your Tenancy) Tj ET", font);
    // Lays the entries of `dict` over the common widget keys. /F 4 lets the widget print. The
    // result is indirect because the same object is listed both in the page's /Annots and in the
    // form's fields.
    const auto widget = [&](const std::string& dict) {
        Obj w = pdf.makeIndirectObject(Obj::parse("<< /Type /Annot /Subtype /Widget /F 4 >>"));
        for (const std::string& key : Obj::parse(dict).getKeys())
            w.replaceKey(key, Obj::parse(dict).getKey(key));
        w.replaceKey("/P", page);
        return w;
    };
    Obj text = widget("<< /FT /Tx /T (b12c96nmstreet_addr) /Rect [72 700 372 720] /DA (/Helv 10 Tf 0 g) "
                      "/V (TEMPLATE STREET) >>");
    // The template's own look of its sample value.
    Obj sample = Obj::newStream(&pdf, "/Tx BMC BT /Helv 10 Tf 2 6 Td (TEMPLATE STREET) Tj ET EMC");
    // The box is the field's size: 372 - 72 = 300 wide and 720 - 700 = 20 high. The font is added
    // afterwards because parsed text cannot refer to the font object made above.
    sample.replaceDict(
        Obj::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 300 20] /Resources << /Font << >> >> >>"));
    sample.getDict().getKey("/Resources").getKey("/Font").replaceKey("/Helv", font);
    text.replaceKey("/AP", Obj::newDictionary());
    text.getKey("/AP").replaceKey("/N", sample);
    // Flag 4096 makes the text multi-line, and size 0 in /DA leaves the font size to whoever draws
    // the value.
    Obj note = widget("<< /FT /Tx /Ff 4096 /T (b12c96nmbottom_note) /Rect [72 600 372 680] /DA (/Helv 0 Tf 0 g) >>");
    Obj check = widget("<< /FT /Btn /T (b12c96nfagree) /Rect [72 560 86 574] /V /Off /AS /Off >>");
    giveStates(pdf, check, "/Yes");
    // 49152 is 32768 (radio buttons) plus 16384 (one button always stays chosen once set). The
    // group holds the name and the value but has no /Rect: only its two kids are widgets.
    Obj radio = pdf.makeIndirectObject(Obj::parse("<< /FT /Btn /Ff 49152 /T (b12c96nfsigned_by) /V /Off >>"));
    Obj landlord = widget("<< /Rect [72 520 86 534] /AS /Off >>");
    Obj agent = widget("<< /Rect [120 520 134 534] /AS /Off >>");
    giveStates(pdf, landlord, "/PL");
    giveStates(pdf, agent, "/RA");
    landlord.replaceKey("/Parent", radio);
    agent.replaceKey("/Parent", radio);
    radio.replaceKey("/Kids", Obj::newArray(std::vector<Obj>{landlord, agent}));
    // Flag 65536 makes a push button, which holds no value.
    Obj button = widget("<< /FT /Btn /Ff 65536 /T (button1) /Rect [300 100 450 130] >>");
    Obj amount = widget("<< /FT /Tx /T (amount_right) /Q 2 /Rect [400 700 540 720] /DA (/Helv 10 Tf 0 g) >>");
    Obj unit = widget("<< /FT /Tx /T (unit_centred) /Q 1 /Rect [400 660 540 680] /DA (/Helv 10 Tf 0 g) >>");
    Obj standard = widget("<< /FT /Tx /T (plain_font) /Rect [72 470 372 490] /DA (/HeSt 10 Tf 0 g) >>");
    // Flag 131072 makes the choice a drop-down list.
    Obj province = widget("<< /FT /Ch /Ff 131072 /T (province_choice) /Rect [400 600 540 620] /DA (/Helv 10 Tf 0 g) "
                          "/Opt [(Ontario) (Quebec) (Manitoba)] >>");
    Obj office =
        widget("<< /FT /Tx /Ff 1 /T (office_use) /V (OFFICE) /Rect [400 560 540 580] /DA (/Helv 10 Tf 0 g) >>");
    // The page lists what is drawn, so the two radio buttons stand here and their group does not.
    // The form's /Fields below has the group instead: 11 annotations, 10 fields.
    Obj annotations = Obj::newArray(
        std::vector<Obj>{text, note, check, landlord, agent, button, amount, unit, standard, province, office});
    page.replaceKey("/Annots", annotations);

    // The font names in each /DA are looked up here, so /Helv and /HeSt must both be present under
    // exactly those names.
    Obj acroForm = Obj::parse("<< /DA (/Helv 0 Tf 0 g) /DR << /Font << >> >> >>");
    acroForm.getKey("/DR").getKey("/Font").replaceKey("/Helv", font);
    acroForm.getKey("/DR").getKey("/Font").replaceKey("/HeSt", plainFont);
    acroForm.replaceKey("/Fields",
                        Obj::newArray(std::vector<Obj>{text, note, check, radio, button, amount, unit, standard,
                                                       province, office}));
    pdf.getRoot().replaceKey("/AcroForm", acroForm);
    write(pdf, path);
}

// Fills the whole page blue before drawing the text in black, so the stamp's full extent can be
// seen wherever it is placed.
void writeStamp(const QString& path, double width, double height, const QString& pageName)
{
    QPDF pdf;
    pdf.emptyPDF();
    const Obj page = newPage(pdf, width, height, "0 0 1 rg 0 0 " + std::to_string(width) + ' ' + std::to_string(height) +
                                                     " re f 0 g BT /F1 12 Tf 4 4 Td (SIGNATURE) Tj ET",
                             helvetica(pdf));
    // A name tree's /Names array alternates key and value. With one pair the root can hold it
    // directly and needs no /Kids.
    Obj names = Obj::newArray();
    names.appendItem(Obj::newUnicodeString(pageName.toStdString()));
    names.appendItem(page);
    Obj tree = pdf.makeIndirectObject(Obj::newDictionary());
    tree.replaceKey("/Names", names);
    pdf.getRoot().replaceKey("/Names", Obj::newDictionary());
    pdf.getRoot().getKey("/Names").replaceKey("/Pages", tree);
    write(pdf, path);
}

void writeReport(const QString& path, const QStringList& lines)
{
    QPDF pdf;
    pdf.emptyPDF();
    // 16 TL sets the line spacing that T* moves down by: the first line stands at 740, the second
    // at 724, the third at 708. An empty list gives a blank page.
    std::string content = "BT /F1 12 Tf 72 740 Td 16 TL";
    for (const QString& line : lines)
        content += " (" + line.toStdString() + ") Tj T*";
    newPage(pdf, 612, 792, content + " ET", helvetica(pdf));
    write(pdf, path);
}

QJsonObject qpdfJson(const QString& path)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), path});
    // A program that cannot be started or takes over 30 seconds fails the wait. qpdf also exits
    // with a code other than 0 when it only has warnings, so such a file gives an empty object
    // too.
    if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object();
}

namespace {

// A string of qpdf's JSON: "u:" text, "b:" bytes in hexadecimal, or a name as it stands.
QString jsonText(const QJsonValue& value)
{
    // "u:OFFICE" gives "OFFICE", "b:4142" gives "AB" with one Latin-1 letter a byte, and "/Yes"
    // stays as it is. A value that is not a string gives an empty text.
    const QString text = value.toString();
    if (text.startsWith(QLatin1String("u:")))
        return text.mid(2);
    if (text.startsWith(QLatin1String("b:")))
        return QString::fromLatin1(QByteArray::fromHex(text.mid(2).toLatin1()));
    return text;
}

// Looks up a reference such as "12 0 R" under the key "obj:12 0 R" in each part of the "qpdf"
// array. An unknown reference, or an object without a dictionary as its value, gives an empty
// object.
QJsonObject objectValue(const QJsonObject& json, const QString& reference)
{
    for (const QJsonValue& part : json.value(QLatin1String("qpdf")).toArray()) {
        const QJsonObject objects = part.toObject();
        const QJsonValue found = objects.value(QStringLiteral("obj:") + reference);
        if (found.isObject())
            return found.toObject().value(QLatin1String("value")).toObject();
    }
    return {};
}

}  // namespace

// qpdf lists one entry per widget, so a radio group appears once for each button under the same
// full name. The first entry gives the value and the rectangle, and each one adds its state. An
// unknown name leaves `found` false.
JsonField jsonField(const QJsonObject& json, const QString& fullName)
{
    JsonField field;
    for (const QJsonValue& entry : json.value(QLatin1String("acroform")).toObject().value(QLatin1String("fields")).toArray()) {
        const QJsonObject widget = entry.toObject();
        if (widget.value(QLatin1String("fullname")).toString() != fullName)
            continue;
        const QJsonObject annotation = widget.value(QLatin1String("annotation")).toObject();
        if (!field.found) {
            field.found = true;
            field.value = jsonText(widget.value(QLatin1String("value")));
            // The field's entry only names the widget's object; /Rect has to be read from that
            // object's own dictionary.
            for (const QJsonValue& number :
                 objectValue(json, annotation.value(QLatin1String("object")).toString()).value(QLatin1String("/Rect")).toArray())
                field.rectangle << number.toDouble();
        }
        // A widget without a state adds an empty text, which keeps the list in step with the
        // widgets.
        field.states << annotation.value(QLatin1String("appearancestate")).toString();
    }
    return field;
}

QStringList jsonFieldNames(const QJsonObject& json)
{
    QStringList names;
    for (const QJsonValue& entry : json.value(QLatin1String("acroform")).toObject().value(QLatin1String("fields")).toArray())
        names << entry.toObject().value(QLatin1String("fullname")).toString();
    // The buttons of a radio group repeat its name; the first occurrence keeps its place.
    names.removeDuplicates();
    return names;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace pelmira::test
