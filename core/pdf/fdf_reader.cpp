/*
 * Reads the form fields and the form's file name from an FDF. FdfParser turns the bytes into a
 * tree of FdfObject values by recursive descent, and fieldOf picks a field's name, value and
 * appearance out of its dictionary. parseFdf first looks for a whole dictionary with an "FDF"
 * entry; when it finds none, it parses the items after "/Fields" one at a time, so a damaged file
 * still yields the fields before the damage.
 */
#include "core/pdf/fdf_reader.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace ht {
namespace {

bool isPdfWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isPdfDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}
// The -1 also covers the NUL that peek gives past the end, so callers need no length check of
// their own.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One object of the file; only what an FDF holds.
struct FdfObject {
    // Numbers, "true", "obj" and the like are all Keyword. A Reference holds its two numbers as
    // text, such as "12 0", and is never followed to the object it names.
    enum Kind { Keyword, String, Name, Array, Dictionary, Reference };
    Kind kind = Keyword;
    QByteArray bytes;  // keyword or number, string bytes, name without the slash
    std::vector<FdfObject> items;                          // array items
    std::vector<std::pair<QByteArray, FdfObject>> entries;  // dictionary entries in order

    // With a repeated key the first entry wins. Objects that are not dictionaries have no entries
    // and give null, so look-ups can be chained without testing the kind. The pointer lives only
    // as long as this object.
    const FdfObject* find(const char* key) const
    {
        for (const auto& [name, value] : entries)
            if (name == key)
                return &value;
        return nullptr;
    }
};

// Each reading method starts with m_pos on the object's first byte and leaves it just past the
// last one. An empty result means the end or a fault, and after a fault m_pos stays where reading
// stopped. The parser refers to the caller's bytes, which must outlive it.
class FdfParser {
public:
    explicit FdfParser(const QByteArray& bytes) : m_bytes(bytes) {}

    // The next object, or none at the end or at a fault.
    std::optional<FdfObject> next()
    {
        skipWhite();
        if (atEnd())
            return std::nullopt;
        const char c = m_bytes[m_pos];
        if (c == '(')
            return literalString();
        if (c == '/')
            return name();
        if (c == '[')
            return array();
        if (c == '<')
            return peek(1) == '<' ? dictionary() : hexString();
        // Has to come before keyword(), which would stop at such a byte without moving on and
        // return an empty keyword, again and again for a caller that loops.
        if (isPdfDelimiter(c))
            return std::nullopt;  // a stray ")", ">", "]" or brace
        return keyword();
    }

    bool atEnd() const { return m_pos >= m_bytes.size(); }

private:
    char peek(qsizetype ahead) const
    {
        return m_pos + ahead < m_bytes.size() ? m_bytes[m_pos + ahead] : '\0';
    }

    void skipWhite()
    {
        while (!atEnd()) {
            const char c = m_bytes[m_pos];
            if (isPdfWhite(c)) {
                ++m_pos;
            } else if (c == '%') {
                while (!atEnd() && m_bytes[m_pos] != '\n' && m_bytes[m_pos] != '\r')
                    ++m_pos;
            } else {
                return;
            }
        }
    }

    // Reads to the closing parenthesis that balances the opening one.
    std::optional<FdfObject> literalString()
    {
        ++m_pos;
        FdfObject string{FdfObject::String, {}, {}, {}};
        // Counts only the inner parentheses, which stay in the text: "(a(b)c)" goes to 1 and back
        // to 0 and gives "a(b)c". The next ")" met at 0 ends the string.
        int depth = 0;
        while (!atEnd()) {
            const char c = m_bytes[m_pos++];
            if (c == '\\') {
                // escape reads one byte without testing for the end, so a backslash as the last
                // byte must be caught here.
                if (atEnd())
                    return std::nullopt;
                escape(string.bytes);
            } else if (c == '\r') {
                // A line end in the text is one line feed, whichever bytes make it.
                if (!atEnd() && m_bytes[m_pos] == '\n')
                    ++m_pos;
                string.bytes += '\n';
            } else if (c == '(') {
                ++depth;
                string.bytes += c;
            } else if (c == ')') {
                if (depth == 0)
                    return string;
                --depth;
                string.bytes += c;
            } else {
                string.bytes += c;
            }
        }
        return std::nullopt;  // the string never closes
    }

    void escape(QByteArray& out)
    {
        const char c = m_bytes[m_pos++];
        switch (c) {
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case '\r':
            // A backslash at a line's end continues the text on the next line.
            if (!atEnd() && m_bytes[m_pos] == '\n')
                ++m_pos;
            return;
        case '\n': return;
        default: break;
        }
        if (c >= '0' && c <= '7') {
            // Takes one to three octal digits: "\101" gives 1, 8, then 65, the letter A, while in
            // "\0053" the 3 is ordinary text again. Three digits can reach 511, so only the low
            // eight bits are kept.
            int code = c - '0';
            for (int digits = 1; digits < 3 && !atEnd() && m_bytes[m_pos] >= '0' && m_bytes[m_pos] <= '7'; ++digits)
                code = code * 8 + (m_bytes[m_pos++] - '0');
            out += char(code & 0xFF);
            return;
        }
        out += c;  // "\(", "\)", "\\" and any other character stand for themselves
    }

    std::optional<FdfObject> hexString()
    {
        ++m_pos;
        FdfObject string{FdfObject::String, {}, {}, {}};
        // Holds the first digit of a pair until the second arrives, -1 when none is waiting. White
        // space may stand between the two.
        int high = -1;
        while (!atEnd()) {
            const char c = m_bytes[m_pos++];
            if (c == '>') {
                // A last digit without a partner counts as followed by 0: "<486>" gives the bytes
                // 0x48 and 0x60.
                if (high >= 0)
                    string.bytes += char(high << 4);
                return string;
            }
            if (isPdfWhite(c))
                continue;
            const int digit = hexDigit(c);
            if (digit < 0)
                return std::nullopt;
            if (high < 0) {
                high = digit;
            } else {
                string.bytes += char((high << 4) | digit);
                high = -1;
            }
        }
        return std::nullopt;
    }

    std::optional<FdfObject> name()
    {
        ++m_pos;
        FdfObject result{FdfObject::Name, {}, {}, {}};
        while (!atEnd() && !isPdfWhite(m_bytes[m_pos]) && !isPdfDelimiter(m_bytes[m_pos])) {
            const char c = m_bytes[m_pos++];
            // m_pos is already past the "#", so peek(0) and peek(1) are the two digits: "A#20B" is
            // read as "A B". Without two hex digits the "#" stays as it is and the characters
            // after it are read normally.
            const int high = c == '#' ? hexDigit(peek(0)) : -1;
            const int low = c == '#' ? hexDigit(peek(1)) : -1;
            if (high >= 0 && low >= 0) {
                result.bytes += char((high << 4) | low);
                m_pos += 2;
            } else {
                result.bytes += c;
            }
        }
        return result;
    }

    std::optional<FdfObject> keyword()
    {
        // Never empty, because next() comes here only on a byte that is neither white space nor a
        // delimiter.
        FdfObject result{FdfObject::Keyword, {}, {}, {}};
        while (!atEnd() && !isPdfWhite(m_bytes[m_pos]) && !isPdfDelimiter(m_bytes[m_pos]))
            result.bytes += m_bytes[m_pos++];
        return result;
    }

    // Items up to `close`; "n g R" becomes one reference.
    bool items(char close, std::vector<FdfObject>& out)
    {
        for (;;) {
            skipWhite();
            if (atEnd())
                return false;
            // A dictionary needs both ">" characters to close. A single one falls through to
            // next(), which refuses it, and the whole dictionary fails.
            if (m_bytes[m_pos] == close && (close != '>' || peek(1) == '>')) {
                m_pos += close == '>' ? 2 : 1;
                return true;
            }
            std::optional<FdfObject> item = next();
            if (!item)
                return false;
            // The two numbers are already in `out` when the "R" arrives, so they are replaced
            // afterwards. Left apart, "/V 12 0 R" would be four items, and dictionary() would fail
            // on "0" where it expects a name.
            if (item->kind == FdfObject::Keyword && item->bytes == "R" && out.size() >= 2 &&
                out[out.size() - 1].kind == FdfObject::Keyword && out[out.size() - 2].kind == FdfObject::Keyword) {
                FdfObject reference{FdfObject::Reference, out[out.size() - 2].bytes + ' ' + out.back().bytes, {}, {}};
                out.pop_back();
                out.back() = reference;
                continue;
            }
            out.push_back(std::move(*item));
        }
    }

    std::optional<FdfObject> array()
    {
        ++m_pos;
        FdfObject result{FdfObject::Array, {}, {}, {}};
        if (!items(']', result.items))
            return std::nullopt;
        return result;
    }

    std::optional<FdfObject> dictionary()
    {
        m_pos += 2;
        std::vector<FdfObject> list;
        // Keys and values arrive as one flat list, key first, so an odd count means that a value
        // is missing.
        if (!items('>', list) || list.size() % 2 != 0)
            return std::nullopt;
        FdfObject result{FdfObject::Dictionary, {}, {}, {}};
        for (std::size_t i = 0; i < list.size(); i += 2) {
            if (list[i].kind != FdfObject::Name)
                return std::nullopt;
            result.entries.emplace_back(list[i].bytes, std::move(list[i + 1]));
        }
        return result;
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// A missing object and any kind other than string or name give an empty text, so a number, an
// array or a reference as a value reads as empty.
QString textOf(const FdfObject* object)
{
    if (!object)
        return {};
    if (object->kind == FdfObject::String)
        return pdfStringText(object->bytes);
    if (object->kind == FdfObject::Name)
        return QString::fromUtf8(object->bytes);
    return {};
}

FdfField fieldOf(const FdfObject& dictionary)
{
    FdfField field;
    field.name = textOf(dictionary.find("T"));
    if (const FdfObject* value = dictionary.find("V")) {
        field.value = textOf(value);
        // Keeps apart what the text alone cannot: "/V /Yes" and "/V (Yes)" both give "Yes", but
        // only the first is a state.
        field.isState = value->kind == FdfObject::Name;
    }
    // Follows APRef, then N, then F and Name; when a step is missing, both appearance members stay
    // as they were.
    const FdfObject* reference = dictionary.find("APRef");
    const FdfObject* normal = reference ? reference->find("N") : nullptr;
    if (normal) {
        field.appearanceFile = textOf(normal->find("F"));
        field.appearancePage = textOf(normal->find("Name"));
    }
    return field;
}

// Reads the "/Fields" array item by item up to its end or a fault, keeping the fields before it.
void readFields(FdfParser& parser, FdfData& data)
{
    // The array's own "]" ends the loop too, because next() refuses a closing bracket that no open
    // array is waiting for.
    while (std::optional<FdfObject> item = parser.next())
        if (item->kind == FdfObject::Dictionary)
            data.fields.push_back(fieldOf(*item));
}

}  // namespace

QString pdfStringText(const QByteArray& bytes)
{
    // The bytes FE FF mark big-endian UTF-16 and are cut off before decoding; text without them is
    // taken as one Latin-1 character per byte.
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    return QString::fromLatin1(bytes);
}

FdfData parseFdf(const QByteArray& bytes)
{
    FdfData data;
    data.opened = true;
    // The whole object holding "/FDF" is parsed; when it is broken, its fields
    // are read again one by one up to the fault.
    FdfParser parser(bytes);
    // Passes over whatever precedes the dictionary, such as the three keywords of "1 0 obj"; a
    // "%FDF" header line is already skipped as a comment. The loop also ends at the first fault,
    // which leads to the second attempt below.
    while (std::optional<FdfObject> object = parser.next()) {
        if (object->kind != FdfObject::Dictionary)
            continue;
        const FdfObject* fdf = object->find("FDF");
        if (!fdf || fdf->kind != FdfObject::Dictionary)
            continue;
        if (const FdfObject* fields = fdf->find("Fields"); fields && fields->kind == FdfObject::Array)
            for (const FdfObject& field : fields->items)
                if (field.kind == FdfObject::Dictionary)
                    data.fields.push_back(fieldOf(field));
        data.form = textOf(fdf->find("F"));
        // Set only on this path, so a caller can tell a fully parsed file from fields saved out of
        // a broken one, where the form name is not filled in either.
        data.complete = true;
        return data;
    }
    // No fields have been stored when this point is reached, since the loop above returns right
    // after adding them, so none can appear twice.
    const qsizetype fieldsAt = bytes.indexOf("/Fields");
    const qsizetype arrayAt = fieldsAt < 0 ? -1 : bytes.indexOf('[', fieldsAt);
    if (arrayAt >= 0) {
        // Needs a name of its own: the parser keeps only a reference, and a temporary would be
        // gone before readFields runs.
        const QByteArray rest = bytes.mid(arrayAt + 1);
        FdfParser fields(rest);
        readFields(fields, data);
    }
    return data;
}

FdfData readFdf(const QString& path)
{
    QFile file(path);
    // `opened` is set in parseFdf, so an empty but readable file still counts as opened, unlike
    // one that fails here.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseFdf(file.readAll());
}

}  // namespace ht
