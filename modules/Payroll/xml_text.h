#pragma once
// Text values inside the XML files the payroll module hands to the tax
// agency: every markup character is written as its entity, so a name such
// as "Smith & Sons" or "<" cannot break the document.

#include <QString>

namespace payroll {

// & < > " and ' as entities; everything else as given.
QString xmlEscaped(const QString& text);

// <name>escaped text</name>
QString escapedElement(const QString& name, const QString& text);

}  // namespace payroll
