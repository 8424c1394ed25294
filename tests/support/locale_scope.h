#pragma once
// Locale switches for tests, each undone when its scope ends.

#include <QLocale>
#include <QString>

#include <initializer_list>
#include <string>

namespace ht::test {

// Sets the user's locale (the default QLocale) while alive.
class UserLocale {
public:
    explicit UserLocale(const QString& name);
    explicit UserLocale(const QLocale& locale);
    ~UserLocale();
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    QLocale m_saved;
};

// Sets the C runtime's locale (setlocale) while alive: the first of `names`
// the system has whose decimal point is `decimalPoint`. Nothing changes when
// none is installed; active() tells.
class RuntimeLocale {
public:
    RuntimeLocale(std::initializer_list<const char*> names, char decimalPoint);
    ~RuntimeLocale();
    RuntimeLocale(const RuntimeLocale&) = delete;
    RuntimeLocale& operator=(const RuntimeLocale&) = delete;

    bool active() const { return !m_name.empty(); }
    const std::string& name() const { return m_name; }

private:
    std::string m_saved;
    std::string m_name;
};

// A C runtime locale that writes ',' as the decimal point (German), when the
// system has one. Tests that need it skip with kMissing otherwise.
class CommaDecimalLocale : public RuntimeLocale {
public:
    CommaDecimalLocale();
    static constexpr const char* kMissing =
        "no German locale is installed, so no locale with ',' as decimal point can be set";
};

}  // namespace ht::test
