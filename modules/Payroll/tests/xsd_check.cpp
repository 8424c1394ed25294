/*
 * Turns a schema file and a document into one text of complaints. Each stage needs the one before
 * it: the schema must load and parse before the document is read, and the document must be
 * well-formed before it is validated. Schema and validation messages gather in one string through
 * a callback, while a parse failure of the document is taken from libxml2's last error.
 */
#include "xsd_check.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace ht::test {

namespace {

// Collects every message libxml2 reports through a structured error handler.
void collect(void* context, xmlErrorPtr error)
{
    auto* text = static_cast<QString*>(context);
    text->append(QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed()));
    text->append(QLatin1Char('\n'));
}

// The free function is a template argument, so the deleter holds no state.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const
    {
        if (p)
            Free(p);
    }
};

}  // namespace

QString xsdErrors(const QByteArray& document, const QString& xsdPath)
{
    // Declared ahead of the contexts that keep its address, so it is destroyed after them.
    QString errors;
    const QByteArray path = xsdPath.toUtf8();
    std::unique_ptr<xmlSchemaParserCtxt, Deleter<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt>> parser(
        xmlSchemaNewParserCtxt(path.constData()));
    if (!parser)
        return QStringLiteral("cannot open schema %1\n").arg(xsdPath);
    xmlSchemaSetParserStructuredErrors(parser.get(), collect, &errors);
    std::unique_ptr<xmlSchema, Deleter<xmlSchema, xmlSchemaFree>> schema(xmlSchemaParse(parser.get()));
    if (!schema)
        return errors.isEmpty() ? QStringLiteral("cannot parse schema %1\n").arg(xsdPath) : errors;

    std::unique_ptr<xmlDoc, Deleter<xmlDoc, xmlFreeDoc>> doc(xmlReadMemory(
        document.constData(), int(document.size()), "document.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* last = xmlGetLastError();
        return QStringLiteral("not well-formed: %1\n")
            .arg(last ? QString::fromUtf8(last->message).trimmed() : QStringLiteral("unknown error"));
    }
    std::unique_ptr<xmlSchemaValidCtxt, Deleter<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt>> validator(
        xmlSchemaNewValidCtxt(schema.get()));
    xmlSchemaSetValidStructuredErrors(validator.get(), collect, &errors);
    const int result = xmlSchemaValidateDoc(validator.get(), doc.get());
    // A failure that produced no message must not look like a valid document, which is reported as
    // an empty string.
    if (result != 0 && errors.isEmpty())
        errors = QStringLiteral("invalid (code %1)\n").arg(result);
    return errors;
}

}  // namespace ht::test
