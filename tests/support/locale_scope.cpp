/*
 * Saves the process-wide default on construction and puts it back on destruction, so nested scopes
 * must end in reverse order.
 */
#include "tests/support/locale_scope.h"

#include <clocale>

namespace ht::test {

UserLocale::UserLocale(const QString& name) : UserLocale(QLocale(name)) {}

UserLocale::UserLocale(const QLocale& locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }

UserLocale::~UserLocale() { QLocale::setDefault(m_saved); }

// A null name only queries; the answer is copied because a later setlocale may overwrite it.
RuntimeLocale::RuntimeLocale(std::initializer_list<const char*> names, char decimalPoint)
    : m_saved(std::setlocale(LC_ALL, nullptr))
{
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == decimalPoint) {
            m_name = name;
            return;
        }
    }
    // A tried name with another decimal point may still be set here.
    std::setlocale(LC_ALL, m_saved.c_str());
}

RuntimeLocale::~RuntimeLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }

CommaDecimalLocale::CommaDecimalLocale() : RuntimeLocale({"de_DE.UTF-8", "de_DE.utf8"}, ',') {}

}  // namespace ht::test
