#pragma once
// An environment variable set while the object lives: the calculators started
// meanwhile inherit it.

#include <QByteArray>
#include <QtGlobal>

namespace payrolltest {

class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const QByteArray& value) : m_name(name) { qputenv(name, value); }
    ~EnvironmentScope() { qunsetenv(m_name); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const char* m_name;
};

}  // namespace payrolltest
