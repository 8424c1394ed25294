#include "core/pdf/fdf_writer.h"
#include "core/pdf/launch_acrobat.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/util/temp_directory.h"
#include "platform/desktop_services.h"
#include "platform/view_interface.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <optional>

namespace {

using Action = ht::DesktopServices::Action;

// The wanted name is the one in parentheses after /F. This line also has (button1) and (face1),
// which must not be taken for the file.
const QByteArray kStampLine = "<< /T (button1)/APRef << /N << /F (stamp_123.pdf)/Name (face1)>> >> >>";
const QByteArray kFormLine = "]/F (form_456.pdf)>>";

// The legal-forms module is the real one, whose PDF view requests reach a
// recording frame, or a test module that records what its PDF view is asked
// to show (the parameter says which); the desktop is a handler that records
// requests.
class LaunchAcrobatTest : public ::testing::TestWithParam<bool> {
protected:
    bool realModule() const { return GetParam(); }

    void SetUp() override
    {
        // The handler holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is gone. Returning true tells the caller that the desktop took the file.
        ht::DesktopServices::setHandler([this](Action action, const QString& path) {
            desktop.emplace_back(action, path);
            return true;
        });
        if (!realModule()) {
            pelmira.emplace(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
            ASSERT_TRUE(*pelmira);
        }
        // The tests append file names straight to this path and add no separator of their own.
        temp = GetTempDirectory();
    }
    void TearDown() override
    {
        ht::DesktopServices::setHandler({});
        pelmira.reset();
        ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QString());
    }

    // The view requests made since the last call, as the test module records them.
    std::vector<RecordedCall> takeCalls()
    {
        std::vector<RecordedCall> taken;
        if (pelmira) {
            // Swapping with an empty vector hands out the calls and empties the recorder in one
            // step, so the next take sees newer calls alone.
            taken.swap(pelmira->calls());
            return taken;
        }
        for (const EXPORTMENU& request : frame.requests) {
            // A request of another kind fails the test but is still converted below, which keeps
            // the number of calls true.
            EXPECT_EQ(6, request.call_type);
            EXPECT_TRUE(request.view_class && request.view_class->className == std::string("CPDFView"));
            RecordedCall call;
            call.function = QStringLiteral("ShowPDF");
            call.texts = QStringList{request.string_arg, request.stamp_file, request.fdf_file};
            call.mode = request.building_id;
            call.recordId = request.record_id;
            taken.push_back(call);
        }
        frame.requests.clear();
        return taken;
    }

    // The name may include folders, which are made first. An existing file is overwritten, so a
    // loop can use the same name for case after case. The file is closed on return, and its
    // content is on disk before LaunchAcrobat reads it.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // The body lines stand between the opening of the field list and the closing lines, joined by
    // the newline under test, which also ends the last line.
    static QByteArray fdf(const QList<QByteArray>& body, const char* newline = "\n")
    {
        QList<QByteArray> lines{"%FDF-1.2", "1 0 obj", "<< /FDF << /Fields ["};
        lines += body;
        lines << ">>"
              << "endobj"
              << "trailer"
              << "<< /Root 1 0 R >>"
              << "%%EOF";
        return lines.join(newline) + newline;
    }
    // The one view request made: PDF, stamp and FDF.
    QStringList shown()
    {
        // Taking the calls also clears them, so shown() has to follow each launch before the next
        // one.
        const std::vector<RecordedCall> calls = takeCalls();
        EXPECT_EQ(1u, calls.size());
        // The empty list makes the caller's comparison fail, where front() on an empty vector
        // would be undefined.
        if (calls.size() != 1)
            return {};
        EXPECT_EQ(nullptr, calls.front().pointer);
        return calls.front().texts;
    }

    QTemporaryDir dir;
    QString temp;
    ht::test::RecordingHostFrame frame;
    // Stays empty in the run with the real module; takeCalls() goes by this to choose its source.
    std::optional<ht::test::RecordingStandIn> pelmira;
    std::vector<std::pair<Action, QString>> desktop;
    ht::test::ScriptedPrompts prompts;
};

TEST_P(LaunchAcrobatTest, FdfNamesTheFormAndStampForThePdfView)
{
    const QString fallback = QStringLiteral("/forms/blank.pdf");
    struct Case {
        const char* what;
        QByteArray content;
        QStringList expected;  // PDF, stamp; the FDF path is the file's own
    };
    // Names are looked up in the temp directory, and a missing form line leaves the fallback as
    // the PDF. A line of 10000 characters stops the reading, so the form line behind it is lost
    // while the stamp read before it is kept; a line of 9999 is still passed over and the form
    // line behind it counts. When a kind of line occurs twice, the later one replaces the earlier.
    const Case cases[] = {
        {"both lines", fdf({kStampLine, kFormLine}), {temp + "form_456.pdf", temp + "stamp_123.pdf"}},
        {"CRLF lines", fdf({kStampLine, kFormLine}, "\r\n"), {temp + "form_456.pdf", temp + "stamp_123.pdf"}},
        {"no form line", fdf({kStampLine}), {fallback, temp + "stamp_123.pdf"}},
        {"neither line", fdf({}), {fallback, QString()}},
        {"last lines win",
         fdf({kStampLine, kFormLine, "<< /T (button1)/APRef << /N << /F (stamp_2.pdf)/Name (face1)>> >> >>",
              "]/F (form_2.pdf)>>"}),
         {temp + "form_2.pdf", temp + "stamp_2.pdf"}},
        {"long line ends the reading",
         fdf({kStampLine, QByteArray(10000, 'x'), kFormLine}),
         {fallback, temp + "stamp_123.pdf"}},
        {"longest line is read", fdf({QByteArray(9999, 'x'), kFormLine}), {temp + "form_456.pdf", QString()}},
        {"names beyond ASCII, as the writer puts them",
         fdf({"]/F (" + ht::fdfString(QStringLiteral("f\u00f6rm.pdf")) + ")>>"}),
         {temp + QStringLiteral("f\u00f6rm.pdf"), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("form.fdf"), c.content);
        LaunchAcrobat(path, 1, 0, nullptr, fallback);
        // The FDF's own path is the third text whatever the FDF names, since the view needs it to
        // fill the form.
        EXPECT_EQ(c.expected + QStringList{path}, shown());
    }
    EXPECT_TRUE(desktop.empty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_P(LaunchAcrobatTest, OnlyAPathEndingInFdfIsReadAsFdf)
{
    const QByteArray content = fdf({kStampLine, kFormLine});
    const QString pdfInFdfFolder = file(QStringLiteral("fdf/report.pdf"), "%PDF-1.4");
    const QString fdfInFdfFolder = file(QStringLiteral("myfdf/form.fdf"), content);
    const QString capitals = file(QStringLiteral("FORM.FDF"), content);
    const QString plainPdf = file(QStringLiteral("report.pdf"), "%PDF-1.4");
    const QString bareEnding = file(QStringLiteral("formfdf"), content);
    // These four are shown as they are: no stamp, no FDF, and the fallback unused although two of
    // them hold FDF content. "FORM.FDF" shows that capitals do not count, and "myfdf/form.fdf" has
    // "fdf" in its folder as well as at its end.
    for (const QString& path : {pdfInFdfFolder, fdfInFdfFolder, capitals, plainPdf}) {
        SCOPED_TRACE(path.toStdString());
        LaunchAcrobat(path, 1, 0, nullptr, QStringLiteral("/forms/blank.pdf"));
        EXPECT_EQ((QStringList{path, QString(), QString()}), shown());
    }
    // No dot is needed: "formfdf" is read as an FDF, and its form line supplies the PDF.
    LaunchAcrobat(bareEnding, 1, 0, nullptr, QString());
    EXPECT_EQ((QStringList{temp + "form_456.pdf", temp + "stamp_123.pdf", bareEnding}), shown());

    // An FDF that cannot be read names nothing: the fallback is shown, and the
    // view is given the FDF, so that it tells it cannot fill the form.
    const QString gone = dir.filePath(QStringLiteral("gone.fdf"));
    LaunchAcrobat(gone, 1, 0, nullptr, QStringLiteral("/forms/blank.pdf"));
    EXPECT_EQ((QStringList{QStringLiteral("/forms/blank.pdf"), QString(), gone}), shown());
    // Nothing at all.
    LaunchAcrobat(QString(), 1, 0, nullptr, QStringLiteral("/forms/blank.pdf"));
    // With no path the fallback is still shown, and the view gets neither a stamp nor an FDF.
    EXPECT_EQ((QStringList{QStringLiteral("/forms/blank.pdf"), QString(), QString()}), shown());
}

TEST_P(LaunchAcrobatTest, ModeRecordAndFrameGoToTheView)
{
    const QString path = file(QStringLiteral("form.fdf"), fdf({kStampLine, kFormLine}));
    QWidget window;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // The record is 77, 78 and 79 in turn, so a value left over from an earlier call would be
        // noticed. The window goes along in mode 1 alone, which covers both a given and a null
        // window.
        LaunchAcrobat(path, mode, 77 + mode, mode == 1 ? &window : nullptr, QString());
        const std::vector<RecordedCall> calls = takeCalls();
        // The checks below use front(), so anything but one call has to end the test here.
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(mode, calls.front().mode);
        EXPECT_EQ(77 + mode, calls.front().recordId);
        // The real module asks the frame whatever the window; the window only hears that the view opened.
        if (!realModule()) {
            EXPECT_EQ(mode == 1 ? &window : nullptr, calls.front().frame);
        }
    }
}

TEST_P(LaunchAcrobatTest, WithoutTheViewTheDesktopTakesTheFile)
{
    const QString path = file(QStringLiteral("form.fdf"), fdf({kStampLine, kFormLine}));
    // No module, or a module without the export: silently to the desktop.
    for (const char* module : {"ht_no_such_module", "ht_test_plugin"}) {
        SCOPED_TRACE(module);
        // This replaces the module in both runs, the one with the real module included.
        ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QString::fromLatin1(module));
        desktop.clear();
        for (int mode : {0, 1, 2, 3})
            LaunchAcrobat(path, mode, 0, nullptr, QStringLiteral("/forms/blank.pdf"));
        // Modes 0 and 2 print, modes 1 and 3 open. The desktop gets the FDF path itself, not the
        // PDF named in it and not the fallback.
        const std::vector<std::pair<Action, QString>> expected{{Action::Print, path},
                                                               {Action::Open, path},
                                                               {Action::Print, path},
                                                               {Action::Open, path}};
        EXPECT_EQ(expected, desktop);
    }
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_P(LaunchAcrobatTest, TheResultSaysWhetherTheFileWasHandedOver)
{
    const QString path = file(QStringLiteral("form.fdf"), fdf({kFormLine}));
    EXPECT_TRUE(LaunchAcrobat(path, 1, 0, nullptr, QString()));
    EXPECT_EQ(takeCalls().size(), 1u);

    // From here no view can be found, so the result has to come from the desktop handler.
    ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QStringLiteral("ht_no_such_module"));
    for (const bool takes : {true, false}) {
        // The handler takes the fixture's place and copies the flag, so it stays valid after the
        // round; TearDown removes it.
        ht::DesktopServices::setHandler([takes](Action, const QString&) { return takes; });
        for (const int mode : {0, 1, 2})
            EXPECT_EQ(LaunchAcrobat(path, mode, 0, nullptr, QString()), takes) << "mode " << mode;
    }
}

// The value false gives the suffix "StandIn" and true gives "RealPelmira", so a failing test tells
// which module it ran with.
INSTANTIATE_TEST_SUITE_P(Modules, LaunchAcrobatTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& module) {
                             return std::string(module.param ? "RealPelmira" : "StandIn");
                         });

}  // namespace
