// The accounting defaults of a property: the company's accounts offered in
// every box, the ids handed in shown, the choices handed back on OK only, and
// the custom captions read from the labels.

#include "controls/wnd_hyperlink.h"
#include "core/modules/module_loader.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Castova/build_accounting_defaults.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

namespace {

// Drives the dialog for a property's default accounts against a real database. Before each test
// the dialog is filled with ids and a flag while two accounts of company 41 and one of company 42
// are stored; showing it fills the boxes and reads the captions. Boxes are found by the address of
// the int they edit, so a test names a member of the dialog and works on the box bound to it. OK
// or Cancel then decides what reaches those members.
class BuildAccountingDefaultsTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        // The fixed ids are cleared first so that the insert below cannot collide with rows
        // already stored under them.
        sql("DELETE FROM ChartOfAccounts WHERE ID IN (501, 502, 503)");
        sql("INSERT INTO ChartOfAccounts (ID, AccountNumber, Name, CompanyID) VALUES (501, '4000', 'Rents', 41), "
            "(502, '1000', 'Chequing', 41), (503, '1001', 'Other Co Bank', 42)");
        sql("DELETE FROM labels WHERE recordtype = 0");
        dialog = std::make_unique<CBuildAccountingDefaults>(&session, nullptr);
        dialog->companyId = 41;
        dialog->rentincomeid = 501;
        // Account 503 belongs to company 42 while the dialog is set to company 41, so its box has
        // no row for the id.
        dialog->bankid = 503;
        dialog->vacancylossid = 77;
        dialog->prepaidrentid = 78;
        dialog->nsfid = 79;
        dialog->prop_custom[0] = 999;
        dialog->use_building_defaults = 1;
    }
    // Matches by pointer, not by value, since two members may hold the same id. The result is a
    // reference, so a member without a box ends in an exception.
    CBuildAccountingDefaults::AccountBox& box(int* held)
    {
        for (auto& b : dialog->boxes)
            if (b.held == held)
                return b;
        throw std::logic_error("no box");
    }
    // The user picks the account `id` in the box.
    void choose(int* held, int id)
    {
        CDBCBox<CHARTOFACCOUNTS>* combo = box(held).box;
        const int row = combo->SetCurSelData(id, 0);
        // ASSERT_GE leaves this helper alone: the signal is not sent for an account the list
        // lacks, but the calling test goes on.
        ASSERT_GE(row, 0) << id;
        // Qt sends activated for a user's pick and not for a selection made in code, so it is sent
        // by hand.
        emit combo->activated(row);
    }

    std::unique_ptr<CBuildAccountingDefaults> dialog;
};

TEST_F(BuildAccountingDefaultsTest, HeldIdsShowAndOnlyChosenBoxesChangeOnOk)
{
    dialog->show();
    EXPECT_EQ(21u, dialog->boxes.size());
    EXPECT_EQ(501, box(&dialog->rentincomeid).box->GetData());
    EXPECT_EQ(-1, box(&dialog->bankid).box->currentIndex());  // another company's account
    EXPECT_EQ(-1, box(&dialog->prop_custom[0]).box->currentIndex());
    castova::test::screenshot(dialog.get(), "accounting_defaults");

    choose(&dialog->bankid, 502);
    choose(&dialog->prop_custom[4], 501);
    dialog->accept();
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    EXPECT_EQ(502, dialog->bankid);
    EXPECT_EQ(501, dialog->prop_custom[4]);
    EXPECT_EQ(501, dialog->rentincomeid);
    // 999 could not be shown and its box was left alone, so it has to come back as it went in;
    // writing back what the empty box shows would lose it.
    EXPECT_EQ(999, dialog->prop_custom[0]);
    EXPECT_EQ((std::vector<int>{77, 78, 79}),
              (std::vector<int>{dialog->vacancylossid, dialog->prepaidrentid, dialog->nsfid}));
    EXPECT_EQ(0, dialog->use_building_defaults);
}

TEST_F(BuildAccountingDefaultsTest, CancelEndsWithCancelAndKeepsTheDefaultsFlag)
{
    dialog->show();
    dialog->reject();
    EXPECT_EQ(ht::Dialog::IDCANCEL, dialog->result());
    EXPECT_EQ(1, dialog->use_building_defaults);
}

TEST_F(BuildAccountingDefaultsTest, CustomCaptionsComeFromTheLabelsButCamStaysFixed)
{
    // Up to the fixed entry the record id equals the index in prop_custom; after it the id is one
    // higher, so 6 names entry 5 and 11 names entry 10. Entry 2 has a blank label and entry 1 none
    // of record type 0, so both fall back to their numbered captions.
    sql("INSERT INTO labels (recordtype, recordid, label) VALUES (0, 0, 'GST'), (0, 2, ''), (0, 4, 'Ignored'), "
        "(0, 6, 'Water'), (0, 11, 'Eleven'), (1, 1, 'Other record type')");
    dialog->show();
    const struct {
        int* held;
        const char* caption;
    } cases[] = {
        {&dialog->prop_custom[0], "GST"},      {&dialog->prop_custom[1], "Custom 2"},
        {&dialog->prop_custom[2], "Custom 3"}, {&dialog->prop_custom[4], "CAM Charges"},
        {&dialog->prop_custom[5], "Water"},    {&dialog->prop_custom[10], "Eleven"},
        {&dialog->bankid, "Bank Account"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.caption), box(c.held).caption->text());
}

TEST_F(BuildAccountingDefaultsTest, EditCustomFieldsOpensTheRenamingViewAndReadsTheCaptionsAgain)
{
    HMODULE standIn = nullptr;
    LoadDll(standIn, QStringLiteral("ht_test_accounting"));
    using CallsFn = std::vector<RecordedCall>* (*)();
    const auto calls = ht::loadFunctionAs<CallsFn>(standIn, QStringLiteral("HtTestRecordedCalls"));
    ASSERT_NE(nullptr, calls);
    calls()->clear();
    ht::test::setModuleStandIn(QStringLiteral("Accounting"), QStringLiteral("ht_test_accounting"));
    QWidget parent;
    CBuildAccountingDefaults withParent(&session, &parent);
    withParent.show();
    EXPECT_EQ(QStringLiteral("Custom 2"), withParent.boxes[15].caption->text());
    // Stored after the dialog was shown, so the new caption can appear only if the click makes it
    // read the labels again.
    sql("INSERT INTO labels (recordtype, recordid, label) VALUES (0, 1, 'Cable')");
    withParent.editCustomFields->click();
    // Undone before the first ASSERT that follows, since a failed one leaves the test at once and
    // the name would stay redirected.
    ht::test::setModuleStandIn(QStringLiteral("Accounting"), QString());
    ASSERT_EQ(1u, calls()->size());
    EXPECT_EQ(QStringLiteral("RenameFields"), calls()->at(0).function);
    EXPECT_EQ(&session, calls()->at(0).session);
    EXPECT_EQ(&parent, calls()->at(0).frame);
    EXPECT_EQ(0, calls()->at(0).mode + calls()->at(0).recordId);
    EXPECT_EQ(QStringLiteral("Cable"), withParent.boxes[15].caption->text());
    EXPECT_TRUE(prompts.texts().isEmpty());
    // Freed last, because the recorded calls read above live in that library.
    FreeDll(standIn);
}

}  // namespace
