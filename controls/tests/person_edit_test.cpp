#include "controls/combo_box_super.h"
#include "controls/db_cbox.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/people/person_edit.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "core/property/apt.h"
#include "core/property/building.h"
#include "core/records/property_sql.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/util/temp_directory.h"
#include "tests/support/menu_script.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/test_modules.h"
#include "tests/support/test_picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using ht::test::SqlSessionTest;

// The record belongs to the fixture and the view works on it through a pointer. Views are locals
// of the test body, so they are gone before the record is.
class PersonEditTest : public SqlSessionTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the session it prepares is changed on the next line.
        SqlSessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        person.reset();
        person.ID = 0;
        person.LastName = QStringLiteral("Okafor");
        person.FirstName = QStringLiteral("Ada");
        person.Type = QStringLiteral("Spouse");
        person.PhoneNumber = QStringLiteral("6135550199");
    }
    // The view as its frame sets it up: the record, then the session.
    void open(CPersonEdit& view)
    {
        // The record goes in before the session, so it is in place when the SessionHint arrives.
        view.setPerson(&person);
        view.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    }
    static void screenshot(QWidget& view, const char* name)
    {
        // A fixed size keeps the pictures comparable from one run to the next.
        view.resize(560, 520);
        ht::test::saveScreenshot(&view, QLatin1String(name));
    }

    PEOPLEINFO person;
};

// Walks the tie between the type text and the two tick boxes in one view, so each step starts from
// the state the last one left. The order of the steps matters: click() toggles, and its result
// depends on whether the box was ticked before.
TEST_F(PersonEditTest, TypeAndPrimaryTenantFollowEachOther)
{
    CPersonEdit view;
    open(view);
    EXPECT_FALSE(view.primaryCheck()->isChecked());
    view.typeCombo()->setCurrentText(QStringLiteral("Primary"));
    EXPECT_TRUE(view.primaryCheck()->isChecked());
    EXPECT_TRUE(view.onLeaseCheck()->isChecked());
    EXPECT_FALSE(view.onLeaseCheck()->isEnabled());
    // Another type only unticks "Primary Tenant"; the forms box stays as it was.
    view.typeCombo()->setCurrentText(QStringLiteral("Spouse"));
    EXPECT_FALSE(view.primaryCheck()->isChecked());
    EXPECT_TRUE(view.onLeaseCheck()->isChecked());
    // The forms box is still locked here although the person is no longer primary: changing the
    // type text does not unlock it. Unticking "Primary Tenant" by a click, a few lines on, does.
    EXPECT_FALSE(view.onLeaseCheck()->isEnabled());
    view.primaryCheck()->click();
    EXPECT_EQ(QStringLiteral("Primary"), view.typeCombo()->currentText());
    view.primaryCheck()->click();
    EXPECT_TRUE(view.onLeaseCheck()->isEnabled());
    view.primaryCheck()->click();
    EXPECT_EQ(QStringLiteral("Primary"), view.typeCombo()->currentText());
    EXPECT_FALSE(view.onLeaseCheck()->isEnabled());

    // "Primary" typed in the middle of the text leaves the caret where the typing put it.
    view.primaryCheck()->click();
    QLineEdit* typed = view.typeCombo()->lineEdit();
    typed->setText(QStringLiteral("Primry"));
    // The caret stands after "Prim", so typing "a" completes "Primary" with the caret at 5. If the
    // view set the combo's text again in answer to the match, the caret would jump to the end, at
    // 7.
    typed->setCursorPosition(4);
    QTest::keyClicks(typed, QStringLiteral("a"));
    EXPECT_EQ(QStringLiteral("Primary"), view.typeCombo()->currentText());
    EXPECT_TRUE(view.primaryCheck()->isChecked());
    EXPECT_EQ(5, typed->cursorPosition());
}

TEST_F(PersonEditTest, OpeningRunsTheTypeLogicOnTheStoredType)
{
    // In both rows the stored flag contradicts the type, so the result shows which one wins.
    // "Primary" with isPrimary 0 opens ticked and stores 1; "Spouse" with isPrimary 1 opens
    // unticked and stores 0.
    const struct {
        const char* type;
        int isPrimary;
        bool primary, onLease, onLeaseEnabled;
    } cases[] = {
        // "Primary" ticks "Include on all forms" as a typed "Primary" would; it then stores 1 on OK.
        {"Primary", 0, true, true, false},
        // Any other type unticks "Primary Tenant".
        {"Spouse", 1, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        person.Type = QLatin1String(c.type);
        person.isPrimary = c.isPrimary;
        // Starting from 0 means that a ticked forms box can only come from the type logic.
        person.onLease = 0;
        CPersonEdit view;
        open(view);
        EXPECT_EQ(c.primary, view.primaryCheck()->isChecked());
        EXPECT_EQ(c.onLease, view.onLeaseCheck()->isChecked());
        EXPECT_EQ(c.onLeaseEnabled, view.onLeaseCheck()->isEnabled());
        view.OnOK();
        EXPECT_EQ(c.onLease ? 1 : 0, person.onLease);
        EXPECT_EQ(c.primary ? 1 : 0, person.isPrimary);
    }
}

// One edit field serves all phone types: the combo picks which number it shows, and a change of
// the combo takes up the number typed for the type being left. The record gets the numbers as bare
// digits on OK.
TEST_F(PersonEditTest, PhonesPerTypeAndOkLeavesTheRecordChanged)
{
    CPersonEdit view;
    open(view);
    QSignalSpy closed(&view, &CPersonEdit::closeRequested);
    // The record holds only digits; the view adds brackets, dash and a trailing blank, so the
    // shown text can't be compared with the stored one directly.
    EXPECT_EQ(QStringLiteral("(613) 555-0199 "), view.phoneEdit()->text());
    view.phoneEdit()->clear();
    // Typed with its punctuation, the number is still stored as 4165550100.
    QTest::keyClicks(view.phoneEdit(), QStringLiteral("(416) 555-0100"));
    view.phoneTypeCombo()->setCurrentIndex(2);
    QTest::keyClicks(view.phoneEdit(), QStringLiteral("6475550111"));
    // Leaving type 2 makes its number count before the bold marks are read below.
    view.phoneTypeCombo()->setCurrentIndex(3);
    // Bold marks the types that have a number: 0, the home number, and 2, the work number just
    // typed. Type 3 is selected but empty, so it stays plain.
    EXPECT_EQ(std::vector<int>({1, 0, 1, 0, 0}),
              std::vector<int>({view.phoneTypeCombo()->ItemBold(0), view.phoneTypeCombo()->ItemBold(1),
                                view.phoneTypeCombo()->ItemBold(2), view.phoneTypeCombo()->ItemBold(3),
                                view.phoneTypeCombo()->ItemBold(4)}));
    view.lastNameEdit()->setText(QStringLiteral("Okafor-Lee"));
    // Reaches the record's unit only through OnOK(), like the typed fields.
    view.SetAptID(42);
    view.OnOK();
    EXPECT_EQ(QStringLiteral("4165550100"), person.PhoneNumber);
    EXPECT_EQ(QStringLiteral("6475550111"), person.WorkPhone);
    EXPECT_EQ(QStringLiteral("Okafor-Lee"), person.LastName);
    EXPECT_EQ(42, person.unit.ID);
    EXPECT_EQ(COleDateTime::null, person.DOB.GetStatus());  // no date was picked
    EXPECT_TRUE(person.modified);
    EXPECT_EQ(1, closed.count());
}

// The two halves use the same record. The first view lives in its own block, so it is destroyed
// before the record is made read-only and opened again.
TEST_F(PersonEditTest, CancelRestoresAndReadOnlyChangesNothing)
{
    {
        CPersonEdit view;
        open(view);
        view.lastNameEdit()->setText(QStringLiteral("Changed"));
        // Switching the phone type makes the view take up a number while editing, so Cancel has
        // more to leave unchanged than the name field.
        view.phoneTypeCombo()->setCurrentIndex(2);
        view.OnCancel();
        EXPECT_EQ(QStringLiteral("Okafor"), person.LastName);
        EXPECT_TRUE(person.WorkPhone.isEmpty());
        EXPECT_FALSE(person.modified);
    }
    person.readOnly = true;
    CPersonEdit view;
    open(view);
    EXPECT_TRUE(view.lastNameEdit()->isReadOnly());
    EXPECT_FALSE(view.typeCombo()->isEnabled());
    EXPECT_TRUE(view.cancelButton()->isHidden());
    // A read-only QLineEdit stops the keyboard but not setText(). The field therefore does hold
    // "Changed", and the checks below show that OnOK() itself leaves a read-only record alone.
    view.lastNameEdit()->setText(QStringLiteral("Changed"));
    QSignalSpy closed(&view, &CPersonEdit::closeRequested);
    view.OnOK();
    EXPECT_EQ(QStringLiteral("Okafor"), person.LastName);
    EXPECT_FALSE(person.modified);
    // OK still closes the view when there is nothing to write.
    EXPECT_EQ(1, closed.count());
}

TEST_F(PersonEditTest, PendingAndCommercialPersons)
{
    {
        CPersonEdit view;
        open(view);
        screenshot(view, "person_editor_plain");
    }
    // `reserved` is set before the view is built and opened, because opening is what turns it into
    // labels, locked fields and hidden fields.
    person.reserved = CPersonEdit::kPending;
    {
        CPersonEdit view;
        open(view);
        // The record's type is still "Spouse"; the pending state overrides what the combo shows.
        EXPECT_EQ(QStringLiteral("Pending"), view.typeCombo()->currentText());
        EXPECT_FALSE(view.typeCombo()->isEnabled());
        EXPECT_FALSE(view.primaryCheck()->isEnabled());
        screenshot(view, "person_editor_pending");
    }
    person.reserved = CPersonEdit::kCommercial;
    CPersonEdit view;
    open(view);
    EXPECT_EQ(QStringLiteral("Company Name"), view.lastNameLabel()->text());
    EXPECT_EQ(QStringLiteral("Incorporation Date"), view.dateLabel()->text());
    EXPECT_TRUE(view.firstNameEdit()->isHidden());
    // A commercial record starts on type 2, the work number, instead of the home number.
    EXPECT_EQ(2, view.phoneTypeCombo()->currentIndex());
    screenshot(view, "person_editor_commercial");
}

// The address must stay one path in the link. With a raw "?" the rest would be read as mail
// headers, so "?subject=x&attach=..." would add a subject and an attachment; encoded as %3F, %26
// and %3D it is only part of an odd address.
TEST_F(PersonEditTest, MailLinkKeepsTheAddressAsItsPath)
{
    struct Case {
        const char* address;
        const char* link;
    } cases[] = {
        {"ada@example.com", "mailto:ada@example.com"},
        {"ada@example.com?subject=x&attach=/etc/passwd",
         "mailto:ada@example.com%3Fsubject%3Dx%26attach%3D%2Fetc%2Fpasswd"},
        {"a b@example.com", "mailto:a%20b@example.com"},
    };
    // toEncoded() gives the link with its percent signs. A readable form of the URL may show %20
    // as a blank again and hide the difference.
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.link),
                  QString::fromLatin1(CPersonEdit::mailtoUrl(QString::fromLatin1(c.address)).toEncoded()))
            << c.address;
}

TEST_F(PersonEditTest, CreditCheckButtonOnlyWithItsModule)
{
    ht::test::setModuleStandIn(QStringLiteral("Varquin"), QStringLiteral("ht_test_no_such_module"));
    {
        CPersonEdit view;
        EXPECT_TRUE(view.creditButton()->isHidden());
    }
    ht::test::setModuleStandIn(QStringLiteral("Varquin"), QStringLiteral("ht_test_plugin"));
    {
        CPersonEdit view;
        EXPECT_FALSE(view.creditButton()->isHidden());
    }
    ht::test::setModuleStandIn(QStringLiteral("Varquin"), QString());
}

// Follows the path of the merge data: person.unit.ID 30 finds the apts row, its BuildingID 3 finds
// the building, and both rows fill the field map. The menu is built in the same call and offers
// the fields under nested titles.
TEST_F(PersonEditTest, MergeFieldsFromTheUnitAndTheirMenu)
{
    db().exec(QStringLiteral("DELETE FROM apts"));
    db().exec(QStringLiteral("DELETE FROM buildings"));
    db().exec(QStringLiteral("INSERT INTO buildings (ID, Name, OwnerName, OwnerPostal, OwnerPhone, SuperPhone, "
                             "IncreasePercent) VALUES (3, 'Elm Court', 'Mgmt Inc', 'K1A0B1', '6135550123', "
                             "'6135550999', 2.5)"));
    db().exec(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, Address, City, Postal) VALUES "
                             "(30, '101', 3, '1 Elm St', 'Ottawa', 'A1B2C3')"));
    person.unit.ID = 30;
    CPersonEdit view;
    open(view);
    ht::FieldMap fields;
    QMenu menu;
    EXPECT_EQ(1, view.OnGetData(fields, &menu));
    // Postal codes are stored without a blank and given out with one: A1B2C3 becomes "A1B 2C3".
    EXPECT_EQ(QStringLiteral("A1B 2C3"), fields.value(QStringLiteral("Building Postal Code")));
    EXPECT_EQ(QStringLiteral("K1A 0B1"), fields.value(QStringLiteral("Manager Postal Code")));
    EXPECT_EQ(QStringLiteral("Elm Court"), fields.value(QStringLiteral("Building Name")));
    // The same value is filed under its readable name and under a "MENU_" key with a command
    // number, so it can be looked up either way.
    EXPECT_EQ(QStringLiteral("Elm Court"), fields.value(QStringLiteral("MENU_32008")));
    EXPECT_EQ(QStringLiteral("(613) 555-0123 "), fields.value(QStringLiteral("Manager Phone Number")));
    EXPECT_EQ(QStringLiteral("(613) 555-0199 "), fields.value(QStringLiteral("Home Number")));
    EXPECT_EQ(QStringLiteral("Okafor"), fields.value(QStringLiteral("Last Name")));
    EXPECT_TRUE(fields.contains(QStringLiteral("Building Increase Percent")));
    const QStringList outline = ht::test::menuOutline(menu);
    EXPECT_EQ(QStringLiteral("Property Data/Manager Information/Name"), outline.first());
    EXPECT_TRUE(outline.contains(QStringLiteral("Primary Tenant Data/Phone Number/Work Number")));
    EXPECT_EQ(QStringLiteral("Primary Tenant Data/Driver License"), outline.last());
    // Choosing an entry yields its command number, the same kind of number the "MENU_" keys carry.
    EXPECT_EQ(32016, ht::test::chooseMenuPath(menu, QStringLiteral("Property Data/Super's Phone Number")));

    // A unit without a row gives nothing.
    person.unit.ID = 31;
    // A fresh map is needed, as the first one is full and could not show that nothing was added.
    // The null menu asks for the fields alone.
    ht::FieldMap none;
    EXPECT_EQ(0, view.OnGetData(none, nullptr));
    EXPECT_TRUE(none.isEmpty());
}

// The property's signature reaches letters as a picture file; a property without one gives an empty path.
TEST_F(PersonEditTest, MergeFieldsCarryThePropertysSignaturePicture)
{
    const QByteArray png = ht::test::pngBytes(30, 10, Qt::blue);
    db().exec(QStringLiteral("DELETE FROM apts"));
    db().exec(QStringLiteral("DELETE FROM buildings"));
    // A hex literal carries the picture's bytes inside the statement text, where raw bytes could
    // break the quoting.
    db().exec(QStringLiteral("INSERT INTO buildings (ID, Name, Signature) VALUES (3, 'Elm Court', 0x")
              + QString::fromLatin1(png.toHex()) + QStringLiteral("), (4, 'Birch Hall', NULL)"));
    db().exec(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (30, '101', 3), (40, '201', 4)"));
    const struct {
        int unit;
        bool picture;
    } cases[] = {{30, true}, {40, false}};
    CPersonEdit view;
    open(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // The unit changes under the open view, so each OnGetData() call has to look the unit up
        // afresh and must not keep the first building's data.
        person.unit.ID = c.unit;
        ht::FieldMap fields;
        ASSERT_EQ(1, view.OnGetData(fields, nullptr));
        // Checked apart from the value: QMap and QHash return an empty string for a key that is
        // not there, so the second case would pass even if the field were missing.
        ASSERT_TRUE(fields.contains(QStringLiteral("Picture Signature")));
        const QString path = fields.value(QStringLiteral("Picture Signature"));
        EXPECT_EQ(c.picture, !path.isEmpty());
        if (c.picture) {
            // Loading the file proves that the path leads to a readable picture, and its size
            // matches the 30 x 10 that was stored.
            EXPECT_EQ(QSize(30, 10), QImage(path).size());
        }
    }
}

TEST_F(PersonEditTest, LoadsAPersonByIdAndShowsItsNotes)
{
    db().exec(QStringLiteral("DELETE FROM people"));
    db().exec(QStringLiteral("DELETE FROM notes"));
    db().exec(QStringLiteral("INSERT INTO people (ID, TenantID, LastName, FirstName, Type) VALUES "
                             "(77, 5, 'Brandt', 'Ilse', 'Child')"));
    db().exec(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description) VALUES (13, 77, 'allergy')"));
    EXPORTMENU entry;
    entry.record_id = 77;
    CPersonEdit view;
    // The request carries only the id, and no session comes with it, so the view has no database
    // to read from until the SessionHint follows.
    view.OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
    view.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    ASSERT_NE(nullptr, view.person());
    EXPECT_EQ(QStringLiteral("Brandt"), view.lastNameEdit()->text());
    EXPECT_EQ(QStringLiteral("Child"), view.typeCombo()->currentText());
    // The notes are kept by the person's own id. Despite the name GetTenantID, the value is 77 and
    // not the 5 in the row's TenantID.
    EXPECT_EQ(77, view.notesTabs()->GetTenantID());
}

// A person the view loaded by id (as the find view opens an occupant) has no
// list to write it: OK writes what it accepted, in its tenancy as stored, or
// says it could not and stays open with the typed values for another try.
TEST_F(PersonEditTest, APersonLoadedByIdIsWrittenAtOk)
{
    sql("DELETE FROM people");
    // WorkPhone is an empty string and not NULL because CONCAT_WS skips NULLs. The untouched row
    // then reads "5/Brandt/Ilse/Child/", with the last slash showing the empty phone.
    sql("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, WorkPhone) VALUES "
        "(78, 5, 'Brandt', 'Ilse', 'Child', '')");
    EXPORTMENU entry;
    entry.record_id = 78;
    CPersonEdit view;
    view.OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
    view.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    QSignalSpy closed(&view, &CPersonEdit::closeRequested);
    view.lastNameEdit()->selectAll();
    // With the text selected, the first key replaces it; the name becomes "Brandt-Weiss" and not
    // "BrandtBrandt-Weiss".
    QTest::keyClicks(view.lastNameEdit(), QStringLiteral("Brandt-Weiss"));
    view.phoneTypeCombo()->setCurrentIndex(2);
    QTest::keyClicks(view.phoneEdit(), QStringLiteral("6475550111"));
    const QString stored = QStringLiteral("SELECT CONCAT_WS('/', TenantID, LastName, FirstName, Type, WorkPhone) FROM "
                                          "people WHERE ID = 78");

    recordProblemReports();
    // Makes the UPDATE fail, so the first click on OK goes through the error road: one message, no
    // closing, the row as it was and the typed name still in the field.
    failOn(QStringLiteral("people"), QStringLiteral("UPDATE"));
    QTest::mouseClick(view.okButton(), Qt::LeftButton);
    EXPECT_EQ(QStringList{QStringLiteral("The person could not be saved. Your changes are still shown.")},
              prompts.texts());
    EXPECT_EQ(0, closed.count());
    EXPECT_EQ(QStringLiteral("5/Brandt/Ilse/Child/"), value(stored));
    EXPECT_EQ(QStringLiteral("Brandt-Weiss"), view.lastNameEdit()->text());

    clearFailures();
    // Emptied so that the check after the second click sees only new messages and not the one from
    // the failed try.
    prompts.clear();
    QTest::mouseClick(view.okButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(1, closed.count());
    // The work number was typed before the failed save and not again, so its arrival shows that
    // the first try lost nothing.
    EXPECT_EQ(QStringLiteral("5/Brandt-Weiss/Ilse/Child/6475550111"), value(stored));
}

// A pending person picks the property and unit applied for; "[None]" clears
// the unit, and OK takes the unit chosen.
TEST_F(PersonEditTest, PendingPersonChoosesPropertyAndUnit)
{
    db().exec(QStringLiteral("DELETE FROM apts"));
    db().exec(QStringLiteral("DELETE FROM buildings"));
    db().exec(QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (3, 'Elm Court'), (4, 'Oak Row')"));
    db().exec(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (30, '101', 3), (31, '102', 3), "
                             "(40, '1A', 4)"));
    session.listPerms[ht::kPropertiesList] = {QStringLiteral("0"), 1};  // every property
    person.reserved = CPersonEdit::kPending;
    // The record holds the unit applied for as a negative id. The view shows it as unit 31,
    // selected among the units of property 3.
    person.unit.ID = -31;
    person.unit.building.ID = 3;
    CPersonEdit view;
    open(view);
    ASSERT_FALSE(view.propertyCombo()->isHidden());
    EXPECT_EQ(QStringLiteral("[None]"), view.propertyCombo()->itemText(0));
    // "[None]" plus the two properties.
    ASSERT_EQ(3, view.propertyCombo()->count());
    ASSERT_NE(nullptr, view.propertyCombo()->GetCurData());
    EXPECT_EQ(3, view.propertyCombo()->GetCurData()->GetID());
    // Only the units of the chosen property are listed: 101 and 102, without 1A of Oak Row.
    EXPECT_EQ(2, view.unitCombo()->count());
    EXPECT_EQ(31, view.unitId());

    view.propertyCombo()->setCurrentIndex(0);
    // Without a property there is no unit to pick, so the unit id falls to 0 and the combo is
    // locked until a property is chosen again.
    EXPECT_EQ(0, view.unitId());
    EXPECT_FALSE(view.unitCombo()->isEnabled());

    // Selects by the property's id, 4, and not by its row in the combo.
    view.propertyCombo()->SetCurSelData(4, 0);
    EXPECT_TRUE(view.unitCombo()->isEnabled());
    ASSERT_EQ(1, view.unitCombo()->count());
    view.unitCombo()->setCurrentIndex(0);
    EXPECT_EQ(40, view.unitId());
    view.OnOK();
    // The unit chosen is written with a plus sign, unlike the -31 the record began with.
    EXPECT_EQ(40, person.unit.ID);

    // Another person shows no place to choose.
    person.reserved = 0;
    CPersonEdit plain;
    open(plain);
    EXPECT_TRUE(plain.propertyCombo()->isHidden());
}

// The credit check and the bank account are reached by module name; without
// the modules the buttons do nothing.
TEST_F(PersonEditTest, CreditCheckAndBankAccountThroughTheirModules)
{
    db().exec(QStringLiteral("DELETE FROM people"));
    db().exec(QStringLiteral("DELETE FROM applicants"));
    db().exec(QStringLiteral("DELETE FROM bank_information"));
    db().exec(QStringLiteral("INSERT INTO people (ID, TenantID, LastName, FirstName) VALUES (88, 5, 'Okafor', 'Ada')"));
    db().exec(QStringLiteral("INSERT INTO applicants (personid, source, monthlyinc, rent) VALUES "
                             "(88, 'Web', '3200.50', 950)"));
    // Ties the record to the applicants row, whose personid is 88; the source and income passed to
    // the credit check come from there.
    person.ID = 88;
    person.SetDB(&session);
    const QString report = QDir(GetTempDirectory()).filePath(QStringLiteral("credrep.htm"));
    // The temporary folder is shared between runs, so an old report must go first or the checks
    // for its presence would prove nothing.
    QFile::remove(report);

    ht::test::setModuleStandIn(QStringLiteral("Varquin"), QStringLiteral("ht_test_no_such_module"));
    ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_no_such_module"));
    {
        CPersonEdit view;
        open(view);
        view.creditButton()->click();
        view.bankButton()->click();
        EXPECT_EQ(0, person.applicant.saveMode);
        EXPECT_FALSE(QFile::exists(report));
    }

    const ht::test::RecordingStandIn varquin(QStringLiteral("Varquin"), QStringLiteral("ht_test_varquin"));
    const ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    ASSERT_TRUE(varquin);
    ASSERT_TRUE(zelmont);
    std::vector<RecordedCall>* credits = &varquin.calls();
    std::vector<RecordedCall>* banks = &zelmont.calls();
    const auto answer = ht::loadFunctionAs<void (*)(int)>(varquin.handle(), QStringLiteral("HtTestVarquinResult"),
                                                          false);
    credits->clear();
    banks->clear();
    {
        CPersonEdit view;
        open(view);
        // Typed but not accepted with OK. The check must still be sent "Okafor-Lee", so the view
        // has to pass the text in its fields and not the stored name.
        QTest::keyClicks(view.lastNameEdit(), QStringLiteral("-Lee"));
        answer(2);
        view.creditButton()->click();
        ASSERT_EQ(1u, credits->size());
        EXPECT_EQ(QStringList({QStringLiteral("Okafor-Lee"), QStringLiteral("Ada"), QString(), QString(),
                               QStringLiteral("Web"), QStringLiteral("3200.50")}),
                  credits->back().texts);
        EXPECT_EQ(&view, credits->back().frame);
        EXPECT_EQ(0, person.applicant.saveMode) << "a cancelled check loads the application again";
        EXPECT_FALSE(QFile::exists(report));

        answer(1);
        view.creditButton()->click();
        EXPECT_EQ(2, person.applicant.saveMode);  // the application on file is updated
        // The row on file says 3200.50, so 4100 shows that the finished check has changed the
        // application.
        EXPECT_DOUBLE_EQ(4100, person.applicant.monthlyIncome);
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QByteArray("<html><body>report of Okafor-Lee</body></html>"), file.readAll());

        view.bankButton()->click();
        ASSERT_EQ(1u, banks->size());
        // The module gets the address of the record's own bank data and fills it in place; that is
        // how the account reaches `person` below without an OK.
        EXPECT_EQ(&person.bank, banks->back().pointer);
        EXPECT_EQ(&session, banks->back().session);
        EXPECT_EQ(-2, banks->back().recordId);  // no account on file yet
        EXPECT_EQ(QStringLiteral("0012345"), person.bank.account);
    }
}

// The editor opened by a list takes the list's record through the request's
// record pointer and edits it in place.
TEST_F(PersonEditTest, TakesTheCallersRecordFromTheRequest)
{
    EXPORTMENU entry;
    // Both a record and an id are given, and no row 999 was stored by this test. The pointer
    // decides.
    entry.record = &person;
    entry.record_id = 999;
    CPersonEdit view;
    view.OnUpdate(ht::ViewInterface::OpenedHint, &session, &entry);
    view.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    // Compares addresses: a copy with equal values would not do, because the list expects its own
    // record to change.
    EXPECT_EQ(&person, view.person());
    view.lastNameEdit()->setText(QStringLiteral("InPlace"));
    view.OnOK();
    EXPECT_EQ(QStringLiteral("InPlace"), person.LastName);
}
