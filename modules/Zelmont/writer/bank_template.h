#pragma once
// A bank format's record templates: placeholder keys in braces ("{AMOUNT}")
// take their values from a map, "{SPACEn}" and "{ZEROn}" become n blanks or
// zeros (the number may follow a blank), everything else stands as it is.
// The values are put in once: a value is never read as a template itself.

#include <QString>

#include <functional>
#include <map>

namespace ht::zelmont {

// Found by the key's place in the template, without a copy of it.
using PlaceholderMap = std::map<QString, QString, std::less<>>;

// The template expanded; a key the map does not hold stays as written.
QString expandTemplate(const PlaceholderMap& values, const QString& text);

// Whether every "{SPACE" and "{ZERO" of the template is closed by a "}".
bool fillersClosed(const QString& text);

}  // namespace ht::zelmont
