// "Print and Submit T4s" as a user works it: the saved slips listed and
// checked, the file saved, each employee page and the employer pages handed
// to the PDF view, the slips marked, and every way the run stops short.

#include "modules/Payroll/t4/submit_t4s_dlg.h"
#include "modules/Payroll/t4/submit_transmitter.h"
#include "modules/Payroll/t4/t4_submit_run.h"
#include "modules/Payroll/tests/xsd_check.h"

#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/util/temp_directory.h"
#include "platform/desktop_services.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/stand_in_prints.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

const QByteArray kEmployeeForm("%PDF-1.4 employee copy");
// The two templates differ in their bytes so that pagesShown() can tell from a copied file which
// form a page was made for.
const QByteArray kEmployerForm("%PDF-1.4 employer copy");

// The name is given as the grid lists it, last name first, as in "Brown, Ann".
QString submitEmployeePrompt(const QString& name)
{
    return QStringLiteral("Press OK to load the T4 for ") + name
           + QStringLiteral(". After it is loaded, print at least two copies for the employee, and close the window to "
                            "advance to the next T4.");
}
const QString kSubmitEmployerPrompt = QStringLiteral(
    "Press OK to load the next two employer T4s. After it is loaded, print at least one copy for submission, and "
    "close the window to advance to the next T4.");
// Shown once the employee pages are done and before the first employer prompt, although it reads
// like the end of the run.
const QString kSubmitClosing = QStringLiteral(
    "T4s printed successfully. You may now upload the file you previously saved to the Canada Revenue Agency for "
    "processing. Alternatively, you may mail in the generated T4s.");

// A file that cannot be opened reads as empty, so the content checks on it fail without a separate
// check for its existence.
QByteArray readSubmitted(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Seeds companies, buildings, slips, form templates and a transmitter for each test, and redirects
// the PDF viewer and the desktop so that no page leaves the test.
class T4SubmitRunTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        sql(QStringLiteral("DELETE FROM t4_slips"));
        sql(QStringLiteral("DELETE FROM legalforms"));
        sql(QStringLiteral("DELETE FROM companies"));
        sql(QStringLiteral("DELETE FROM buildings"));
        // Company 3 has no legal name and company 4 has one, to test which name is offered.
        // Province 1 is shown as ON and province 2 as QC.
        sql(QStringLiteral("INSERT INTO companies (ID, Name, LegalName, Address, city, postal, province) VALUES "
                           "(3, 'Lake Homes', NULL, '10 King St', 'Ottawa', 'K1A 0B1', 1), "
                           "(4, 'Hill', 'Hill Holdings Inc.', '2 Rue Nord', 'Hull', 'J8X 1A1', 2)"));
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (5, 'Elm Court', 3, 1), "
                           "(6, 'Oak Court', 3, 1)"));
        // Three slips to send, in the order the server lists them; one sent
        // before, one of another year, one of another company.
        const QString columns = QStringLiteral(
            "INSERT INTO t4_slips (year, employee_id, first_name, initial, last_name, sin, address1, address2, city, "
            "province, postal, income, tax, ei, cpp, cpp_exempt, ei_exempt, companyid, buildingid, business_number, "
            "submitted) VALUES ");
        // Green is CPP exempt and belongs to the other building. Smith has parentheses in the name
        // and a backslash in the address, which a PDF string must escape: the four backslashes
        // typed here become two in the SQL and one in the stored value. No slip has a business
        // number, so the one in the output must come from the dialog.
        sql(columns
            + QStringLiteral(
                "(2014, 11, 'Ann', '', 'Brown', '123456782', '5 Elm St', '', 'Ottawa', 1, 'K2P 1A1', 45000, 9000, 800, "
                "2000.5, 0, 0, 3, 5, '', 0), "
                "(2014, 12, 'Bob', 'C', 'Green', '987654321', '7 Oak Ave', 'Apt 3', 'Kanata', 1, 'K2K 2K2', 30000, "
                "5000, 700, 0, 1, 0, 3, 6, '', 0), "
                "(2014, 13, 'Cy', '', 'Smith (Jr.)', '046454286', '1 Back\\\\Lane', '', 'Hull', 2, 'J8X 2B2', 1000, "
                "100, 10, 20, 0, 1, 3, 5, '', 0), "
                "(2014, 14, 'Di', '', 'Sent', '111111118', '9 Pine', '', 'Ottawa', 1, 'K1A 1A1', 500, 0, 0, 0, 0, 0, "
                "3, 5, '', 1), "
                "(2013, 11, 'Ann', '', 'Brown', '123456782', '5 Elm St', '', 'Ottawa', 1, 'K2P 1A1', 40000, 8000, 700, "
                "1900, 0, 0, 3, 5, '', 0), "
                "(2014, 15, 'Ed', '', 'Other', '222222226', '3 Bay', '', 'Hull', 2, 'J8X 3C3', 600, 0, 0, 0, 0, 0, 4, "
                "-1, '', 0)"));
        insertTemplates();

        payroll::T4Transmitter t;
        t.number = QStringLiteral("MM123456");
        t.name = QStringLiteral("Lake Filing");
        t.address1 = QStringLiteral("1 Bay St");
        t.city = QStringLiteral("Toronto");
        t.provinceCode = QStringLiteral("ON");
        t.postal = QStringLiteral("M5J 2N8");
        t.contactName = QStringLiteral("Ann Lee");
        t.contactAreaCode = QStringLiteral("416");
        t.contactPhone = QStringLiteral("555-0100");
        ASSERT_TRUE(payroll::saveT4Transmitter(session, t));

        // Records each file offered to the desktop and answers with desktopTakes, so a test
        // decides whether the desktop accepts a page.
        ht::DesktopServices::setHandler([this](ht::DesktopServices::Action, const QString& file) {
            desktop << file;
            return desktopTakes;
        });
        pelmira.emplace(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
        ASSERT_TRUE(*pelmira);
        path = folder.filePath(QStringLiteral("payroll.xml"));
    }
    void TearDown() override
    {
        // The dialog was given a pointer to the session, so it has to go before the base class
        // tears the session down.
        dialog.reset();
        pelmira.reset();
        // Undoes the module name that one test sets, so that it does not carry over into the next
        // test.
        ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QString());
        // The handler is shared by the whole program and captures this fixture, so it must be
        // removed before the fixture is gone.
        ht::DesktopServices::setHandler({});
        SqlSessionTest::TearDown();
    }

    // The names run crosswise to what one might expect: T4Taxes holds the employee copy and
    // T4TaxesEmployee the employer copy. The third row is a decoy for province 1 with other
    // content; a page made with it would match neither form in pagesShown(). Old rows are deleted
    // first, so a test can call this again to restore a removed template.
    void insertTemplates()
    {
        sql(QStringLiteral("DELETE FROM legalforms"));
        sql(QStringLiteral("INSERT INTO legalforms (PDFName, Province, PDFFile) VALUES ('T4Taxes', 0, X'%1'), "
                           "('T4TaxesEmployee', 0, X'%2'), ('T4Taxes', 1, X'00')")
                .arg(QString::fromLatin1(kEmployeeForm.toHex()), QString::fromLatin1(kEmployerForm.toHex())));
    }

    // Opens the 2014 slips, where a property of -1 means every property of the company. Note that
    // setChoice() takes the property before the company. The previous dialog is destroyed, so
    // references to it end here.
    CPrintT4s& open(int company = 3, int property = -1)
    {
        dialog = std::make_unique<CPrintT4s>(&session);
        dialog->setChoice(2014, property, company);
        dialog->show();
        return *dialog;
    }
    // Starts after the fixed rows because row 0 is the heading. That is why the tests address the
    // first slip as row 1.
    QStringList listed() const
    {
        QStringList names;
        for (int row = dialog->grid->GetFixedRowCount(); row < dialog->grid->GetRowCount(); ++row)
            names << dialog->grid->GetItemText(row, 0);
        return names;
    }
    // Types what a run still needs; the employer's name and address were already taken from the
    // company by the dialog.
    void fillEmployer()
    {
        dialog->businessNumberEdit->setText(QStringLiteral("123456789RP0001"));
        dialog->contactNameEdit->setText(QStringLiteral("Pat O'Neil"));
        dialog->phoneEdit->setText(QStringLiteral("6135551234"));
    }
    // Checks every listed slip, fills the employer and runs the submission into `path`.
    bool submitAll()
    {
        fillEmployer();
        dialog->selectRows(true);
        files.chooseNext(path);
        return dialog->OnSubmit();
    }
    // Gives "employee:submitted" pairs ordered by employee and then year, so employee 11 comes
    // twice, first for 2013 and then for 2014. "11:0,11:1" means that the 2014 slip was marked and
    // the 2013 one left alone. The cast is there because value() is not const.
    QString submitted() const
    {
        return const_cast<T4SubmitRunTest*>(this)->value(
            QStringLiteral("SELECT GROUP_CONCAT(employee_id, ':', submitted ORDER BY employee_id, year) FROM "
                           "t4_slips"));
    }
    // The pages the PDF view was given, each checked to name the template copy beside it.
    QList<QByteArray> pagesShown(const QByteArray& form)
    {
        QList<QByteArray> pages;
        for (const RecordedCall& call : pelmira->calls()) {
            EXPECT_EQ(call.function, QStringLiteral("ShowPDF"));
            EXPECT_EQ(call.mode, 2);  // printed through the print dialog
            EXPECT_EQ(call.recordId, 0);
            EXPECT_EQ(call.frame, dialog.get());
            const QString pdf = call.texts.value(0);
            const QString fdf = call.texts.value(2);
            // GetTempDirectory() ends with a slash and absolutePath() does not, so one is added
            // before comparing.
            EXPECT_EQ(QFileInfo(pdf).absolutePath() + QLatin1Char('/'), GetTempDirectory());
            EXPECT_EQ(QFileInfo(fdf).absolutePath(), QFileInfo(pdf).absolutePath());
            // Both named by ten random letters.
            static const QRegularExpression pdfName(QStringLiteral("^[a-z]{10}\\.pdf$"));
            static const QRegularExpression fdfName(QStringLiteral("^[a-z]{10}\\.fdf$"));
            EXPECT_TRUE(pdfName.match(QFileInfo(pdf).fileName()).hasMatch()) << pdf.toStdString();
            EXPECT_TRUE(fdfName.match(QFileInfo(fdf).fileName()).hasMatch()) << fdf.toStdString();
            const QByteArray page = readSubmitted(fdf);
            // The form data names its template by file name without a folder, so both files must
            // lie in the same one, as checked above.
            EXPECT_TRUE(page.contains("]/F (" + QFileInfo(pdf).fileName().toUtf8() + ")>>\r\n")) << page.constData();
            if (readSubmitted(pdf) == form)
                pages << page;
        }
        return pages;
    }
    // Puts the value in as given, so the caller writes PDF escapes such as "\(" itself. Joining
    // two fields in one search also checks that they follow each other directly.
    static QByteArray field(const char* name, const char* value)
    {
        return QByteArray("<< /V (") + value + ")/T (" + name + ")>>\r\n";
    }

    ht::test::ScriptedPrompts prompts;
    ht::test::ScriptedFiles files;
    std::optional<ht::test::RecordingStandIn> pelmira;
    QStringList desktop;
    bool desktopTakes = false;
    QTemporaryDir folder;
    QString path;
    std::unique_ptr<CPrintT4s> dialog;
};

TEST_F(T4SubmitRunTest, ListsTheUnsentSlipsOfTheCompanyPropertyAndYear)
{
    CPrintT4s& d = open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Print and Submit T4s"));
    EXPECT_EQ(listed(), (QStringList{"Brown, Ann", "Green, Bob", "Smith (Jr.), Cy"}));
    EXPECT_EQ(d.grid->GetItemText(1, 1), QStringLiteral("123456782"));
    EXPECT_EQ(d.grid->GetItemText(1, 2), QStringLiteral("45000.00"));
    EXPECT_EQ(d.grid->GetItemText(1, 5), QStringLiteral("2000.50"));
    // The first column carries the employee id as item data.
    EXPECT_EQ(d.grid->GetItemData(2, 0), 12);
    // A company without a legal name gives its name.
    EXPECT_EQ(d.name1Edit->text(), QStringLiteral("Lake Homes"));
    EXPECT_EQ(d.address1Edit->text(), QStringLiteral("10 King St"));
    EXPECT_EQ(d.provinceBox->currentText(), QStringLiteral("ON"));
    EXPECT_TRUE(d.employerPagesCheck->isChecked());

    d.submittedCheck->click();
    EXPECT_EQ(listed(), (QStringList{"Brown, Ann", "Green, Bob", "Smith (Jr.), Cy", "Sent, Di"}));
    d.submittedCheck->click();
    d.propertyBox->SetCurSelData(6, 0);
    d.refresh();
    EXPECT_EQ(listed(), QStringList{"Green, Bob"});
    // Property 6 is still chosen, and the one slip of 2013 belongs to property 5, so the list is
    // empty. Changing the year relists without a call to refresh().
    d.yearEdit->setText(QStringLiteral("2013"));
    EXPECT_TRUE(listed().isEmpty());

    // Replaces the dialog that d refers to, so the lines below go through the member.
    open(4);
    EXPECT_EQ(listed(), QStringList{"Other, Ed"});
    EXPECT_EQ(dialog->name1Edit->text(), QStringLiteral("Hill Holdings Inc."));
    EXPECT_EQ(dialog->provinceBox->currentText(), QStringLiteral("QC"));
}

TEST_F(T4SubmitRunTest, ThreeSlipsGiveTheFileThreeEmployeePagesAndTwoEmployerPages)
{
    CPrintT4s& d = open();
    ht::test::saveScreenshot(&d, QStringLiteral("print_and_submit_t4s"));
    // Each page is shown after its prompt, and a slip is marked only once its page was handed over.
    QStringList markedAtPrompt;
    // Notes at each prompt how many pages the viewer has had and which slips are marked, which
    // fixes the order of prompt, page and mark.
    prompts.lookAtEach([&](const ht::PromptRequest&) {
        markedAtPrompt << QString::number(pelmira->calls().size()) + QLatin1Char('/') + submitted();
    });
    ASSERT_TRUE(submitAll());

    EXPECT_EQ(prompts.texts(), (QStringList{submitEmployeePrompt("Brown, Ann"), submitEmployeePrompt("Green, Bob"),
                                            submitEmployeePrompt("Smith (Jr.), Cy"), kSubmitClosing, kSubmitEmployerPrompt,
                                            kSubmitEmployerPrompt}));
    // The second entry shows one page and Brown marked before Green's prompt. The count stays at 3
    // for the closing message and the first employer prompt, and is 4 at the second because one
    // employer page was shown between them. Employer pages change no marks.
    EXPECT_EQ(markedAtPrompt, (QStringList{"0/11:0,11:0,12:0,13:0,14:1,15:0", "1/11:0,11:1,12:0,13:0,14:1,15:0",
                                           "2/11:0,11:1,12:1,13:0,14:1,15:0", "3/11:0,11:1,12:1,13:1,14:1,15:0",
                                           "3/11:0,11:1,12:1,13:1,14:1,15:0", "4/11:0,11:1,12:1,13:1,14:1,15:0"}));
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:1,12:1,13:1,14:1,15:0"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(d.wentThrough());
    EXPECT_TRUE(desktop.isEmpty());
    // The file box offers "payroll.xml" and replaces an existing file without a question.
    ASSERT_FALSE(files.asked().empty());
    EXPECT_TRUE(files.asked()[0].directory.endsWith(QStringLiteral("payroll.xml")));
    EXPECT_EQ(files.asked()[0].defaultSuffix, QStringLiteral("xml"));
    EXPECT_FALSE(files.asked()[0].askBeforeReplacing);

    const QByteArray xml = readSubmitted(path);
    EXPECT_EQ(ht::test::xsdErrors(xml, QStringLiteral(HT_PAYROLL_TEST_DATA "/t4_layout.xsd")), QString());
    EXPECT_TRUE(xml.contains("<slp_cnt>0000003</slp_cnt>"));
    // 800 + 700 + 10 over the three slips.
    EXPECT_TRUE(xml.contains("<tot_empe_eip_amt>00001510.00</tot_empe_eip_amt>"));
    EXPECT_TRUE(xml.contains("<l1_nm>                    Lake Homes</l1_nm>"));
    EXPECT_TRUE(xml.contains("<trnmtr_nbr>MM123456</trnmtr_nbr>"));
    // Each slip carries the business number typed for the run, not the one it was saved with.
    EXPECT_EQ(xml.count("<bn>123456789RP0001</bn>"), 4);
    EXPECT_TRUE(xml.contains("<cntc_nm>            Pat O'Neil</cntc_nm>"));

    const QList<QByteArray> employee = pagesShown(kEmployeeForm);
    const QList<QByteArray> employer = pagesShown(kEmployerForm);
    ASSERT_EQ(employee.size(), 3);
    ASSERT_EQ(employer.size(), 2);
    const char* const names[] = {"Brown", "Green", "Smith \\(Jr.\\)"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // An employee page carries the same slip twice, the second time under field names ending
        // in "-a".
        EXPECT_TRUE(employee[i].contains(field("Lastname", names[i]) + field("Lastname-a", names[i])));
        EXPECT_TRUE(employee[i].contains(field("BN", "123456789RP0001") + field("BN-a", "123456789RP0001")));
        // Smith lives in Quebec, yet the province of employment is ON for all three, so it does
        // not come from the employee's address.
        EXPECT_TRUE(employee[i].contains(field("Prov emp", "ON")));
        EXPECT_TRUE(employee[i].contains(field("year", "2014")));
    }
    EXPECT_TRUE(employee[1].contains(field("CPP Exempt", "Yes")));
    EXPECT_FALSE(employee[1].contains("EI Exempt"));
    // The address is one field with line breaks. Brown has no second address line, and no blank
    // line is left in its place.
    EXPECT_TRUE(employee[0].contains(field("Address", "5 Elm St\r\nOttawa, ON\r\nK2P 1A1")));
    EXPECT_TRUE(employee[0].contains(field("EI Earnings", "45000.00") + field("EI Earnings-a", "45000.00")));
    EXPECT_TRUE(employee[1].contains(field("Address", "7 Oak Ave\r\nApt 3\r\nKanata, ON\r\nK2K 2K2")));
    EXPECT_TRUE(employee[2].contains(field("Address", "1 Back\\\\Lane\r\nHull, QC\r\nJ8X 2B2")));
    // An employer page holds two different slips, the second in the "-a" fields. With three slips
    // the last page has just one, and no "-a" field may be filled there.
    EXPECT_TRUE(employer[0].contains(field("Lastname", "Brown") + field("Lastname-a", "Green")));
    EXPECT_TRUE(employer[1].contains(field("Lastname", "Smith \\(Jr.\\)")));
    EXPECT_FALSE(employer[1].contains("-a)"));
}

TEST_F(T4SubmitRunTest, AFileThatCannotBeWrittenStopsBeforeAnyPaperOrMark)
{
    open();
    // Set before submitAll(), which hands this member to the file chooser.
    path = folder.filePath(QStringLiteral("no/such/folder/payroll.xml"));
    EXPECT_FALSE(submitAll());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("could not be written")));
    EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("no slip was marked")));
    EXPECT_TRUE(pelmira->calls().empty());
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:0,12:0,13:0,14:1,15:0"));
    EXPECT_EQ(listed().size(), 3);
    EXPECT_FALSE(dialog->wentThrough());
}

TEST_F(T4SubmitRunTest, AMissingTemplateIsToldAndItsPagesAreNeitherShownNorMarked)
{
    struct Case {
        const char* what;
        const char* removed;
        int pages;
        const char* marks;
        const char* told;
    };
    // The forms are needed at different points. Without the employee form no page is shown and no
    // slip marked; without the employer form the three employee pages were already shown, so their
    // marks stand although the run reports failure.
    const Case cases[] = {
        {"employee form", "T4Taxes", 0, "11:0,11:0,12:0,13:0,14:1,15:0", "The T4 form T4Taxes is not among"},
        {"employer form", "T4TaxesEmployee", 3, "11:0,11:1,12:1,13:1,14:1,15:0",
         "The T4 form T4TaxesEmployee is not among"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        insertTemplates();
        // The comparison yields 1 for employee 14 and 0 for the others, which puts the marks back
        // to where SetUp() left them, since the cases share one database.
        sql(QStringLiteral("UPDATE t4_slips SET submitted = (employee_id = 14)"));
        // The T4Taxes row for province 1 stays in the table, so the first case also shows that it
        // is not taken as a substitute.
        sql(QStringLiteral("DELETE FROM legalforms WHERE PDFName = '%1' AND Province = 0").arg(QLatin1String(c.removed)));
        prompts.clear();
        pelmira->calls().clear();
        open();
        EXPECT_FALSE(submitAll());
        // Proves that the file was saved before the run stopped, and clears it away for the next
        // case.
        EXPECT_TRUE(QFile::remove(path));
        EXPECT_EQ(int(pelmira->calls().size()), c.pages);
        EXPECT_EQ(submitted(), QString::fromLatin1(c.marks));
        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_TRUE(prompts.texts().last().startsWith(QString::fromLatin1(c.told))) << prompts.texts().last().toStdString();
    }
}

TEST_F(T4SubmitRunTest, APageNotHandedOverLeavesItsSlipUnmarked)
{
    // No PDF view, and a desktop that takes nothing.
    pelmira.reset();
    ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QStringLiteral("ht_no_such_module"));
    open();
    EXPECT_FALSE(submitAll());
    // One attempt for three slips: the run stops at the first page that is not taken.
    EXPECT_EQ(desktop.size(), 1);
    EXPECT_EQ(prompts.texts(), (QStringList{submitEmployeePrompt("Brown, Ann"),
                                            QStringLiteral("The T4 page of Brown, Ann could not be shown.")}));
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:0,12:0,13:0,14:1,15:0"));

    // A desktop that takes the page prints it where no print can be seen to
    // start: the slip is not marked for it.
    desktopTakes = true;
    prompts.clear();
    EXPECT_FALSE(submitAll());
    // Counts both runs, so the second offered one page as well.
    EXPECT_EQ(desktop.size(), 2);
    EXPECT_EQ(prompts.texts(), (QStringList{submitEmployeePrompt("Brown, Ann"),
                                            QStringLiteral("The T4 page of Brown, Ann was not printed: it and the pages "
                                                           "after it were not marked as submitted.")}));
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:0,12:0,13:0,14:1,15:0"));
}

// With no printer installed the pages go into the PDF files chosen in its
// place, once for the employees' pages and once for the employer's, and the
// slips are marked; with none chosen the user is told and no slip is marked.
TEST_F(T4SubmitRunTest, WithoutAPrinterTheSlipsAreMarkedOnlyOnceTheirPagesAreWritten)
{
    // Has to be a named object, because its effect lasts until it goes out of scope at the end of
    // the test.
    const ht::test::StandInsPrintAsProgram asProgram;
    open();
    fillEmployer();
    dialog->selectRows(true);
    files.chooseNext(path);
    // The empty answer is for the second chooser, the one that asks for a PDF file in place of a
    // printer, and stands for a cancelled choice.
    files.chooseNext(QString());
    EXPECT_FALSE(dialog->OnSubmit());
    ASSERT_EQ(prompts.texts().size(), 3);
    EXPECT_EQ(prompts.texts()[0], submitEmployeePrompt("Brown, Ann"));
    EXPECT_TRUE(prompts.texts()[1].startsWith(QStringLiteral("No printer is installed and no PDF file was chosen: ")))
        << prompts.texts()[1].toStdString();
    EXPECT_EQ(prompts.texts()[2], QStringLiteral("The T4 page of Brown, Ann was not printed: it and the pages after it "
                                                 "were not marked as submitted."));
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:0,12:0,13:0,14:1,15:0"));
    EXPECT_FALSE(dialog->wentThrough());

    prompts.clear();
    dialog->selectRows(true);
    // Three answers in the order they are asked for: the XML file, the employees' PDF and the
    // employer's PDF.
    files.chooseNext(path);
    files.chooseNext(folder.filePath(QStringLiteral("employees.pdf")));
    files.chooseNext(folder.filePath(QStringLiteral("employer.pdf")));
    EXPECT_TRUE(dialog->OnSubmit());
    EXPECT_EQ(prompts.texts(), (QStringList{submitEmployeePrompt("Brown, Ann"), submitEmployeePrompt("Green, Bob"),
                                            submitEmployeePrompt("Smith (Jr.), Cy"), kSubmitClosing,
                                            kSubmitEmployerPrompt, kSubmitEmployerPrompt}));
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:1,12:1,13:1,14:1,15:0"));
    // Each chosen name serves several pages: the first page takes it as it is and later ones add
    // "-2" and "-3".
    for (const char* written : {"employees.pdf", "employees-2.pdf", "employees-3.pdf", "employer.pdf", "employer-2.pdf"})
        EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromLatin1(written)))) << written;
    // Two choosers in the cancelled run and three in the complete one, so later pages ask for no
    // further name.
    EXPECT_EQ(files.asked().size(), 2u + 3u);
}

TEST_F(T4SubmitRunTest, AMarkThatFailsIsToldAndLeavesTheSlipsAsTheyWere)
{
    open();
    failOn(QStringLiteral("t4_slips"), QStringLiteral("UPDATE"));
    EXPECT_FALSE(submitAll());
    // The mark follows the page, so Brown's page was already shown when marking failed, and no
    // further page came after it.
    EXPECT_EQ(pelmira->calls().size(), 1u);
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_TRUE(prompts.texts()[1].startsWith(QStringLiteral("The T4 slip of Brown, Ann could not be marked as submitted")))
        << prompts.texts()[1].toStdString();
    clearFailures();
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:0,12:0,13:0,14:1,15:0"));
    EXPECT_EQ(listed().size(), 3);
}

TEST_F(T4SubmitRunTest, ASlipSavedAgainSinceItWasListedIsNotMarkedForThePrintedOne)
{
    open();
    // Changes Green behind the open dialog, which still lists the income of 30000 that would be
    // printed.
    sql(QStringLiteral("UPDATE t4_slips SET income = 46000 WHERE employee_id = 12 AND year = 2014"));
    EXPECT_FALSE(submitAll());
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("The T4 slip of Green, Bob was changed or removed since it was "
                                                     "listed, so it was not marked as submitted."));
    // Brown was finished before the mismatch and stays marked. The run ends at Green, so Smith was
    // not reached although that slip is unchanged.
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:1,12:0,13:0,14:1,15:0"));
    // The list is read again after the stopped run, so Brown is gone from it.
    EXPECT_EQ(listed(), (QStringList{"Green, Bob", "Smith (Jr.), Cy"}));
}

TEST_F(T4SubmitRunTest, RefusalsBeforeTheFileAskNothingFurther)
{
    struct Case {
        const char* what;
        const char* phone;
        const char* transmitter;
        const char* told;
    };
    // The short phone has nine digits. With no transmitter number the message has two blanks in a
    // row where the number would stand.
    const Case cases[] = {
        {"short phone", "613555123", "MM123456",
         "The contact phone number must be contain an area code and a seven digit phone number."},
        {"no transmitter", "6135551234", "",
         "The transmitter number  is not two letters and six digits. Set it in \"T4 Transmitter\"."},
        {"bad transmitter", "6135551234", "M1234567",
         "The transmitter number M1234567 is not two letters and six digits. Set it in \"T4 Transmitter\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        payroll::T4Transmitter t = payroll::loadT4Transmitter(session);
        t.number = QString::fromLatin1(c.transmitter);
        // Saving accepts an empty or malformed number here: the format is checked by the
        // transmitter dialog and again when a file is made, not by this function.
        ASSERT_TRUE(payroll::saveT4Transmitter(session, t));
        open();
        fillEmployer();
        dialog->phoneEdit->setText(QString::fromLatin1(c.phone));
        dialog->selectRows(true);
        prompts.clear();
        EXPECT_FALSE(dialog->OnSubmit());
        EXPECT_EQ(prompts.texts(), QStringList{QString::fromLatin1(c.told)});
        // No file was asked for, so these checks come before the chooser.
        EXPECT_TRUE(files.asked().empty());
        EXPECT_TRUE(pelmira->calls().empty());
    }
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:0,12:0,13:0,14:1,15:0"));
}

TEST_F(T4SubmitRunTest, ACancelledChooserKeepsTheChecksAndWritesNothing)
{
    open();
    fillEmployer();
    dialog->grid->SetCheck(2, 0, true);
    files.chooseNext(QString());
    EXPECT_FALSE(dialog->OnSubmit());
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // The check on Green is still there, so the user can submit again without choosing the slips
    // anew.
    EXPECT_TRUE(dialog->grid->GetCheck(2, 0));
}

TEST_F(T4SubmitRunTest, OnlyTheCheckedSlipsAndEmployerPagesAsAsked)
{
    open();
    fillEmployer();
    dialog->grid->SetCheck(2, 0, true);
    dialog->employerPagesCheck->setChecked(false);
    files.chooseNext(path);
    EXPECT_TRUE(dialog->OnSubmit());
    EXPECT_EQ(prompts.texts(), (QStringList{submitEmployeePrompt("Green, Bob"), kSubmitClosing}));
    EXPECT_EQ(pelmira->calls().size(), 1u);
    EXPECT_EQ(submitted(), QStringLiteral("11:0,11:0,12:1,13:0,14:1,15:0"));
    EXPECT_EQ(listed(), (QStringList{"Brown, Ann", "Smith (Jr.), Cy"}));

    // Nothing checked: the file holds no slip, and only the closing message is shown.
    prompts.clear();
    dialog->employerPagesCheck->setChecked(true);
    // The same path as before, so the file without slips replaces the one just written.
    files.chooseNext(path);
    EXPECT_TRUE(dialog->OnSubmit());
    EXPECT_EQ(prompts.texts(), QStringList{kSubmitClosing});
    // Still the one page from the first run: with no slip checked there is no employer page
    // either, although those are asked for.
    EXPECT_EQ(pelmira->calls().size(), 1u);
    EXPECT_TRUE(readSubmitted(path).contains("<slp_cnt>0000000</slp_cnt>"));
}

// The modal run as the slips editor opens it: on the caller's session (no
// frame here to lend one), listing the given property's slips, or every
// property's with none; its answer says whether the run went through.
TEST_F(T4SubmitRunTest, TheModalRunListsTheGivenPropertyOnTheCallersSession)
{
    // The cases build on each other, as the marks are not reset between them.
    const struct {
        int property;
        QStringList listed;
        const char* submitted;  // after the first row was sent
    } cases[] = {
        {6, {"Green, Bob"}, "11:0,11:0,12:1,13:0,14:1,15:0"},
        // Green was sent by now.
        {-1, {"Brown, Ann", "Smith (Jr.), Cy"}, "11:0,11:1,12:1,13:0,14:1,15:0"},
    };
    for (const auto& c : cases) {
        QStringList seen;
        // printAndSubmitT4s() does not return until its dialog is closed, so the user's actions
        // are queued beforehand and run once the dialog's event loop starts.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<CPrintT4s*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->yearEdit->text(), QStringLiteral("2014"));
            for (int row = 1; row < shown->grid->GetRowCount(); ++row)
                seen << shown->grid->GetItemText(row, 0);
            // The contact name is left empty, and the run goes through without it.
            shown->businessNumberEdit->setText(QStringLiteral("123456789RP0001"));
            shown->phoneEdit->setText(QStringLiteral("6135551234"));
            shown->grid->SetCheck(1, 0, true);
            files.chooseNext(path);
            // click() runs the whole submission before it returns, so the dialog is closed just
            // after the run has ended.
            shown->submitButton->click();
            shown->reject();
        });
        // The dialog was closed by reject(), yet the answer is true: it reports the submission and
        // not the way the dialog was closed.
        EXPECT_TRUE(payroll::printAndSubmitT4s(session, nullptr, 3, 2014, c.property)) << c.property;
        EXPECT_EQ(seen, c.listed) << c.property;
        EXPECT_EQ(submitted(), QString::fromLatin1(c.submitted)) << c.property;
    }
}

}  // namespace
