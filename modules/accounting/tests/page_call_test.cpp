// How the posting pages' opening commands read (property, record), and the
// request that carries a page to the host.

#include "core/db/dbperm.h"
#include "modules/accounting/posting/page_call.h"
#include "modules/accounting/tests/accounting_data_test.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

using accounting::PageKind;

// What the second number means depends on the page kind and on the first number. A deposit for
// property 7 takes 3 as a unit, so pageUnit and contextUnit are 3 and no entry is set. An invoice
// with property 0 takes 15 as the entry to open. A sales page reports 15 as pageUnit and as
// entryId under each of the three property values tried.
TEST(PageCallTest, TheSixPagesReadTheirTwoNumbers)
{
    const struct {
        const char* name;
        PageKind kind;
        int building;
        int record;
        int pageUnit;
        int entryId;
        // Kept apart from entryId because a negative record can count as an entry. With 7/-3 a
        // journal sets entry -3, while a deposit sets none, yet recordId is -3 for both.
        bool setsEntry;
        int recordId;
        int contextUnit;
        // In these rows a property of -5 marks a template for the journal, payment and sales
        // pages, and -6 does not.
        bool recurring;
        // A payment leaves entryId at 0 and reports its record here. For 7/15 recordId stays 0,
        // while -5/15 and -6/15 give 15 in both fields.
        int paymentToLoad;
        // Filled by the payment page alone, and only for -6. The same -6 on a journal or sales
        // page leaves it 0.
        int payee;
    } cases[] = {
        {"deposit 7/0: new for property 7", PageKind::Deposit, 7, 0, 0, 0, false, 0, 0, false, 0, 0},
        {"deposit 7/3: new, unit 3", PageKind::Deposit, 7, 3, 3, 0, false, 0, 3, false, 0, 0},
        {"invoice 0/15 opens 15", PageKind::Invoice, 0, 15, 0, 15, true, 15, 0, false, 0, 0},
        {"cheque -1/15 opens 15", PageKind::DistributeCheque, -1, 15, 0, 15, true, 15, 0, false, 0, 0},
        {"deposit, negative record: no entry", PageKind::Deposit, 7, -3, 0, 0, false, -3, 0, false, 0, 0},
        {"journal, negative record: its entry", PageKind::GenJournal, 7, -3, 0, -3, true, -3, 0, false, 0, 0},
        {"journal 0/15", PageKind::GenJournal, 0, 15, 0, 15, true, 15, 0, false, 0, 0},
        {"journal -5/15: template 15", PageKind::GenJournal, -5, 15, 0, 15, true, 15, 0, true, 0, 0},
        {"journal -6/15: an entry", PageKind::GenJournal, -6, 15, 0, 15, true, 15, 0, false, 0, 0},
        {"payment 7/15: opens 15, unit 15", PageKind::Payment, 7, 15, 0, 0, false, 0, 15, false, 15, 0},
        {"payment -5/15: template", PageKind::Payment, -5, 15, 0, 0, false, 15, 0, true, 15, 0},
        {"payment -6/15: payee 15", PageKind::Payment, -6, 15, 0, 0, false, 15, 0, false, 15, 15},
        {"sales 7/15: invoice 15, unit 15", PageKind::Sales, 7, 15, 15, 15, true, 15, 0, false, 0, 0},
        {"sales -5/15: template", PageKind::Sales, -5, 15, 15, 15, true, 15, 0, true, 0, 0},
        {"sales -6/15: like any property", PageKind::Sales, -6, 15, 15, 15, true, 15, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        // The checks below do not stop the loop, so the row's name is what tells failures apart.
        SCOPED_TRACE(c.name);
        const accounting::PageCall call = accounting::readPageCall(c.kind, c.building, c.record);
        EXPECT_EQ(c.pageUnit, call.pageUnit);
        EXPECT_EQ(c.entryId, call.entryId);
        EXPECT_EQ(c.setsEntry, call.setsEntry);
        EXPECT_EQ(c.recordId, call.recordId);
        EXPECT_EQ(c.contextUnit, call.contextUnit);
        EXPECT_EQ(c.recurring, call.recurringTemplate);
        EXPECT_EQ(c.paymentToLoad, call.paymentToLoad);
        EXPECT_EQ(c.payee, call.payee);
    }
}

TEST(PageCallTest, TheRequestCarriesThePage)
{
    QWidget page;
    // With property 7 the 4 is context and not a record to open, which is why the request must
    // carry it in context_record_id and leave record_id at 0.
    const accounting::PageCall call = accounting::readPageCall(PageKind::GenJournal, 7, 4);
    const EXPORTMENU request =
        accounting::pageRequest(PageKind::GenJournal, 7, call, &page, nullptr, QStringLiteral("EVERY 1 MONTH"));
    EXPECT_EQ(8, request.call_type);
    EXPECT_EQ(QStringLiteral("Accounting"), request.module);
    EXPECT_EQ(QStringLiteral("GenJournal"), request.view_name);
    EXPECT_EQ(QStringLiteral("General Journal"), request.label);
    EXPECT_EQ(QStringLiteral("Payables"), request.panel);
    EXPECT_EQ(&page, request.icon_object);
    EXPECT_EQ(nullptr, request.view_class);
    EXPECT_EQ(QStringLiteral("EVERY 1 MONTH"), request.string_arg);
    EXPECT_EQ(7, request.context_building_id);
    EXPECT_EQ(0, request.record_id);
    EXPECT_EQ(4, request.context_record_id);
    EXPECT_FALSE(request.view_lock);
}

// Adds nothing to its base, but googletest takes the suite name from the fixture class and refuses
// to mix TEST and TEST_F in one suite.
class TemplateRuleTest : public accounting::test::AccountingDataTest {};

TEST_F(TemplateRuleTest, TheRuleOfATemplateOrNone)
{
    emptyTables({"futureitems", "futureitems_generalledger", "futureitems_payment", "futureitems_sales"});
    sql(QStringLiteral("INSERT INTO futureitems (id, recurrence, type) VALUES (71, 'EVERY 1 MONTH', 7), "
                       "(72, 'EVERY 2 WEEK', 7), (73, 'EVERY 1 YEAR', 7)"));
    // Record 15 is linked in all three tables on purpose, each time to a different item. Only the
    // page kind can then lead to the right rule, and reading the wrong link table gives a wrong
    // text.
    sql(QStringLiteral("INSERT INTO futureitems_generalledger (future_id, journal_id) VALUES (71, 15)"));
    sql(QStringLiteral("INSERT INTO futureitems_payment (future_id, payment_id) VALUES (72, 15)"));
    sql(QStringLiteral("INSERT INTO futureitems_sales (future_id, sales_id) VALUES (73, 15)"));
    EXPECT_EQ(QStringLiteral("EVERY 1 MONTH"), accounting::templateRule(session, PageKind::GenJournal, 15));
    EXPECT_EQ(QStringLiteral("EVERY 2 WEEK"), accounting::templateRule(session, PageKind::Payment, 15));
    EXPECT_EQ(QStringLiteral("EVERY 1 YEAR"), accounting::templateRule(session, PageKind::Sales, 15));
    // A template without a scheduled item.
    EXPECT_EQ(QString(), accounting::templateRule(session, PageKind::GenJournal, 16));
    // A deposit gets no rule even though 15 is linked three times. QString() also equals an empty
    // text that is not null, so this does not tell the two apart.
    EXPECT_EQ(QString(), accounting::templateRule(session, PageKind::Deposit, 15));
}

}  // namespace
