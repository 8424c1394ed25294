// A notice of non-payment filled as the other modules ask for one: the rent
// owing from the ledger up to the filling's today, and the extra fields the
// form asks for. Figures or extra fields that cannot be read make no form, no
// note and no view, and say so.

#include "core/pdf/fdf_reader.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Pelmira/forms/arrears_fields.h"
#include "modules/Pelmira/forms/legal_form_clock.h"
#include "modules/Pelmira/tests/arrears_fixture.h"
#include "modules/Pelmira/tests/form_fields_script.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/shown_form.h"

#include <QLineEdit>

#include <gtest/gtest.h>

// Declared here with C linkage, so the exported name carries no parameter types: a change to the
// function's parameters must be repeated here by hand, as the linker would not notice a
// difference.
extern "C" void LegalForm(int form, int record, DBPERM* session, QWidget* parent, int logFlags, const QString& action,
                          int copies, int recordIsTenant);

namespace legal_form_test {

class LegalFormFiguresTest : public ArrearsFixture {
protected:
    void SetUp() override
    {
        ArrearsFixture::SetUp();
        // The day lies between the June charge and the payment of 20 June. Were that payment
        // counted, 3 x 1000 - 3000 would leave nothing owing.
        pelmira::setFormsClock([] { return day(2014, 6, 15); });
        sql(QStringLiteral("UPDATE legalforms SET PDFFile = 'n4 template' WHERE ID = 3"));
        sql(QStringLiteral("DELETE FROM legalform_fields"));
        // April to June unpaid; a payment after the filling's today is not yet on the books.
        writeLedger(
            {{"2014-04-01", 4, 1000}, {"2014-05-01", 4, 1000}, {"2014-06-01", 4, 1000}, {"2014-06-20", 1, 3000}});
        m_view.emplace(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
        ASSERT_TRUE(*m_view);
        // Calls are counted from here on, so shown() holds only what the test's own fillings asked
        // for.
        m_view->calls().clear();
    }
    void TearDown() override
    {
        m_view.reset();
        sql(QStringLiteral("DELETE FROM legalform_fields"));
        // The clock outlives the fixture, so the fixed day must be dropped or later tests in the
        // same process would run on it.
        pelmira::setFormsClock({});
        ArrearsFixture::TearDown();
    }

    // A negative form number asks by type and province instead of by id. The session is a
    // parameter so that a test can pass the one whose statements fail.
    void fillN4(DBPERM& db) { LegalForm(-1, kTenancy, &db, nullptr, 1, QStringLiteral("open"), 1, 1); }

    std::vector<RecordedCall>& shown() { return m_view->calls(); }
    // The third text of a recorded call is the FDF's path. at(0) throws when nothing was shown, so
    // tests assert the number of calls first.
    ht::FdfData shownFdf() { return ht::readFdf(shown().at(0).texts.value(2)); }
    int noteCount() { return value(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt(); }

    // SetUp() empties the table, so the fields added here are the only ones the form asks for.
    void addField(const char* name, const char* label)
    {
        sql(QStringLiteral("INSERT INTO legalform_fields (form, province, pdf_field_name, field_type, field_extra, "
                           "label, pos) VALUES ('N4', 1, '%1', 'text', '', '%2', 0)")
                .arg(QLatin1String(name), QLatin1String(label)));
    }

    // Handed to whenFormFieldsShown(); tests expect 1 after a filling that asks for the extra
    // fields once.
    int dialogs = 0;

private:
    std::optional<ht::test::RecordingStandIn> m_view;
};

// Three unpaid months of 1000 make 3000.00, starting with the first unpaid charge and ending on
// the filling's today, not at the month's end.
TEST_F(LegalFormFiguresTest, TheNoticeClaimsTheRentOwingOnItsDay)
{
    fillN4(session);
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_EQ(1u, shown().size());
    const ht::FdfData fdf = shownFdf();
    ASSERT_TRUE(fdf.complete);
    EXPECT_EQ(QStringList{"3000.00"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nfamount_owing")));
    EXPECT_EQ(QStringList{"01/04/2014"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nfn4_a1_start")));
    EXPECT_EQ(QStringList{"APRIL TO JUNE"}, ht::test::fdfValues(fdf, QStringLiteral("months_owing_str")));
    EXPECT_EQ(QStringList{"15/06/2014"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nfn4_LastDateRentOwn")));
    EXPECT_EQ(1, noteCount());
}

TEST_F(LegalFormFiguresTest, RefusedFiguresMakeNoFormAndSaySo)
{
    connectSpoiling();
    // Each text picks out a different statement behind the figures, so a failure at any of these
    // stages must end in the same message.
    for (const char* statement : {"INSERT INTO `his_temp`", "as charge1", "t1.id < t2.id"}) {
        SCOPED_TRACE(statement);
        prompts.clear();
        spoiling.spoiled = QString::fromLatin1(statement);
        fillN4(spoiling);
        EXPECT_EQ(QStringList{pelmira::arrearsFailureText()}, prompts.texts());
        // Calls and notes are not cleared between rounds, so these checks also cover the rounds
        // before.
        EXPECT_TRUE(shown().empty());
        EXPECT_EQ(0, noteCount());
        EXPECT_EQ(1, problemReports(&spoiling).size());
    }
}

// The typed "Room 4b" keeps its small letters, unlike the form's own values. For a field the form
// already fills, the typed text is dropped: the tenants' names stand there once and "Someone else"
// does not appear.
TEST_F(LegalFormFiguresTest, TheExtraFieldsGoIntoTheFormAsEntered)
{
    addField("hearing_room", "Hearing room");
    addField("b12c96nftenant_name", "Tenant");
    // Set up before the filling, because the dialog opens and is answered inside the fillN4()
    // call.
    whenFormFieldsShown(dialogs, QStringLiteral("Use these Values"), [](pelmira::CLegalFormFields& d) {
        qobject_cast<QLineEdit*>(d.input(0))->setText(QStringLiteral("Room 4b"));
        qobject_cast<QLineEdit*>(d.input(1))->setText(QStringLiteral("Someone else"));
    });
    fillN4(session);
    EXPECT_EQ(1, dialogs);
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_EQ(1u, shown().size());
    const ht::FdfData fdf = shownFdf();
    EXPECT_EQ(QStringList{"Room 4b"}, ht::test::fdfValues(fdf, QStringLiteral("hearing_room")));
    EXPECT_EQ(QStringList{"JANE DOE, JOHN DOE"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nftenant_name")));
}

TEST_F(LegalFormFiguresTest, ExtraFieldsLeftBlankAreNotInTheForm)
{
    addField("hearing_room", "Hearing room");
    // Text is typed although the fields are then left blank, which shows that the chosen button
    // decides and not the input's content.
    whenFormFieldsShown(dialogs, QStringLiteral("Leave these Fields Blank"), [](pelmira::CLegalFormFields& d) {
        qobject_cast<QLineEdit*>(d.input(0))->setText(QStringLiteral("Room 4b"));
    });
    fillN4(session);
    EXPECT_EQ(1, dialogs);
    ASSERT_EQ(1u, shown().size());
    // An empty list means the field has no entry in the FDF at all, not an entry with an empty
    // value.
    EXPECT_EQ(QStringList(), ht::test::fdfValues(shownFdf(), QStringLiteral("hearing_room")));
}

TEST_F(LegalFormFiguresTest, UnreadableExtraFieldsMakeNoFormAndSaySo)
{
    connectSpoiling();
    // Only the statements on the extra fields fail here; the ledger can still be read, so the
    // message must be the one for the fields and not the one for the arrears.
    spoiling.spoiled = QStringLiteral("legalform_fields");
    fillN4(spoiling);
    EXPECT_EQ(QStringList{pelmira::formFieldsFailureText()}, prompts.texts());
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(0, noteCount());
}

}  // namespace legal_form_test
