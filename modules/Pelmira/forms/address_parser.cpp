#include "modules/Pelmira/forms/address_parser.h"

#include "modules/Pelmira/forms/address_words.h"

namespace pelmira {
namespace {

// Where " " + word stands last in the text as a whole word: followed by the
// end, a blank or a period. "PARK" is not found in "KING PARKWAY", nor "UNIT"
// in "UNITED WAY". -1 when it is nowhere.
qsizetype lastWordAt(const QString& text, const QString& word)
{
    const QString needle = u' ' + word;
    for (qsizetype at = text.lastIndexOf(needle); at >= 0; at = at > 0 ? text.lastIndexOf(needle, at - 1) : -1) {
        const qsizetype end = at + needle.size();
        if (end == text.size() || text.at(end) == u' ' || text.at(end) == u'.')
            return at;
    }
    return -1;
}

// 1 when the word standing at `at` (behind its blank) has a period after it.
qsizetype periodAfter(const QString& text, qsizetype at, const QString& word)
{
    const qsizetype end = at + 1 + word.size();
    return end < text.size() && text.at(end) == u'.' ? 1 : 0;
}

// Removes a type standing at `at` unless a further word of two or more
// letters follows it.
bool takeStreetType(QString& street, qsizetype at, const QString& word)
{
    const qsizetype length = 1 + word.size() + periodAfter(street, at, word);
    const qsizetype lastBlank = street.lastIndexOf(u' ');
    const bool lastWord = lastBlank < at + length;
    // A single letter behind the type is a direction: "KING STREET E".
    const bool singleLetterAfter = lastBlank >= street.size() - 2;
    if (!lastWord && !singleLetterAfter)
        return false;
    street.remove(at, length);
    return true;
}

bool endsWithWord(const QString& text, const QString& word, qsizetype& length)
{
    const QString blankWord = u' ' + word;
    if (text.endsWith(blankWord + u'.'))
        length = blankWord.size() + 1;
    else if (text.endsWith(blankWord))
        length = blankWord.size();
    else
        return false;
    return true;
}

}  // namespace

QString upperAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

QString SplitUnit(QString& address)
{
    address = upperAscii(address);
    const qsizetype dash = address.indexOf(u'-');
    const qsizetype blank = address.indexOf(u' ');
    if (dash >= 0 && (blank < 0 || dash < blank)) {
        const QString unit = address.left(dash);
        address.remove(0, dash + 1);
        return unit;
    }
    for (const char* keywordText : unitKeywords()) {
        const QString keyword = QString::fromUtf8(keywordText);
        // "#12" carries its unit without a blank.
        const qsizetype at = keyword == u"#" ? address.lastIndexOf(u" #") : lastWordAt(address, keyword);
        if (at < 0)
            continue;
        qsizetype start = at + 1 + keyword.size() + periodAfter(address, at, keyword);
        if (start < address.size() && address.at(start) == u' ')
            ++start;
        qsizetype end = address.indexOf(u' ', start);
        if (end < 0)
            end = address.size();
        const QString unit = address.mid(start, end - start);
        address.remove(at, end - at);
        return unit;
    }
    return {};
}

QString SplitStreetNumber(QString& address)
{
    address = upperAscii(address);
    const qsizetype blank = address.indexOf(u' ');
    if (blank < 0)
        return {};
    const QString number = address.left(blank);
    address.remove(0, blank + 1);
    return number;
}

QString SplitStreetDirection(QString& street)
{
    for (const AddressWord& direction : directionWords()) {
        const QString shortForm = QString::fromUtf8(direction.shortForm);
        qsizetype length = 0;
        if (endsWithWord(street, upperAscii(QString::fromUtf8(direction.fullName)), length)
            || endsWithWord(street, shortForm, length)) {
            street.chop(length);
            return shortForm;
        }
    }
    return {};
}

QString SplitStreetType(QString& street)
{
    for (const AddressWord& type : streetTypeWords()) {
        const QString fullName = upperAscii(QString::fromUtf8(type.fullName));
        // A full name found but followed by a further word decides the entry:
        // its short form is not tried.
        if (const qsizetype at = lastWordAt(street, fullName); at >= 0) {
            if (takeStreetType(street, at, fullName))
                return fullName;
            continue;
        }
        const QString shortForm = QString::fromUtf8(type.shortForm);
        if (const qsizetype at = lastWordAt(street, shortForm); at >= 0 && takeStreetType(street, at, shortForm))
            return fullName;
    }
    return {};
}

QString FormatPhoneForForm(QString phone)
{
    if (phone.size() <= 3)
        return phone;
    if (phone.size() <= 7)
        return phone.left(3) + u' ' + phone.mid(3);
    return phone.left(3) + u' ' + phone.mid(3, 3) + u' ' + phone.mid(6, 4);
}

QString FormatPostalForForm(QString postal)
{
    if (postal.size() <= 3)
        return postal;
    return postal.left(3) + u' ' + postal.mid(3);
}

}  // namespace pelmira
