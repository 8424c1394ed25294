// The extra fields a form asks for: one input per row of the form's
// legalform_fields in its province, worked as a user works them; what each
// kind of input gives the form, a name the filling gave keeping its value,
// leaving the fields blank, and scrolling a long page with the wheel.

#include "modules/Pelmira/forms/form_fields_dialog.h"
#include "modules/Pelmira/forms/form_fields_scroll.h"
#include "modules/Pelmira/forms/legal_form_clock.h"
#include "modules/Pelmira/tests/form_fields_script.h"
#include "modules/Pelmira/tests/legal_form_fixture.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace legal_form_test {

namespace {

using pelmira::CLegalFormFields;

// Delivers the event directly and synchronously, so the scroll bar can be read right after the
// call. The delta is in Qt's wheel units, 120 to a notch, and a negative one scrolls down.
void wheel(QWidget* target, int delta)
{
    const QPointF at(10, 10);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

}  // namespace

// Gives each test an empty legalform_fields table, a fixed clock and a field map to be filled. A
// test adds its rows, arms whenFormFieldsShown and then calls ask(). The order matters because the
// script has to be waiting before the modal dialog blocks.
class FormFieldsDialogTest : public LegalFormFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the sql call after it needs the fixture's database.
        LegalFormFixture::SetUp();
        sql(QStringLiteral("DELETE FROM legalform_fields"));
        // Date inputs start from today, so a fixed day makes their starting value predictable: 15
        // March 2014.
        pelmira::setFormsClock([] { return COleDateTime(2014, 3, 15, 9, 30, 0); });
        // The wheel setting belongs to the whole application, so it is saved here and put back in
        // TearDown for the tests that follow.
        m_wheelLines = QGuiApplication::styleHints()->wheelScrollLines();
    }
    void TearDown() override
    {
        // A later filling of the N4 would ask for these.
        sql(QStringLiteral("DELETE FROM legalform_fields"));
        pelmira::setFormsClock({});
        QGuiApplication::styleHints()->setWheelScrollLines(m_wheelLines);
        // Last, since the delete above still needs the database the base provides.
        LegalFormFixture::TearDown();
    }

    // A row of the N4's extra fields in Ontario.
    void addField(int pos, const char* type, const char* name, const char* extra, const char* label)
    {
        // The first arg call places the four texts in one pass; the second then fills %5, the
        // lowest marker left. The texts go between the quotes as they are, so they must not
        // contain an apostrophe.
        sql(QStringLiteral("INSERT INTO legalform_fields (form, province, pdf_field_name, field_type, field_extra, "
                           "label, pos) VALUES ('N4', 1, '%1', '%2', '%3', '%4', %5)")
                .arg(QLatin1String(name), QLatin1String(type), QLatin1String(extra), QLatin1String(label))
                .arg(pos));
    }

    // The rows as the filling hands them to the dialog.
    std::vector<CRow> fieldRows()
    {
        // Takes the whole table without filtering by form or province, so it suits tests whose
        // rows all come from addField.
        std::vector<CRow> rows;
        CResultSet result = session.MakeResultSet(QStringLiteral("SELECT * FROM legalform_fields ORDER BY pos"));
        while (CRow row = result.GetNextRow())
            rows.push_back(row);
        return rows;
    }

    // Asks for the form and province that addField writes. The map is both input and output: names
    // already in it are known to the filling, and the dialog's answers are added to it.
    bool ask() { return pelmira::askFormFields(&session, nullptr, QStringLiteral("N4"), 1, fields); }

    // The marker tells a name that was never written from one written with an empty value, a
    // difference the tests rely on.
    QString field(const char* name) const
    {
        const auto found = fields.find(QString::fromLatin1(name));
        return found == fields.end() ? QStringLiteral("(none)") : found->second;
    }

    pelmira::FieldMap fields;
    // The script holds a reference to this counter, so a pending timer has to run before the
    // fixture goes away.
    int shown = 0;

private:
    int m_wheelLines = 3;
};

TEST_F(FormFieldsDialogTest, EachKindOfInputGivesTheFormItsValue)
{
    // The extra text of a checkbox is the value it gives when ticked: X1 here. Without one, a
    // ticked box gives Y, and an unticked box gives an empty text either way.
    addField(0, "checkbox", "agreed", "X1", "Tenant agreed");
    addField(1, "checkbox", "served", "", "Served in person");
    addField(2, "checkbox", "left_unticked", "X2", "Not ticked");
    addField(3, "date", "hearing", "", "Hearing");
    addField(4, "date", "no_hearing", "", "Second hearing");
    addField(5, "textbox", "reasons", "", "Reasons");
    addField(6, "currency", "deposit", "", "Deposit");
    addField(7, "text", "judge", "", "Judge");
    // The extra text lists the choices as shown text and value, separated by a colon, with
    // semicolons between items. Picking No therefore gives the form 0.
    addField(8, "dropdown", "pets", "Yes:1;No:0", "Pets");
    addField(9, "dropdown", "unchosen", "Yes:1;No:0", "Unchosen");
    addField(10, "label", "heading", "", "Read this first");
    // An empty item is a blank choice of its own.
    addField(11, "dropdown", "blank_choice", "Yes:1;;No:0", "Blank");
    // Another form's and another province's rows are not asked.
    sql(QStringLiteral("INSERT INTO legalform_fields (form, province, pdf_field_name, field_type, field_extra, label, "
                       "pos) VALUES ('N1', 1, 'other_form', 'text', '', 'Other', 0), ('N4', 2, 'other_province', "
                       "'text', '', 'Other', 0)"));
    // Armed before ask(), which does not return while the dialog is open. The zero timer fires
    // inside the dialog's own event loop, does the work and presses the button.
    whenFormFieldsShown(shown, QStringLiteral("Use these Values"), [](CLegalFormFields& d) {
        EXPECT_EQ(QStringLiteral("Legal Form Fields"), d.windowTitle());
        // The label has no input but still takes up its number, which is why the dropdown added
        // after it is input 11.
        EXPECT_EQ(nullptr, d.input(10)) << "a label takes no input";
        qobject_cast<QCheckBox*>(d.input(0))->click();
        qobject_cast<QCheckBox*>(d.input(1))->click();
        auto* hearing = d.input(3)->findChild<QDateEdit*>();
        EXPECT_EQ(QDate(2014, 3, 15), hearing->date()) << "today to start from";
        hearing->setDate(QDate(2014, 4, 2));
        // The date input is a container holding a date edit and a check box. Clicking the box
        // disables the date, and the field then gives an empty text instead of today.
        d.input(4)->findChild<QCheckBox*>()->click();
        EXPECT_FALSE(d.input(4)->findChild<QDateEdit*>()->isEnabled());
        qobject_cast<QPlainTextEdit*>(d.input(5))->setPlainText(QStringLiteral("Loud music\nafter midnight"));
        qobject_cast<QLineEdit*>(d.input(6))->setText(QStringLiteral("1250.50"));
        qobject_cast<QLineEdit*>(d.input(7))->setText(QStringLiteral("Judge Smith"));
        auto* pets = qobject_cast<QComboBox*>(d.input(8));
        // A failed ASSERT leaves just this lambda. The script still presses the button afterwards,
        // so the dialog closes and the test does not hang.
        ASSERT_EQ(2, pets->count());
        EXPECT_EQ(QStringLiteral("Yes"), pets->itemText(0));
        EXPECT_EQ(QStringLiteral("No"), pets->itemText(1));
        EXPECT_EQ(-1, pets->currentIndex()) << "nothing chosen at first";
        pets->setCurrentIndex(1);
        auto* blank = qobject_cast<QComboBox*>(d.input(11));
        // The two semicolons in a row make an empty item in the middle, so No moves to index 2 and
        // still gives 0.
        ASSERT_EQ(3, blank->count());
        EXPECT_EQ(QString(), blank->itemText(1));
        EXPECT_EQ(QStringLiteral("No"), blank->itemText(2));
        blank->setCurrentIndex(2);
        ht::test::saveScreenshot(&d, QStringLiteral("legal_form_fields"));
    });
    ASSERT_TRUE(ask());
    EXPECT_EQ(1, shown);
    // The hearing set to 2 April 2014 is written day first. A dropdown left alone gives an empty
    // text, while the label and the rows of other forms and provinces add no name at all.
    const std::pair<const char*, const char*> expected[] = {
        {"agreed", "X1"},
        {"served", "Y"},
        {"left_unticked", ""},
        {"hearing", "02/04/2014"},
        {"no_hearing", ""},
        {"reasons", "Loud music\nafter midnight"},
        {"deposit", "1250.50"},
        {"judge", "Judge Smith"},
        {"pets", "0"},
        {"unchosen", ""},
        {"blank_choice", "0"},
        {"heading", "(none)"},
        {"other_form", "(none)"},
        {"other_province", "(none)"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(QString::fromUtf8(value), field(name)) << name;
}

TEST_F(FormFieldsDialogTest, ANameTheFillingGaveKeepsItsValue)
{
    addField(0, "text", "b12c96nftenant_name", "", "Tenant");
    addField(1, "text", "judge", "", "Judge");
    // Set before the dialog is asked, as the filling would. The text typed into that input must be
    // dropped, while the judge, unknown until now, is taken.
    fields[QStringLiteral("b12c96nftenant_name")] = QStringLiteral("JANE DOE");
    whenFormFieldsShown(shown, QStringLiteral("Use these Values"), [](CLegalFormFields& d) {
        qobject_cast<QLineEdit*>(d.input(0))->setText(QStringLiteral("Someone else"));
        qobject_cast<QLineEdit*>(d.input(1))->setText(QStringLiteral("Judge Smith"));
    });
    ASSERT_TRUE(ask());
    EXPECT_EQ(1, shown);
    EXPECT_EQ(QStringLiteral("JANE DOE"), field("b12c96nftenant_name"));
    EXPECT_EQ(QStringLiteral("Judge Smith"), field("judge"));
}

TEST_F(FormFieldsDialogTest, LeavingTheFieldsBlankWritesNothing)
{
    addField(0, "text", "judge", "", "Judge");
    addField(1, "checkbox", "served", "", "Served");
    whenFormFieldsShown(shown, QStringLiteral("Leave these Fields Blank"), [](CLegalFormFields& d) {
        qobject_cast<QLineEdit*>(d.input(0))->setText(QStringLiteral("Judge Smith"));
        qobject_cast<QCheckBox*>(d.input(1))->click();
    });
    // Leaving the fields blank still counts as success. The map stays empty, so the names are
    // absent and not merely written with empty values.
    ASSERT_TRUE(ask());
    EXPECT_EQ(1, shown);
    EXPECT_TRUE(fields.empty());
}

TEST_F(FormFieldsDialogTest, AFormWithoutExtraFieldsAsksNothing)
{
    whenFormFieldsShown(shown, QStringLiteral("Use these Values"), [](CLegalFormFields&) {});
    ASSERT_TRUE(ask());
    // Runs the waiting script, which finds no modal dialog and returns without counting. Without
    // this, the zero count would prove nothing and the timer would stay pending past the test.
    QApplication::processEvents();
    EXPECT_EQ(0, shown);
    EXPECT_TRUE(fields.empty());
}

TEST_F(FormFieldsDialogTest, UnreadableRowsAreSaidAndAskNothing)
{
    addField(0, "text", "judge", "", "Judge");
    recordProblemReports();
    // With the table renamed the query fails, which is how unreadable rows are produced.
    sql(QStringLiteral("RENAME TABLE legalform_fields TO legalform_fields_away"));
    whenFormFieldsShown(shown, QStringLiteral("Use these Values"), [](CLegalFormFields&) {});
    // The result is kept and checked after the table has its name back, so that a failure cannot
    // leave later tests, or the delete in TearDown, without the table.
    const bool read = ask();
    sql(QStringLiteral("RENAME TABLE legalform_fields_away TO legalform_fields"));
    QApplication::processEvents();
    EXPECT_FALSE(read);
    EXPECT_EQ(0, shown);
    EXPECT_EQ(1, problemReports().size());
}

TEST_F(FormFieldsDialogTest, TheBarIsShownDisabledWhileThePageFits)
{
    struct Case {
        const char* what;
        int rows;
        bool enabled;
    };
    for (int i = 0; i < 20; ++i)
        addField(i, "textbox", QStringLiteral("reason_%1").arg(i).toLatin1().constData(), "", "Reason");
    const std::vector<CRow> all = fieldRows();
    ASSERT_EQ(20u, all.size());
    for (const Case& c : {Case{"one field", 1, false}, Case{"twenty text boxes", 20, true}}) {
        SCOPED_TRACE(c.what);
        // Built directly from the first rows and shown without being modal, so no script is needed
        // to close it.
        CLegalFormFields dialog(std::vector<CRow>(all.begin(), all.begin() + c.rows), &fields);
        dialog.show();
        // The layout has to be worked out before the bar's range, and with it its enabled state,
        // can be read.
        QApplication::processEvents();
        QScrollBar* bar = dialog.scroll()->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(c.enabled, bar->isEnabled());
        EXPECT_TRUE(dialog.scroll()->horizontalScrollBar()->isVisible());
    }
}

TEST_F(FormFieldsDialogTest, AWheelNotchScrollsItsLines)
{
    for (int i = 0; i < 20; ++i)
        addField(i, "textbox", QStringLiteral("reason_%1").arg(i).toLatin1().constData(), "", "Reason");
    CLegalFormFields dialog(fieldRows(), &fields);
    dialog.show();
    QApplication::processEvents();
    QScrollBar* bar = dialog.scroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 4 * pelmira::FormFieldsScroll::kLine) << "the page is taller than the window";
    QWidget* viewport = dialog.scroll()->viewport();

    // Set explicitly because the desktop's own setting may differ. Three wheel lines make a notch
    // one line of 60 pixels, so -120 moves to 60 and -240 adds two lines, giving 180.
    QGuiApplication::styleHints()->setWheelScrollLines(3);
    wheel(viewport, -120);
    EXPECT_EQ(60, bar->value()) << "one notch down, one line";
    wheel(viewport, -240);
    EXPECT_EQ(180, bar->value()) << "two notches, two lines";
    wheel(viewport, 120);
    EXPECT_EQ(120, bar->value()) << "one notch up";
    QGuiApplication::styleHints()->setWheelScrollLines(1);
    wheel(viewport, -120);
    EXPECT_EQ(180, bar->value()) << "fewer wheel lines than three still scroll a line";
    // Six wheel lines are twice three, so a single notch moves two lines of 60: from 180 to 300.
    QGuiApplication::styleHints()->setWheelScrollLines(6);
    wheel(viewport, -120);
    EXPECT_EQ(300, bar->value()) << "six wheel lines, two lines a notch";
    EXPECT_EQ(60, bar->singleStep());
    ht::test::saveScreenshot(&dialog, QStringLiteral("legal_form_fields_scrolled"));
}

}  // namespace legal_form_test
