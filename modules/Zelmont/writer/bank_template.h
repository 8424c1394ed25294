#pragma once
// A bank format's record templates: placeholder keys in braces ("{AMOUNT}")
// take their values from a map, "{SPACEn}" and "{ZEROn}" become n blanks or
// zeros (the number may follow a blank), everything else stands as it is.
// The values are put in once: a value is never read as a template itself.

#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace ht::zelmont {

// Found by the key's place in the template, without a copy of it.
using PlaceholderMap = std::map<QString, QString, std::less<>>;

// Expands the template in `text` in place; a key the map does not hold stays
// as written.
void ExpandTemplate(const PlaceholderMap& values, QString& text);

// A template expanded again and again over one map that only gains keys and
// whose values change between expansions (a bank file's thousands of
// segments): read once for the keys the map holds, and read again when it
// has gained keys. Each expansion is ExpandTemplate's with the values then.
class TemplateExpander {
public:
    TemplateExpander(const PlaceholderMap& values, QString text);

    // Appends the template expanded with the map's values now.
    void appendTo(QString& out);

private:
    // A run of text that stands (fillers made out), or a key's value in the map.
    struct Piece {
        QString text;
        const QString* value = nullptr;
    };

    const PlaceholderMap* m_values;
    QString m_text;
    size_t m_keys = 0;  // the map's keys when the template was read
    bool m_read = false;
    std::vector<Piece> m_pieces;
};

// Whether every "{SPACE" and "{ZERO" of the template is closed by a "}".
bool fillersClosed(const QString& text);

}  // namespace ht::zelmont
