#pragma once
// The reference side of a benchmark: a connection of the bare client library
// to a database of the test server, as the administrator.

#include "tests/support/admin_connection.h"

#include <QString>
#include <mysql.h>
#include <stdexcept>
#include <string>

namespace ht::bench {

struct RawConnection {
    MYSQL* mysql = mysql_init(nullptr);
    explicit RawConnection(const QString& database)
    {
        const ht::test::TestServer& s = ht::test::TestServer::get();
        mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(mysql, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                                s.password.toUtf8().constData(), database.toUtf8().constData(), unsigned(s.port),
                                nullptr, 0))
            throw std::runtime_error(std::string("raw connection: ") + mysql_error(mysql));
    }
    ~RawConnection() { mysql_close(mysql); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
};

}  // namespace ht::bench
