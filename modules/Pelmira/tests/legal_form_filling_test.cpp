// Filling a legal form as the other modules ask for one: the form chosen by
// id or by type and province, the FDF beside the form's PDF, the note of the
// sent form, and the PDF view asked once per copy. What stops a filling is
// told; two fillings never share a file.

#include "core/pdf/fdf_reader.h"
#include "core/pdf/pelmira_exports.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/util/temp_directory.h"
#include "modules/Pelmira/forms/legal_form_clock.h"
#include "modules/Pelmira/tests/form_pdfs.h"
#include "modules/Pelmira/tests/legal_form_fixture.h"
#include "modules/Pelmira/view/form_document.h"
#include "modules/Pelmira/view/form_filler.h"
#include "modules/Pelmira/view/pdf_view.h"
#include "tests/support/pdf/pdf_text.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/shown_form.h"
#include "tests/support/stand_in_prints.h"
#include "tests/support/test_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

extern "C" void LegalForm(int form, int record, DBPERM* session, QWidget* parent, int logFlags, const QString& action,
                          int copies, int recordIsTenant);

namespace legal_form_test {

const QByteArray kTemplate = QByteArrayLiteral("%PDF-1.4 N1 \x80\xff template");

class LegalFormFillingTest : public LegalFormFixture {
protected:
    void SetUp() override
    {
        LegalFormFixture::SetUp();
        pelmira::setFormsClock([] { return day(2014, 3, 15); });
        setTemplate(kTemplate, QStringLiteral("2, 3"));
        m_view.emplace(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
        ASSERT_TRUE(*m_view);
        m_view->calls().clear();
    }
    void TearDown() override
    {
        m_view.reset();
        pelmira::setFormsClock({});
        LegalFormFixture::TearDown();
    }

    void setTemplate(const QByteArray& pdf, const QString& forms)
    {
        sql(QStringLiteral("UPDATE legalforms SET PDFFile = X'%1' WHERE ID IN (%2)")
                .arg(QString::fromLatin1(pdf.toHex()), forms));
    }
    // What the PDF view was asked to show: the PDF, the stamp and the FDF,
    // the mode and the note.
    std::vector<RecordedCall>& shown() { return m_view->calls(); }

    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The notes as table, record, description and the length of the note.
    std::vector<QStringList> notes()
    {
        return rows(QStringLiteral("SELECT TableID, RecordID, Description, LENGTH(Note) FROM notes ORDER BY ID"));
    }

private:
    std::optional<ht::test::RecordingStandIn> m_view;
};

TEST_F(LegalFormFillingTest, AnOpenedFormIsShownOncePerCopyWithItsSavedNote)
{
    LegalForm(-2, kUnit, &session, nullptr, 1, QStringLiteral("open"), 2, 0);
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_EQ(2u, shown().size());
    const QString fdf = shown()[0].texts.value(2);
    EXPECT_TRUE(fdf.endsWith(QLatin1String(".fdf")));
    const std::vector<QStringList> saved = notes();
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ((QStringList{"5000", QString::number(kTenancy), "Form N1 sent. (saved)"}), saved[0].mid(0, 3));
    const int noteId = value(QStringLiteral("SELECT ID FROM notes")).toInt();
    EXPECT_GT(noteId, 0);
    for (const RecordedCall& call : shown()) {
        EXPECT_EQ(QStringLiteral("ShowPDF"), call.function);
        EXPECT_EQ(fdf, call.texts.value(2));
        EXPECT_EQ(1, call.mode);
        EXPECT_EQ(noteId, call.recordId);
    }

    // The form's PDF lies beside the FDF, byte for byte, and the FDF names it.
    const QString pdf = shown()[0].texts.value(0);
    EXPECT_EQ(GetTempDirectory(), QFileInfo(pdf).absolutePath() + QLatin1Char('/'));
    EXPECT_EQ(QFileInfo(fdf).absolutePath(), QFileInfo(pdf).absolutePath());
    EXPECT_EQ(kTemplate, bytes(pdf));
    const ht::FdfData read = ht::readFdf(fdf);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(QFileInfo(pdf).fileName(), read.form);
}

TEST_F(LegalFormFillingTest, TheFilledFormHoldsTheMapUppercasedAndTheDirectLinesAsStored)
{
    const QString blank = GetTempDirectory() + QStringLiteral("blank_n1_form.pdf");
    pelmira::test::writeFormTemplate(blank);
    setTemplate(bytes(blank), QString::number(kN1));
    sql(QStringLiteral("UPDATE buildings SET Signature = X'%1' WHERE ID = 1")
            .arg(QString::fromLatin1(ht::test::pngBytes(300, 100, Qt::darkBlue).toHex())));

    LegalForm(kN1, kTenancy, &session, nullptr, 0, QStringLiteral("open"), 1, 1);
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_EQ(1u, shown().size());
    const QString fdfPath = shown()[0].texts.value(2);
    const QString stamp = shown()[0].texts.value(1);
    ASSERT_FALSE(stamp.isEmpty());
    EXPECT_EQ(QFileInfo(fdfPath).absolutePath(), QFileInfo(stamp).absolutePath());

    const ht::FdfData fdf = ht::readFdf(fdfPath);
    ASSERT_TRUE(fdf.complete);
    // The landlord's name twice: the direct line as stored, then the map's.
    EXPECT_EQ((QStringList{"Harbour Homes", "HARBOUR HOMES"}),
              ht::test::fdfValues(fdf, QStringLiteral("b12c96nflandlord_name")));
    EXPECT_EQ(QStringList{"1 June 2014"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nfeffective_date_incr")));
    EXPECT_EQ(QStringList{"MARCH"}, ht::test::fdfValues(fdf, QStringLiteral("month_text")));

    // As the PDF view fills it.
    const QString filled = GetTempDirectory() + QStringLiteral("filled_n1_form.pdf");
    ASSERT_EQ(QString(), pelmira::fillForm({shown()[0].texts.value(0), stamp, filled}, fdf));
    const QJsonObject json = pelmira::test::qpdfJson(filled);
    ASSERT_FALSE(json.isEmpty());
    EXPECT_EQ(QStringLiteral("345 KING ST W"),
              pelmira::test::jsonField(json, QStringLiteral("b12c96nmstreet_addr")).value);
    EXPECT_EQ(QStringLiteral("/PL"), pelmira::test::jsonField(json, QStringLiteral("b12c96nfsigned_by")).value);
    // The signature's page took the button's place.
    EXPECT_FALSE(pelmira::test::jsonFieldNames(json).contains(QStringLiteral("button1")));
}

TEST_F(LegalFormFillingTest, AnN1InThePdfViewShowsItsValuesOnThePage)
{
    const QString blank = GetTempDirectory() + QStringLiteral("blank_n1_view.pdf");
    pelmira::test::writeFormTemplate(blank);
    setTemplate(bytes(blank), QString::number(kN1));
    sql(QStringLiteral("UPDATE buildings SET Signature = X'%1' WHERE ID = 1")
            .arg(QString::fromLatin1(ht::test::pngBytes(300, 100, Qt::darkBlue).toHex())));
    LegalForm(-2, kUnit, &session, nullptr, 1, QStringLiteral("open"), 1, 0);
    ASSERT_EQ(1u, shown().size());
    const RecordedCall& asked = shown()[0];

    CPDFView view;
    view.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    view.load(asked.texts.value(0), asked.texts.value(1), asked.texts.value(2), asked.mode, asked.recordId);
    view.resize(760, 900);
    view.show();
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_NE(nullptr, view.form());
    ASSERT_EQ(1, view.form()->pageCount());
    EXPECT_TRUE(ht::test::pdfText(view.shownPdf()).contains(QLatin1String("345 KING ST W")));
    EXPECT_TRUE(view.isCommandEnabled(CPDFView::SaveCommand)) << "the form was kept with its note";
    ht::test::saveScreenshot(&view, QStringLiteral("legal_form_n1"));
}

TEST_F(LegalFormFillingTest, AFormIdIsFilledWhateverTheProvince)
{
    const QByteArray quebec = QByteArrayLiteral("%PDF-1.4 Quebec form");
    sql(QStringLiteral("INSERT INTO legalforms (ID, PDFName, Province, type, PDFFile) VALUES (12, 'TAL-1', 2, -2, "
                       "X'%1')")
            .arg(QString::fromLatin1(quebec.toHex())));
    LegalForm(12, kTenancy, &session, nullptr, 3, QStringLiteral("print"), 1, 1);
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_EQ(1u, shown().size());
    EXPECT_EQ(quebec, bytes(shown()[0].texts.value(0)));
    // A printed form goes to the view without its note.
    EXPECT_EQ(0, shown()[0].mode);
    EXPECT_EQ(0, shown()[0].recordId);
    const std::vector<QStringList> saved = notes();
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ((QStringList{"5001", QString::number(kTenancy), "Form TAL-1 sent. (saved)"}), saved[0].mid(0, 3));
}

// A form is its row of the legal forms: one whose name was left empty is
// filled and shown as any other.
TEST_F(LegalFormFillingTest, AFormWithoutANameIsFilledAsAnyOther)
{
    const QByteArray unnamed = QByteArrayLiteral("%PDF-1.4 unnamed form");
    sql(QStringLiteral("INSERT INTO legalforms (ID, PDFName, Province, type, PDFFile) VALUES (13, '', 1, 0, X'%1')")
            .arg(QString::fromLatin1(unnamed.toHex())));
    LegalForm(13, kTenancy, &session, nullptr, 1, QStringLiteral("open"), 1, 1);
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_EQ(1u, shown().size());
    EXPECT_EQ(unnamed, bytes(shown()[0].texts.value(0)));
    EXPECT_EQ(1, shown()[0].mode);
    const std::vector<QStringList> saved = notes();
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ((QStringList{"5000", QString::number(kTenancy), "Form  sent. (saved)"}), saved[0].mid(0, 3));
}

TEST_F(LegalFormFillingTest, AFormTypeThatIsNotOneFormOfTheProvinceIsAProblemWithTheRecord)
{
    sql(QStringLiteral("INSERT INTO legalforms (PDFName, Province, type, PDFFile) VALUES ('L1', 1, -3, 'x'), ('L9', 1, "
                       "-3, 'y')"));
    recordProblemReports();
    LegalForm(-3, kUnit, &session, nullptr, 1, QStringLiteral("open"), 1, 0);
    EXPECT_EQ(QStringList{QStringLiteral("Problem with %1").arg(kUnit)}, prompts.texts());
    EXPECT_EQ(1242, session.LastError());  // the form's sub-query gave more than one row
    // A statement that fails as its rows are read is a failed statement like any other.
    EXPECT_EQ(1, problemReports().size());
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(notes().empty());

    // So is a tenancy that does not exist.
    prompts.clear();
    LegalForm(kN1, 999, &session, nullptr, 1, QStringLiteral("open"), 1, 1);
    EXPECT_EQ(QStringList{QStringLiteral("Problem with 999")}, prompts.texts());
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(notes().empty());
}

TEST_F(LegalFormFillingTest, MoreThanTwoTenantsOnAnLFormNeedTheScheduleOfParties)
{
    sql(QStringLiteral("INSERT INTO legalforms (ID, PDFName, Province, type, PDFFile) VALUES (5, 'L1', 1, -3, 'l1')"));
    sql(QStringLiteral("INSERT INTO people (TenantID, FirstName, LastName, Type, onLease) VALUES (20, 'Ann', 'Roe', "
                       "'Other', 1)"));
    LegalForm(-3, kTenancy, &session, nullptr, 0, QStringLiteral("open"), 1, 1);
    EXPECT_EQ(QStringList{QStringLiteral("You must also print out the report 'Schedule of Parties' as there are more "
                                         "than two tenants in the unit.")},
              prompts.texts());
    EXPECT_EQ(1u, shown().size());

    prompts.clear();
    LegalForm(-1, kTenancy, &session, nullptr, 0, QStringLiteral("open"), 1, 1);
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(2u, shown().size());
}

TEST_F(LegalFormFillingTest, WithoutKeepingTheFormTheNoteHasNoFilesAndTheViewNoNote)
{
    LegalForm(kN4, kTenancy, &session, nullptr, 0, QStringLiteral("open"), 1, 1);
    ASSERT_EQ(1u, shown().size());
    EXPECT_EQ(0, shown()[0].recordId);
    EXPECT_EQ(1, shown()[0].mode);
    const std::vector<QStringList> saved = notes();
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ((QStringList{"5000", QString::number(kTenancy), "Form N4 sent.", "0"}), saved[0]);

    // Neither "open" nor "print": noted, not shown; no copies: the same.
    LegalForm(kN4, kTenancy, &session, nullptr, 0, QStringLiteral("file"), 3, 1);
    LegalForm(kN4, kTenancy, &session, nullptr, 0, QStringLiteral("print"), 0, 1);
    EXPECT_EQ(1u, shown().size());
    EXPECT_EQ(3u, notes().size());
}

// A form that cannot be had is told, and nothing of another form is filled
// in its place: no file is written, no note made, nothing shown or printed.
TEST_F(LegalFormFillingTest, AFormWithoutItsPdfIsToldAndNothingIsWritten)
{
    sql(QStringLiteral("UPDATE buildings SET Province = 2 WHERE ID = 1"));
    const QString noForm =
        QStringLiteral("There is no legal form of this kind for the property's province, so none was filled.");
    const struct {
        int form;
        const char* action;
        QString told;
    } cases[] = {
        {kN3, "open", QStringLiteral("The form N3 has no PDF in the database, so it could not be filled.")},
        // No N1 in Quebec.
        {-2, "open", noForm},
        // No eviction notice in Quebec either, opened or printed.
        {-1, "open", noForm},
        {-1, "print", noForm},
    };
    const QDir temp(GetTempDirectory());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + " " + c.action);
        prompts.clear();
        const QStringList before = temp.entryList(QDir::Files);
        LegalForm(c.form, kTenancy, &session, nullptr, 1, QString::fromLatin1(c.action), 1, 1);
        EXPECT_EQ(QStringList{c.told}, prompts.texts());
        EXPECT_EQ(before, temp.entryList(QDir::Files));
        EXPECT_TRUE(shown().empty());
        EXPECT_TRUE(notes().empty());
    }
}

// A printed form is noted once its print started. With no printer installed
// it goes into the PDF file chosen in the printer's place; with none chosen
// the user is told and the form is not noted.
TEST_F(LegalFormFillingTest, APrintedFormIsNotedOnlyOnceItsPrintStarted)
{
    const ht::test::StandInsPrintAsProgram asProgram;
    ht::test::ScriptedFiles files;
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("n4.pdf"));
    files.chooseNext(chosen);
    LegalForm(kN4, kTenancy, &session, nullptr, 1, QStringLiteral("print"), 1, 1);
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_EQ(1u, shown().size());
    EXPECT_EQ(0, shown()[0].mode);
    EXPECT_TRUE(QFile::exists(chosen));
    std::vector<QStringList> saved = notes();
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ((QStringList{"5000", QString::number(kTenancy), "Form N4 sent. (saved)"}), saved[0].mid(0, 3));

    files.chooseNext(QString());
    LegalForm(kN4, kTenancy, &session, nullptr, 1, QStringLiteral("print"), 2, 1);
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("No printer is installed and no PDF file was chosen: ")))
        << prompts.texts()[0].toStdString();
    // The second copy is not tried.
    EXPECT_EQ(2u, shown().size());
    EXPECT_EQ(1u, notes().size());
}

TEST_F(LegalFormFillingTest, TwoFillingsInOneSecondKeepTheirOwnFiles)
{
    LegalForm(kN1, kTenancy, &session, nullptr, 0, QStringLiteral("open"), 1, 1);
    ASSERT_EQ(1u, shown().size());
    const QString firstFdf = shown()[0].texts.value(2);
    const QString firstPdf = shown()[0].texts.value(0);
    const QByteArray firstData = bytes(firstFdf);
    sql(QStringLiteral("UPDATE buildings SET OwnerName = 'Second Owner' WHERE ID = 1"));
    setTemplate("second", QString::number(kN1));

    LegalForm(kN1, kTenancy, &session, nullptr, 0, QStringLiteral("open"), 1, 1);
    ASSERT_EQ(2u, shown().size());
    EXPECT_NE(firstFdf, shown()[1].texts.value(2));
    EXPECT_NE(firstPdf, shown()[1].texts.value(0));
    EXPECT_EQ(firstData, bytes(firstFdf));
    EXPECT_EQ(kTemplate, bytes(firstPdf));
    EXPECT_EQ(QByteArray("second"), bytes(shown()[1].texts.value(0)));
    EXPECT_TRUE(bytes(shown()[1].texts.value(2)).contains("SECOND OWNER"));
}

TEST_F(LegalFormFillingTest, NamesBeyondLatin1KeepTheFileWhole)
{
    sql(QStringLiteral("UPDATE people SET FirstName = 'Алла', LastName = 'Ćosić' WHERE Type = 'Primary'"));
    sql(QStringLiteral("UPDATE buildings SET OwnerName = 'Société Élan' WHERE ID = 1"));
    LegalForm(kN1, kTenancy, &session, nullptr, 0, QStringLiteral("open"), 1, 1);
    ASSERT_EQ(1u, shown().size());
    const QByteArray data = bytes(shown()[0].texts.value(2));
    // Latin-1 stays one byte a letter.
    EXPECT_TRUE(data.contains("<< /V (Soci\xe9t\xe9 \xc9lan)/T (b12c96nflandlord_name)>>")) << data.toStdString();
    const ht::FdfData fdf = ht::parseFdf(data);
    EXPECT_TRUE(fdf.complete);
    // Only a to z are uppercased.
    EXPECT_EQ(QStringList{QStringLiteral("Алла")}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nfP2_first_name")));
    EXPECT_EQ(QStringList{QStringLiteral("ĆOSIć")}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nfP2_last_name")));
}

}  // namespace legal_form_test
