/*
 * Builds a small PDF in memory with qpdf: the picture becomes an image object, a one-line content
 * stream draws it, a page holds both, and a name tree entry points to that page. The page must be
 * added before the name tree is built, because the entry takes the document's first page. An
 * exception on the way ends in an empty array.
 */
#include "modules/Pelmira/forms/stamp_pdf.h"

#include "core/image/picture_pixels.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <string>

namespace pelmira {
namespace {

using Object = QPDFObjectHandle;

Object imageStream(QPDF& pdf, const QByteArray& samples, const char* colourSpace, int width, int height)
{
    // The samples go in raw, row by row without padding. At 8 bits each, a picture of 200 by 50
    // needs 30000 bytes in RGB and 10000 in grey.
    Object image = Object::newStream(&pdf, std::string(samples.constData(), size_t(samples.size())));
    Object dict = image.getDict();
    dict.replaceKey("/Type", Object::newName("/XObject"));
    dict.replaceKey("/Subtype", Object::newName("/Image"));
    dict.replaceKey("/Width", Object::newInteger(width));
    dict.replaceKey("/Height", Object::newInteger(height));
    dict.replaceKey("/ColorSpace", Object::newName(colourSpace));
    dict.replaceKey("/BitsPerComponent", Object::newInteger(8));
    return image;
}

}  // namespace

QByteArray stampPdf(const ht::PicturePixels& picture)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        const int width = picture.width;
        const int height = picture.height;

        Object image = imageStream(pdf, picture.rgb, "/DeviceRGB", width, height);
        // PDF keeps transparency in a separate grey image of the soft mask, where 0 is clear and
        // 255 is solid. Without the key the picture is drawn fully opaque.
        if (!picture.opacity.isEmpty())
            image.getDict().replaceKey("/SMask", imageStream(pdf, picture.opacity, "/DeviceGray", width, height));

        // PDF draws an image into a square of one by one unit, so the matrix must stretch it to
        // the page: 200 by 50 gives "q 200 0 0 50 0 0 cm /Im1 Do Q". The name Im1 must match the
        // key in the resources below.
        const std::string drawing = "q " + std::to_string(width) + " 0 0 " + std::to_string(height)
            + " 0 0 cm /Im1 Do Q\n";
        Object xobjects = Object::newDictionary();
        xobjects.replaceKey("/Im1", image);
        Object resources = Object::newDictionary();
        resources.replaceKey("/XObject", xobjects);

        Object page = Object::newDictionary();
        page.replaceKey("/Type", Object::newName("/Page"));
        page.replaceKey("/MediaBox", Object::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height)));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", Object::newStream(&pdf, drawing));
        // The page is made an indirect object so that the page tree and the name tree can both
        // refer to it.
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);

        Object names = Object::newDictionary();
        Object pageTree = Object::newDictionary();
        // A name tree's array alternates keys and values, and its keys must be in sorted order if
        // more are added.
        pageTree.replaceKey("/Names", Object::newArray({Object::newString("face1"), pdf.getAllPages().front()}));
        names.replaceKey("/Pages", pageTree);
        pdf.getRoot().replaceKey("/Names", names);

        QPDFWriter writer(pdf);
        // Memory output must be chosen before write(), and the buffer can be fetched only after
        // it.
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        // This constructor copies the bytes, so the result outlives the writer's buffer.
        return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize()));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace pelmira
