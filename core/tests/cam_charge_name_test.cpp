#include "core/people/cam_charge_name.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Its own row by ID, whatever the restrictions.
class CAMCHARGE_BY_ID : public CAMCHARGE {
    HT_RECORD(CAMCHARGE_BY_ID, "cam_charges")
protected:
    QString GetRestrictionsString() override { return whereId(); }
};

HT_IMPLEMENT_RECORD(CAMCHARGE_BY_ID, CAMCHARGE)

class CamChargeNameTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DELETE FROM cam_charges"));
        db().exec(QStringLiteral("INSERT INTO cam_charges (id, name) VALUES (12, 'Snow'), (13, 'Cleaning'), "
                                 "(14, 'Taxes')"));
    }
};

TEST_F(CamChargeNameTest, ListsEveryChargeOrTheOneOfItsIdByName)
{
    const struct {
        const char* name;
        std::map<QString, QString> restrictions;
        QStringList expected;
    } cases[] = {
        {"every charge", {}, {QStringLiteral("Cleaning"), QStringLiteral("Snow"), QStringLiteral("Taxes")}},
        {"id 12", {{QStringLiteral("id"), QStringLiteral("12")}}, {QStringLiteral("Snow")}},
        {"an id that is no number", {{QStringLiteral("id"), QStringLiteral("x' OR 1")}}, {}},
    };
    for (const auto& c : cases) {
        CAMCHARGE prototype;
        prototype.restrictions = c.restrictions;
        EXPECT_EQ(c.expected, ht::test::listedNames(session, prototype)) << c.name;
    }
}

TEST_F(CamChargeNameTest, WritesItsColumns)
{
    CAMCHARGE_BY_ID prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

}  // namespace
