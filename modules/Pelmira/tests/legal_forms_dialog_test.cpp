// "Legal Forms" as a user works it: a property, one of its occupied units and
// a form of the property's province (one without its PDF refused at Go), the
// preset form chosen as each province's forms load, the log place and box reaching the filling, the
// dialog gone once its form is shown in the program's PDF view, and nothing
// for a user without the legal forms right.

#include "controls/db_cbox.h"
#include "core/db/function_rights.h"
#include "core/pdf/pelmira_exports.h"
#include "core/property/apt.h"
#include "modules/Pelmira/dialog/legal_forms_dialog.h"
#include "modules/Pelmira/forms/legal_form_clock.h"
#include "modules/Pelmira/tests/legal_form_fixture.h"
#include "platform/desktop_services.h"
#include "platform/dialog.h"
#include "platform/settings_store.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

extern "C" void LegalForms(DBPERM* session, QWidget* parent, QString formName);

namespace legal_form_test {

namespace {

// Picks the row that reads `text`, as the user picks it.
void chooseRow(QComboBox* box, const QString& text)
{
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString() << " is not listed";
    box->setCurrentIndex(row);
    emit box->activated(row);
}

QStringList rowsOf(const QComboBox* box)
{
    QStringList texts;
    for (int row = 0; row < box->count(); ++row)
        texts << box->itemText(row);
    return texts;
}

// The shown legal forms dialog among the top-level windows, wherever its code lives.
QDialog* shownLegalForms()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("CLegalForm") && window->isVisible())
            return qobject_cast<QDialog*>(window);
    return nullptr;
}

}  // namespace

// Beside Maple Court (Ontario, id 1) with its units 12 (Doe) and 14 (Poe):
// Birch House in Ontario with an occupied unit 3 and a vacant unit 5, and
// Cedar Place in province 2 with an occupied unit 8. Province 2 has an L1 and
// its own N4.
class LegalFormsDialogTest : public LegalFormFixture {
protected:
    void SetUp() override
    {
        LegalFormFixture::SetUp();
        grantEverything(session);
        for (const char* statement : {
                 "INSERT INTO buildings (ID, Name, Province) VALUES (2, 'Birch House', 1), (3, 'Cedar Place', 2)",
                 "INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (14, '14', 1, 23), (11, '3', 2, 21), "
                 "(12, '5', 2, NULL), (13, '8', 3, 22)",
                 "INSERT INTO tenantinfo (ID, AptID) VALUES (21, 11), (22, 13), (23, 14)",
                 "INSERT INTO people (TenantID, FirstName, LastName, Type, onLease) VALUES (21, 'Al', 'Roe', "
                 "'Primary', 1), (22, 'Bo', 'Loe', 'Primary', 1), (23, 'Cy', 'Poe', 'Primary', 1)",
                 "INSERT INTO legalforms (ID, PDFName, Province, type) VALUES (5, 'L1', 2, -3), (6, 'N4', 2, -1)",
                 "UPDATE legalforms SET PDFFile = X'255044462D312E34'",
             })
            sql(QString::fromUtf8(statement));
    }
    void TearDown() override
    {
        dialog.reset();
        LegalFormFixture::TearDown();
    }

    CLegalForm& open(const QString& preset)
    {
        dialog = std::make_unique<CLegalForm>(nullptr);
        dialog->m_pDB = &session;
        dialog->m_sPresetForm = preset;
        dialog->show();
        return *dialog;
    }
    // The selected form's id, -1 when none.
    int selectedForm() const { return dialog->formBox->GetData(); }

    std::unique_ptr<CLegalForm> dialog;
};

TEST_F(LegalFormsDialogTest, ThePresetFormIsChosenWithThePropertyAndAUnitEnablesGo)
{
    CLegalForm& forms = open(QStringLiteral("N4"));
    EXPECT_EQ(QStringLiteral("Legal Forms"), forms.windowTitle());
    EXPECT_TRUE(forms.instructions->text().startsWith(QStringLiteral("From here you can preview forms")));
    EXPECT_EQ((QStringList{"Birch House", "Cedar Place", "Maple Court"}), rowsOf(forms.propertyBox));
    EXPECT_EQ(QStringLiteral("Tenant File"), forms.logPlaceBox->currentText());
    EXPECT_FALSE(forms.unitBox->isEnabled());
    EXPECT_FALSE(forms.goButton->isEnabled());

    chooseRow(forms.propertyBox, QStringLiteral("Maple Court"));
    // The occupied units of the property; the forms of its province, the preset chosen.
    EXPECT_TRUE(forms.unitBox->isEnabled());
    EXPECT_EQ((QStringList{"12", "14"}), rowsOf(forms.unitBox));
    EXPECT_EQ((QStringList{"N1", "N3", "N4"}), rowsOf(forms.formBox));
    EXPECT_EQ(kN4, selectedForm());
    // No unit yet: nothing to fill a form for.
    EXPECT_FALSE(forms.formBox->isEnabled());
    EXPECT_FALSE(forms.goButton->isEnabled());

    chooseRow(forms.unitBox, QStringLiteral("14"));
    EXPECT_TRUE(forms.formBox->isEnabled());
    EXPECT_TRUE(forms.goButton->isEnabled());
}

TEST_F(LegalFormsDialogTest, TheOnlyPropertyComesChosenWithItsUnitsAndForms)
{
    sql(QStringLiteral("DELETE FROM buildings WHERE ID IN (2, 3)"));
    CLegalForm& forms = open(QStringLiteral("N4"));
    EXPECT_EQ(QStringLiteral("Maple Court"), forms.propertyBox->currentText());
    EXPECT_TRUE(forms.unitBox->isEnabled());
    EXPECT_EQ((QStringList{"12", "14"}), rowsOf(forms.unitBox));
    EXPECT_EQ(kN4, selectedForm());
}

TEST_F(LegalFormsDialogTest, AnotherPropertyOfTheSameProvinceKeepsTheFormAndOneOfAnotherProvinceListsItsOwn)
{
    CLegalForm& forms = open(QStringLiteral("N4"));
    chooseRow(forms.propertyBox, QStringLiteral("Maple Court"));
    chooseRow(forms.unitBox, QStringLiteral("12"));
    chooseRow(forms.formBox, QStringLiteral("N1"));
    ASSERT_EQ(kN1, selectedForm());

    // Birch House is in Ontario too: its one occupied unit, and the user's N1 stays.
    chooseRow(forms.propertyBox, QStringLiteral("Birch House"));
    EXPECT_EQ(QStringList{"3"}, rowsOf(forms.unitBox));
    EXPECT_EQ(QStringLiteral("3"), forms.unitBox->currentText());
    EXPECT_EQ((QStringList{"N1", "N3", "N4"}), rowsOf(forms.formBox));
    EXPECT_EQ(kN1, selectedForm());
    EXPECT_TRUE(forms.goButton->isEnabled());

    // Cedar Place's province has its own forms, the preset chosen among them again.
    chooseRow(forms.propertyBox, QStringLiteral("Cedar Place"));
    EXPECT_EQ(QStringList{"8"}, rowsOf(forms.unitBox));
    EXPECT_EQ((QStringList{"L1", "N4"}), rowsOf(forms.formBox));
    EXPECT_EQ(6, selectedForm());
    EXPECT_TRUE(forms.goButton->isEnabled());

    // Back in Ontario, its forms return with the preset.
    chooseRow(forms.propertyBox, QStringLiteral("Maple Court"));
    EXPECT_EQ((QStringList{"N1", "N3", "N4"}), rowsOf(forms.formBox));
    EXPECT_EQ(kN4, selectedForm());
}

TEST_F(LegalFormsDialogTest, AFormWithoutItsPdfIsListedAndGoSaysItCannotBeFilled)
{
    sql(QStringLiteral("UPDATE legalforms SET PDFFile = NULL WHERE ID = %1").arg(kN1));
    sql(QStringLiteral("UPDATE legalforms SET PDFFile = '' WHERE Province = 2"));
    CLegalForm& forms = open(QStringLiteral("N4"));
    chooseRow(forms.propertyBox, QStringLiteral("Cedar Place"));
    chooseRow(forms.unitBox, QStringLiteral("8"));
    EXPECT_EQ((QStringList{"L1", "N4"}), rowsOf(forms.formBox));
    EXPECT_EQ(CLegalForm::instructionsText(), forms.instructions->text());

    chooseRow(forms.propertyBox, QStringLiteral("Maple Court"));
    chooseRow(forms.unitBox, QStringLiteral("12"));
    EXPECT_EQ((QStringList{"N1", "N3", "N4"}), rowsOf(forms.formBox));
    chooseRow(forms.formBox, QStringLiteral("N1"));
    ASSERT_TRUE(forms.goButton->isEnabled());
    forms.goButton->click();
    EXPECT_EQ(QStringList{"The form N1 has no PDF in the database, so it could not be filled."}, prompts.texts());
    EXPECT_EQ(0, value(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt());
    EXPECT_TRUE(forms.isVisible());
}

TEST_F(LegalFormsDialogTest, AProvincesOnlyFormStaysChosenWhenItIsNotThePreset)
{
    sql(QStringLiteral("DELETE FROM legalforms WHERE ID = 6"));
    CLegalForm& forms = open(QStringLiteral("N4"));
    chooseRow(forms.propertyBox, QStringLiteral("Cedar Place"));
    chooseRow(forms.unitBox, QStringLiteral("8"));
    EXPECT_EQ(QStringList{"L1"}, rowsOf(forms.formBox));
    EXPECT_EQ(5, selectedForm());
    EXPECT_TRUE(forms.goButton->isEnabled());
}

TEST_F(LegalFormsDialogTest, ChoosingPendingFormsTicksTheLogBoxAndTenantFileLeavesIt)
{
    CLegalForm& forms = open(QString());
    EXPECT_FALSE(forms.logBox->isChecked());
    chooseRow(forms.logPlaceBox, QStringLiteral("Tenant File"));
    EXPECT_FALSE(forms.logBox->isChecked());
    chooseRow(forms.logPlaceBox, QStringLiteral("Pending Forms"));
    EXPECT_TRUE(forms.logBox->isChecked());
    chooseRow(forms.logPlaceBox, QStringLiteral("Tenant File"));
    EXPECT_TRUE(forms.logBox->isChecked());
}

// Go fills the chosen form for the unit's tenancy; the log place and box decide
// where its note goes and whether the filled files are kept with it.
TEST_F(LegalFormsDialogTest, GoFillsTheFormWithTheLogPlaceAndBoxAsItsFlags)
{
    pelmira::setFormsClock([] { return day(2014, 3, 15); });
    sql(QStringLiteral("UPDATE legalforms SET PDFFile = X'255044462D312E34' WHERE ID = %1").arg(kN4));
    const struct {
        const char* place;
        bool logged;
        const char* table;
        const char* description;
    } cases[] = {
        {"Tenant File", false, "5000", "Form N4 sent."},
        {"Pending Forms", true, "5001", "Form N4 sent. (saved)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        sql(QStringLiteral("DELETE FROM notes"));
        // The PDF view stands in recording; it opens nothing, so the dialog stays.
        const ht::test::RecordingStandIn view(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
        CLegalForm& forms = open(QStringLiteral("N4"));
        chooseRow(forms.propertyBox, QStringLiteral("Maple Court"));
        chooseRow(forms.unitBox, QStringLiteral("12"));
        chooseRow(forms.logPlaceBox, QString::fromLatin1(c.place));
        forms.logBox->setChecked(c.logged);
        forms.goButton->click();

        EXPECT_EQ(QStringList(), prompts.texts());
        const std::vector<QStringList> notes =
            rows(QStringLiteral("SELECT TableID, RecordID, Description, ID FROM notes ORDER BY ID"));
        ASSERT_EQ(1u, notes.size());
        EXPECT_EQ((QStringList{c.table, QString::number(kTenancy), c.description}), notes[0].mid(0, 3));
        ASSERT_EQ(1u, view.calls().size());
        const RecordedCall& shown = view.calls()[0];
        EXPECT_EQ(QStringLiteral("ShowPDF"), shown.function);
        EXPECT_EQ(1, shown.mode);
        // Only a kept form is shown with its note.
        EXPECT_EQ(c.logged ? notes[0].value(3).toInt() : 0, shown.recordId);
        EXPECT_EQ(&forms, shown.frame);
        EXPECT_TRUE(forms.isVisible());
        dialog.reset();
    }
    pelmira::setFormsClock({});
}

// Through the module as the ribbon runs it: the form shown in the program's
// PDF view closes the dialog; shown by the desktop's reader instead, it stays.
TEST_F(LegalFormsDialogTest, TheDialogClosesOnceItsFormIsInThePdfViewAndStaysForAnOutsideReader)
{
    sql(QStringLiteral("UPDATE legalforms SET PDFFile = X'255044462D312E34' WHERE ID = %1").arg(kN4));
    const ht::test::LoadedModule module{QStringLiteral("Pelmira")};
    ASSERT_TRUE(module);
    const auto legalFormN4 = module.get(ht::pelmira::kLegalFormN4);
    ASSERT_NE(nullptr, legalFormN4);
    std::vector<QString> desktop;
    ht::DesktopServices::setHandler([&](ht::DesktopServices::Action, const QString& path) {
        desktop.push_back(path);
        return true;
    });
    for (const bool programView : {true, false}) {
        SCOPED_TRACE(programView);
        sql(QStringLiteral("DELETE FROM notes"));
        ht::test::RecordingHostFrame frame;
        desktop.clear();
        // Without the module's view, the form goes to the desktop.
        if (!programView)
            ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QStringLiteral("no_such_module"));
        bool shown = false;
        bool openAfterGo = false;
        QTimer::singleShot(0, [&] {
            QDialog* running = shownLegalForms();
            if (!running)
                return;
            shown = true;
            auto* property = running->findChild<QComboBox*>(QStringLiteral("propertyBox"));
            auto* unit = running->findChild<QComboBox*>(QStringLiteral("unitBox"));
            auto* go = running->findChild<QPushButton*>(QStringLiteral("goButton"));
            chooseRow(property, QStringLiteral("Maple Court"));
            chooseRow(unit, QStringLiteral("12"));
            go->click();
            openAfterGo = running->isVisible();
            running->reject();
        });
        legalFormN4(&session, nullptr);
        ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QString());

        EXPECT_TRUE(shown);
        EXPECT_EQ(QStringList(), prompts.texts());
        EXPECT_EQ(1, value(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt());
        EXPECT_EQ(!programView, openAfterGo);
        if (programView) {
            ASSERT_EQ(1u, frame.requests.size());
            ASSERT_NE(nullptr, frame.requests[0].view_class);
            EXPECT_STREQ("CPDFView", frame.requests[0].view_class->className);
            EXPECT_EQ(QStringLiteral("PDF View"), frame.requests[0].panel);
            EXPECT_TRUE(desktop.empty());
        } else {
            EXPECT_TRUE(frame.requests.empty());
            ASSERT_EQ(1u, desktop.size());
            EXPECT_TRUE(desktop[0].endsWith(QStringLiteral(".fdf")));
        }
    }
    ht::DesktopServices::setHandler({});
}

TEST_F(LegalFormsDialogTest, WithoutTheLegalFormsRightNoDialogOpens)
{
    const struct {
        int right;
        bool opens;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        session.rights.at(static_cast<int>(ht::Right::LegalForms)) = c.right;
        QString preset;
        bool opened = false;
        // Closes whatever opened, so a refusal that fails cannot hang the test.
        QTimer::singleShot(0, [&] {
            if (auto* running = qobject_cast<CLegalForm*>(shownLegalForms())) {
                opened = true;
                preset = running->m_sPresetForm;
                running->reject();
            }
        });
        LegalForms(&session, nullptr, QStringLiteral("N1"));
        EXPECT_EQ(c.opens, opened);
        EXPECT_EQ(c.opens ? QStringLiteral("N1") : QString(), preset);
        // The refused call left the timer's check for the events to come.
        QApplication::processEvents();
    }
}

TEST_F(LegalFormsDialogTest, TheNextDialogOpensWhereTheUserLeftTheLastOne)
{
    ht::SettingsStore::remove(ht::Dialog::placementKey(), QStringLiteral("Legal Forms"));
    CLegalForm& first = open(QString());
    first.resize(620, 410);
    first.move(70, 50);
    first.reject();
    ASSERT_TRUE(ht::SettingsStore::readString(ht::Dialog::placementKey(), QStringLiteral("Legal Forms")));
    CLegalForm& next = open(QString());
    EXPECT_EQ(QSize(620, 410), next.size());
}

TEST_F(LegalFormsDialogTest, Screenshot)
{
    CLegalForm& forms = open(QStringLiteral("N4"));
    chooseRow(forms.propertyBox, QStringLiteral("Maple Court"));
    chooseRow(forms.unitBox, QStringLiteral("12"));
    chooseRow(forms.logPlaceBox, QStringLiteral("Pending Forms"));
    ht::test::saveScreenshot(&forms, QStringLiteral("legal_forms_dialog"));
    EXPECT_TRUE(forms.goButton->isEnabled());
}

}  // namespace legal_form_test
