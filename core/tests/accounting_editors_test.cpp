/*
 * Checks that EditItem of four accounting records, and a split bound by name, reach the accounting
 * module with the right arguments, and which message appears when they cannot. The fixture maps
 * the module name onto a recording test module; each test makes its calls, then compares the
 * recorded entries or the prompted texts. The tests load no record themselves: each one carries
 * just the ID put into it.
 */
#include "core/accounting/accounting_exports.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/people/customer.h"
#include "core/people/payment.h"
#include "core/people/vendor.h"
#include "core/tests/plugins/recorded_call.h"
#include "tests/support/message_texts.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>

namespace {

// The accounting module is played by a test module that records the pages it
// is asked to open.
class AccountingEditorsTest : public ::testing::Test {
protected:
    // The module is checked before its list is used, and the list is emptied because the tests
    // count its entries from one.
    void SetUp() override
    {
        ASSERT_TRUE(module);
        calls = &module.calls();
        calls->clear();
    }

    // What EditItem of one record type must pass: `first` is compared with the recorded mode and
    // `second` with the recorded ID, so payment 56 has to arrive as mode 0, ID 56.
    struct Editor {
        const char* function;
        std::function<std::unique_ptr<CDBItem>()> make;
        int first;
        int second;
    };
    template <class T>
    static std::function<std::unique_ptr<CDBItem>()> recordWithId(int id)
    {
        // The id is captured by value because the factory runs in the tests, after this call has
        // returned.
        return [id] {
            auto record = std::make_unique<T>();
            record->PutID(id);
            return record;
        };
    }
    // Accounts, customers and vendors: the ID and 0; payments: kind 0 and the ID.
    const std::vector<Editor> editors{
        {"ChartOfAccounts", recordWithId<CHARTOFACCOUNTS>(42), 42, 0},
        {"Customers", recordWithId<CUSTOMER>(12), 12, 0},
        {"Vendors", recordWithId<VENDOR>(34), 34, 0},
        {"Payments", recordWithId<PAYMENT>(56), 0, 56},
    };

    ht::test::ScriptedPrompts prompts;
    DBPERM session;
    QWidget frame;
    const ht::test::RecordingStandIn module{QStringLiteral("accounting"), QStringLiteral("ht_test_accounting")};
    std::vector<RecordedCall>* calls = nullptr;
};

TEST_F(AccountingEditorsTest, EditItemOpensTheAccountingPageOfTheRecord)
{
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.function);
        e.make()->EditItem(&session, &frame);
        ASSERT_EQ(1u, calls->size());
        // Taken as a copy, since clearing the list ends the entry; the list must be empty again
        // for the next record's count of 1.
        const RecordedCall call = calls->front();
        calls->clear();
        EXPECT_EQ(QString::fromLatin1(e.function), call.function);
        EXPECT_EQ(&session, call.session);
        EXPECT_EQ(&frame, call.frame);
        EXPECT_EQ(e.first, call.mode);
        EXPECT_EQ(e.second, call.recordId);
    }
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(AccountingEditorsTest, MissingModuleOrPageShowsTheLoadersMessage)
{
    // No module, and a module without the pages.
    for (const bool installed : {false, true}) {
        const char* standIn = installed ? "ht_test_plugin" : "ht_no_such_module";
        ht::test::setModuleStandIn(QStringLiteral("accounting"), QString::fromLatin1(standIn));
        for (const Editor& e : editors) {
            SCOPED_TRACE(std::string(standIn) + " " + e.function);
            prompts.clear();
            e.make()->EditItem(&session, &frame);
            const QString function = QString::fromLatin1(e.function);
            // One message per attempt: the handle text when no module loads, the function text
            // when the module loads but lacks the export.
            EXPECT_EQ(QStringList{installed ? ht::test::cannotLoadFunctionText(function)
                                            : ht::test::invalidHandleText(function)},
                      prompts.texts());
        }
    }
    EXPECT_TRUE(calls->empty());
}

TEST_F(AccountingEditorsTest, SplitItemIsBoundByNameAndGetsTheCallersMap)
{
    // As the payroll module divides a pay: the company's split, the map its own.
    std::map<int, double> split{{0, 0.0}, {7, 40.0}, {8, 60.0}};
    const std::map<int, double> before = split;
    const ht::BoundExport splitItem(QStringLiteral("accounting"), ht::accounting::kSplitItem);
    ASSERT_TRUE(splitItem);
    splitItem(&session, &split, 3);
    ASSERT_EQ(1u, calls->size());
    EXPECT_EQ(QStringLiteral("SplitItem"), calls->front().function);
    EXPECT_EQ(&session, calls->front().session);
    // Compared by address: the module receives the caller's own map, so a change made there would
    // reach the caller.
    EXPECT_EQ(static_cast<void*>(&split), calls->front().pointer);
    EXPECT_EQ(3, calls->front().recordId);
    EXPECT_EQ(before, split);
}

}  // namespace
