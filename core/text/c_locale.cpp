#include "core/text/c_locale.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace ht {
namespace {

// The "C" locale is built into the C library, so this cannot fail.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Switches the calling thread to the "C" locale for its lifetime; other
// threads and the global locale are not touched.
class ThreadCLocale {
public:
    ThreadCLocale() : m_previous(uselocale(cLocale())) {}
    ~ThreadCLocale() { uselocale(m_previous); }
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;

private:
    locale_t m_previous;
};

}  // namespace

int cLocaleSnprintf(char* buffer, std::size_t size, const char* format, ...)
{
    ThreadCLocale scope;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

double cLocaleStrtod(const char* text, char** end)
{
    ThreadCLocale scope;
    return std::strtod(text, end);
}

}  // namespace ht
