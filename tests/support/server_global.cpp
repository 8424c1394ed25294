/*
 * Reads a server variable before overwriting it, and writes the old value back on destruction.
 */
#include "tests/support/server_global.h"

namespace ht::test {

// The old value is kept as SQL: 150 stays bare, abc becomes 'abc'.
ServerGlobal::ServerGlobal(AdminConnection& admin, const QString& name, const QString& value)
    : m_admin(admin),
      m_name(name),
      m_before(admin.value(QStringLiteral("SELECT IF(@@GLOBAL.%1 REGEXP '^[0-9]+$', @@GLOBAL.%1, QUOTE(@@GLOBAL.%1))")
                               .arg(name)))
{
    m_admin.exec(QStringLiteral("SET GLOBAL ") + m_name + QStringLiteral(" = ") + value);
}

ServerGlobal::~ServerGlobal() { m_admin.exec(QStringLiteral("SET GLOBAL ") + m_name + QStringLiteral(" = ") + m_before); }

}  // namespace ht::test
