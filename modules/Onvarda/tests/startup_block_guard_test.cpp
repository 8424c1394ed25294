// The exported start-up entry point returns 0 even when the work under it
// throws: no exception may reach the program that called it by name.

#include "modules/Onvarda/tests/onvarda_test_support.h"

#include "core/db/dbperm.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace ht::onvarda::test {
namespace {

// A session whose every statement throws what `raise` throws.
class ThrowingSession : public DBPERM {
public:
    explicit ThrowingSession(std::function<void()> raise) : m_raise(std::move(raise)) {}
    int PerformQuickQuery(const QString&) override { return fail(); }
    int PerformQuery(const QString&, QWidget*, int) override { return fail(); }
    CResultSet MakeResultSet(const QString&, QWidget*) override { return fail(), CResultSet(); }
    int calls = 0;

private:
    int fail()
    {
        ++calls;
        m_raise();
        return 0;
    }
    std::function<void()> m_raise;
};

TEST(StartupBlockGuard, ExceptionsStayInsideTheModule)
{
    const struct {
        const char* name;
        std::function<void()> raise;
    } cases[] = {
        {"standard exception", [] { throw std::runtime_error("statement with a secret"); }},
        {"any other thrown value", [] { throw 42; }},
    };
    for (const auto& c : cases) {
        ThrowingSession session(c.raise);
        session.options.insert(QStringLiteral("db_version"), QStringLiteral("2.00.00"));
        setClientVersion(session, QStringLiteral("3.00.35"));
        int result = -1;
        EXPECT_NO_THROW(result = callOnStartupBlock(session)) << c.name;
        EXPECT_EQ(0, result) << c.name;
        EXPECT_GT(session.calls, 0) << c.name << ": the upgrade never reached the database";
    }
}

}  // namespace
}  // namespace ht::onvarda::test
