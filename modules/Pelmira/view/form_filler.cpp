#include "modules/Pelmira/view/form_filler.h"

#include "modules/Pelmira/view/stamp_place.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>

#include <map>
#include <set>

namespace pelmira {
namespace {

const QString kSignatureButton = QStringLiteral("button1");
// The name the filled signature field takes: its place and look are no longer the template's.
const char* const kPlacedSignature = "button2";
const QString kStampPage = QStringLiteral("face1");

std::string utf8(const QString& text) { return text.toStdString(); }

QPDFObjectHandle rectangle(const PdfRect& r)
{
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(r.left, r.bottom, r.right, r.top));
}

PdfRect rectOf(QPDFAnnotationObjectHelper& widget)
{
    const QPDFObjectHandle::Rectangle r = widget.getRect();
    return {r.llx, r.lly, r.urx, r.ury};
}

QPDFObjectHandle formStream(QPDF& pdf, const QByteArray& content, double width, double height,
                            QPDFObjectHandle resources)
{
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, content.toStdString());
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", rectangle({0, 0, width, height}));
    dict.replaceKey("/Resources", resources);
    return stream;
}

class Filler {
public:
    explicit Filler(QPDF& pdf) : m_pdf(pdf), m_form(pdf) {}

    void setValues(const ht::FdfData& fdf)
    {
        std::map<std::string, std::vector<QPDFFormFieldObjectHelper>> byName;
        std::set<QPDFObjGen> seen;
        for (QPDFFormFieldObjectHelper field : m_form.getFormFields()) {
            // The widgets of one field (a radio group's buttons) each name it.
            if (seen.insert(field.getObjectHandle().getObjGen()).second)
                byName[field.getFullyQualifiedName()].push_back(field);
        }
        for (const ht::FdfField& value : fdf.fields) {
            if (!value.appearanceFile.isEmpty())
                continue;
            const auto found = byName.find(utf8(value.name));
            if (found == byName.end())
                continue;
            for (QPDFFormFieldObjectHelper& field : found->second)
                setValue(field, value);
        }
        m_form.setNeedAppearances(false);
    }

    // Draws the stamp's page into button1's place; false when the stamp has no such page.
    bool placeStamp(QPDF& stamp, const QString& pageName)
    {
        QPDFObjectHandle page = namedPage(stamp, pageName);
        if (!page.isDictionary())
            return false;
        QPDFPageObjectHelper stampPage(page);
        QPDFObjectHandle picture = m_pdf.copyForeignObject(stampPage.getFormXObjectForPage());
        const QPDFObjectHandle::Rectangle box = picture.getDict().getKey("/BBox").getArrayAsRectangle();
        const double width = box.urx - box.llx;
        const double height = box.ury - box.lly;
        if (width <= 0 || height <= 0)
            return false;

        for (QPDFFormFieldObjectHelper field : m_form.getFormFields()) {
            if (field.getFullyQualifiedName() != utf8(kSignatureButton))
                continue;
            for (QPDFAnnotationObjectHelper widget : m_form.getAnnotationsForField(field)) {
                const PdfRect place = stampPlace(rectOf(widget), width, height);
                // The page scaled to fit the place whole, at its left and centred on its height.
                const double scale = std::min(place.width() / width, place.height() / height);
                const double dy = (place.height() - height * scale) / 2;
                const QByteArray content = "q " + QByteArray::number(scale, 'f', 6) + " 0 0 " +
                                           QByteArray::number(scale, 'f', 6) + ' ' +
                                           QByteArray::number(-box.llx * scale, 'f', 4) + ' ' +
                                           QByteArray::number(dy - box.lly * scale, 'f', 4) + " cm /Stamp Do Q\n";
                QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
                resources.getKey("/XObject").replaceKey("/Stamp", picture);
                QPDFObjectHandle look = formStream(m_pdf, content, place.width(), place.height(), resources);
                QPDFObjectHandle annotation = widget.getObjectHandle();
                annotation.replaceKey("/Rect", rectangle(place));
                QPDFObjectHandle appearances = QPDFObjectHandle::newDictionary();
                appearances.replaceKey("/N", look);
                annotation.replaceKey("/AP", appearances);
                annotation.removeKey("/AS");
            }
            m_form.setFormFieldName(field, kPlacedSignature);
            return true;
        }
        return false;
    }

private:
    void setValue(QPDFFormFieldObjectHelper& field, const ht::FdfField& value)
    {
        if (field.getFieldType() == "/Btn") {
            // Check boxes and radio groups take a state; the widgets' appearance states follow it.
            if (!field.isPushbutton())
                field.setV(QPDFObjectHandle::newName("/" + utf8(value.value)), false);
            return;
        }
        field.setV(utf8(value.value), false);
        // The template's look showed what the field held before.
        for (QPDFAnnotationObjectHelper widget : m_form.getAnnotationsForField(field))
            widget.getObjectHandle().removeKey("/AP");
    }

    // The page registered under `name` in the catalog's /Names /Pages tree.
    static QPDFObjectHandle namedPage(QPDF& stamp, const QString& name)
    {
        QPDFObjectHandle names = stamp.getRoot().getKey("/Names");
        if (!names.isDictionary() || !names.getKey("/Pages").isDictionary())
            return {};
        QPDFNameTreeObjectHelper tree(names.getKey("/Pages"), stamp);
        QPDFObjectHandle page;
        if (!tree.findObject(utf8(name), page))
            return {};
        return page;
    }

    QPDF& m_pdf;
    QPDFAcroFormDocumentHelper m_form;
};

void write(QPDF& pdf, const QString& path)
{
    // The writer keeps the name's pointer until it writes: the bytes must outlive it.
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter writer(pdf, fileName.constData());
    writer.write();
}

void read(QPDF& pdf, const QString& path)
{
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
}

// A state's name as an FDF holds it: without the slash, "Off" when there is none.
QString stateOf(QPDFObjectHandle value)
{
    return value.isName() ? QString::fromStdString(value.getName().substr(1)) : QStringLiteral("Off");
}

QString textOf(QPDFObjectHandle value)
{
    if (value.isString())
        return QString::fromStdString(value.getUTF8Value());
    // A list that lets several choices be picked: the first of those picked.
    if (value.isArray() && value.getArrayNItems() > 0 && value.getArrayItem(0).isString())
        return QString::fromStdString(value.getArrayItem(0).getUTF8Value());
    return {};
}

}  // namespace

QString fillForm(const FormFiles& files, const ht::FdfData& fdf)
{
    try {
        QPDF pdf;
        read(pdf, files.templatePdf);
        Filler filler(pdf);
        filler.setValues(fdf);

        // The stamp's objects are copied when the form is written: it stays open until then.
        QPDF stamp;
        stamp.setSuppressWarnings(true);
        if (!files.stampPdf.isEmpty() && QFile::exists(files.stampPdf)) {
            QString pageName = kStampPage;
            for (const ht::FdfField& field : fdf.fields)
                if (field.name == kSignatureButton && !field.appearancePage.isEmpty())
                    pageName = field.appearancePage;
            try {
                stamp.processFile(QFile::encodeName(files.stampPdf).constData());
                filler.placeStamp(stamp, pageName);
            } catch (const std::exception&) {
                // A stamp that cannot be read leaves the signature field as the template has it.
            }
        }
        write(pdf, files.filledPdf);
        return {};
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
}

QString flattenForm(const QString& pdf, const QString& flatPdf)
{
    try {
        QPDF form;
        read(form, pdf);
        QPDFPageDocumentHelper pages(form);
        // Poppler names the one look of a choice it draws as a state of it: with no
        // states to choose from, the name would only keep that look off the page.
        for (QPDFPageObjectHelper page : pages.getAllPages())
            for (QPDFAnnotationObjectHelper annotation : page.getAnnotations()) {
                QPDFObjectHandle widget = annotation.getObjectHandle();
                if (annotation.getAppearanceDictionary().getKey("/N").isStream() && widget.hasKey("/AS"))
                    widget.removeKey("/AS");
            }
        pages.flattenAnnotations();
        write(form, flatPdf);
        return {};
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
}

std::optional<std::vector<ht::FdfField>> formValues(const QString& pdf, QString* error)
{
    try {
        QPDF form;
        read(form, pdf);
        QPDFAcroFormDocumentHelper fields(form);
        std::vector<ht::FdfField> values;
        std::set<std::string> seen;
        for (QPDFFormFieldObjectHelper field : fields.getFormFields()) {
            const std::string type = field.getFieldType();
            if (type == "/Sig" || field.isPushbutton())
                continue;
            // A radio group is named by each of its buttons.
            const std::string name = field.getFullyQualifiedName();
            if (!seen.insert(name).second)
                continue;
            ht::FdfField value;
            value.name = QString::fromStdString(name);
            value.isState = type == "/Btn";
            value.value = value.isState ? stateOf(field.getValue()) : textOf(field.getValue());
            values.push_back(value);
        }
        return values;
    } catch (const std::exception& failure) {
        *error = QString::fromStdString(failure.what());
        return std::nullopt;
    }
}

}  // namespace pelmira
