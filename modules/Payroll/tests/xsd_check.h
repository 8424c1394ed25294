// Checks a file's bytes against an XML schema, for the tests of the files the
// payroll module writes for the agency.
#pragma once

#include <QByteArray>
#include <QString>

namespace ht::test {

// Validates `document` against the schema in `xsdPath`. Returns the parser's
// and validator's messages, one per line; empty when the document is valid.
QString xsdErrors(const QByteArray& document, const QString& xsdPath);

}  // namespace ht::test
