#pragma once
// What the increase suites share: a charge line made in one call, and a
// session that may see every property and reads the property defaults anew
// after a test changed them behind its back.

#include "modules/Mirolda/increases/increase_rules.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"

namespace mirolda::test {

inline INCREASEINFO increaseLine(short chargeId, const char* amount, short type, const char* increase,
                                 short decreaseType = 2, const char* decrease = "0")
{
    INCREASEINFO line;
    line.charge_id = chargeId;
    line.amount = QString::fromLatin1(amount);
    line.increase_type = type;
    line.increase_amount = QString::fromLatin1(increase);
    line.increase_round = QStringLiteral("0");
    line.decrease_type = decreaseType;
    line.decrease_amount = QString::fromLatin1(decrease);
    return line;
}

class IncreaseSessionTest : public MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // The property defaults ask the database which properties the user may see.
        sql(QStringLiteral("DELETE FROM listperms"));
        sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES "
                           "(SUBSTRING_INDEX(SYSTEM_USER(),'@',1), 0, 0)"));
        session.options.insert(QStringLiteral("use_last_query"), QStringLiteral("0"));
    }
    void TearDown() override
    {
        session.options.remove(QStringLiteral("use_last_query"));
        MiroldaSessionTest::TearDown();
    }
};

}  // namespace mirolda::test
