#pragma once
// Forgiving number parsing of database texts, fixed-decimal number texts, and
// two string helpers. Nothing here fails or throws: unreadable text is 0.

#include <QByteArrayView>
#include <QString>

class CNumber {
public:
    // Leading blanks, an optional sign, decimal digits; the rest is ignored.
    static int parseInt(const QString& text);
    static int parseLong(const QString& text);  // the system's long is 32 bits
    // As the C runtime reads a double, always with '.' as the decimal point.
    static double parseDouble(const QString& text);
    // The same readings of bytes taken one character each (Latin-1): a value
    // read from the database is read without making a text of it first.
    static int parseInt(QByteArrayView bytes);
    static double parseDouble(QByteArrayView bytes);
    static bool parseBool(const QString& text);
    // 0 to 4 decimals as asked, any other count gives 5; '.' as the point.
    static QString toString(double value, int decimals);
    static QString doubleToString(double value);
};

namespace ht {

// An amount as the screen, a letter or a message shows it: two decimals,
// rounded as cround rounds (halfway away from zero, on the decimal the double
// stands for), so it shows the cent that is stored; '.' as the point, and
// never "-0.00". Every amount shown goes through it.
QString moneyText(double amount);

}  // namespace ht

// Replaces every occurrence of `search`; inserted text is never searched again.
void stringReplace(QString& subject, const QString& search, const QString& replacement);

// `text` without the leading and trailing characters that occur in `characters`.
QString trim(const QString& text, const QString& characters);
