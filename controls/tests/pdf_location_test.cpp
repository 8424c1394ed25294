// Where a PDF file saved in place of a missing printer is suggested: dated,
// named after what it holds, in the user's documents folder (made when it is
// missing) or the last folder chosen, never in a temporary folder that goes
// when the program ends.

#include "controls/documents/pdf_location.h"
#include "controls/documents/pdf_print.h"
#include "controls/documents/print_start.h"
#include "platform/settings_store.h"

#include "tests/support/pdf/lasting_pdf.h"
#include "tests/support/scripted_files.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The user's folders live under the home folder: a temporary one there is no temporary folder.
class PdfLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // The documents folder is the one the user's folders file names, and it does not exist yet.
        configBefore = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toLocal8Bit());
        QDir().mkpath(scratch.filePath(QStringLiteral("config")));
        QFile dirs(scratch.filePath(QStringLiteral("config/user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents().toLocal8Bit() + "\"\n");
        dirs.close();
        ASSERT_EQ(documents(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        ASSERT_FALSE(QFileInfo::exists(documents()));
        // A two-page PDF for the print of a PDF.
        QPdfWriter writer(pdf());
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("page 1"));
        writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("page 2"));
    }
    void TearDown() override
    {
        if (configBefore.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configBefore);
    }

    QString documents() const { return home.filePath(QStringLiteral("Documents")); }
    QString pdf() const { return scratch.filePath(QStringLiteral("report1a2b3c.pdf")); }

    // The roads a PDF file is offered by, each printing `what`.
    struct Road {
        const char* name;
        QString what;
        std::function<bool()> print;
    };
    std::vector<Road> roads()
    {
        const auto page = [](const QString& title) {
            ht::PrintStart print({title, nullptr, false});
            if (print.begin() == ht::PrintStarted::No)
                return false;
            print.painter().drawText(QPointF(100, 100), QStringLiteral("page"));
            return true;
        };
        return {
            {"a report's print", QStringLiteral("Rent Roll"), [page] { return page(QStringLiteral("Rent Roll")); }},
            {"a title a file name cannot hold", QStringLiteral("Rent Roll- 3-4"),
             [page] { return page(QStringLiteral("Rent Roll: 3/4")); }},
            {"a cheque's PDF", QStringLiteral("Cheque Top Stub"),
             [this] { return ht::PdfPrint::print(pdf(), nullptr, QStringLiteral("Cheque Top Stub")); }},
        };
    }

    ht::test::TempSettings settings;
    ht::test::ScriptedPrompts prompts;
    ht::test::ScriptedFiles files;
    QTemporaryDir home{QDir::homePath() + QStringLiteral("/.ht-pdf-location-XXXXXX")};
    QTemporaryDir scratch;
    QByteArray configBefore;
};

TEST_F(PdfLocationTest, EveryRoadSuggestsItsDatedFileInTheDocumentsFolderMadeWhenMissing)
{
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const size_t before = files.asked().size();
        files.chooseNext(scratch.filePath(QStringLiteral("chosen.pdf")));
        EXPECT_TRUE(road.print());
        ASSERT_EQ(before + 1, files.asked().size());
        const QString suggested = files.asked().back().directory;
        EXPECT_EQ(QString(), ht::test::lastingPdfProblem(suggested, road.what));
        EXPECT_EQ(QDir(documents()).filePath(road.what + u' ' + QDate::currentDate().toString(Qt::ISODate)
                                             + QStringLiteral(".pdf")),
                  suggested);
    }
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'|').toStdString();
}

TEST_F(PdfLocationTest, TheLastFolderChosenIsSuggestedWhileItStaysAndATemporaryOneNever)
{
    const QString statements = home.filePath(QStringLiteral("Statements"));
    ASSERT_TRUE(QDir().mkpath(statements));
    struct Step {
        const char* what;
        QString chosen;       // the file chosen at this print
        QString thenFolder;   // the folder the next print suggests
        bool removeChosen;    // the chosen folder is removed after the print
    };
    const Step steps[] = {
        {"a folder of the user's", QDir(statements).filePath(QStringLiteral("roll.pdf")), statements, false},
        {"a temporary folder", scratch.filePath(QStringLiteral("roll.pdf")), statements, false},
        {"a folder removed since", QDir(statements).filePath(QStringLiteral("again.pdf")), documents(), true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const Road& road : roads()) {
            SCOPED_TRACE(road.name);
            files.chooseNext(step.chosen);
            EXPECT_TRUE(road.print());
        }
        if (step.removeChosen) {
            EXPECT_TRUE(QDir(QFileInfo(step.chosen).absolutePath()).removeRecursively());
        }
        for (const Road& road : roads()) {
            SCOPED_TRACE(road.name);
            files.chooseNext(scratch.filePath(QStringLiteral("next.pdf")));
            EXPECT_TRUE(road.print());
            const QString suggested = files.asked().back().directory;
            EXPECT_EQ(QString(), ht::test::lastingPdfProblem(suggested, road.what));
            EXPECT_EQ(QDir::cleanPath(step.thenFolder), QFileInfo(suggested).absolutePath());
        }
    }
}

// A temporary folder remembered before (by an earlier version, or written by
// hand) is not suggested: the documents folder is.
TEST_F(PdfLocationTest, ARememberedTemporaryFolderIsNotSuggested)
{
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("PDF Folder"), scratch.path());
    ASSERT_TRUE(ht::isTemporaryPath(scratch.path()));
    EXPECT_EQ(documents(), ht::pdfFolder());
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        files.chooseNext(scratch.filePath(QStringLiteral("next.pdf")));
        EXPECT_TRUE(road.print());
        EXPECT_EQ(documents(), QFileInfo(files.asked().back().directory).absolutePath());
    }
}

}  // namespace
