#pragma once
// Text values inside the XML files the payroll module hands to the tax
// agency: the markup characters of element text are written as entities, so
// a name such as "Smith & Sons" or "<" cannot break the document. Quotes
// need no entity there (no value goes into an attribute) and stay as typed,
// so a padded name such as "O'Neil" keeps its width.

#include <QString>

namespace payroll {

// & < > as entities; everything else, quotes included, as given.
QString xmlEscaped(const QString& text);

// <name>escaped text</name>
QString escapedElement(const QString& name, const QString& text);

}  // namespace payroll
