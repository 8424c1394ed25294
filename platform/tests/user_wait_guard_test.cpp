// Boxes, file choosers and printing refuse while this thread holds the
// database connection, as the registered question says; a refusal is
// reported, and nothing reaches the handlers that stand in for the user.

#include "platform/desktop_services.h"
#include "platform/file_chooser.h"
#include "platform/prompt_service.h"
#include "platform/user_wait_guard.h"
#include "tests/support/scripted_files.h"
#include "tests/support/scripted_prompts.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <thread>

using namespace ht;

namespace {

thread_local bool t_held = false;
bool heldHere() { return t_held; }

class UserWaitGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_query = UserWaitGuard::setConnectionHeldQuery(&heldHere);
        m_reporter = UserWaitGuard::setReporter([this](const QString& message) { reports << message; });
        DesktopServices::setHandler([this](DesktopServices::Action action, const QString& path) {
            handed << (action == DesktopServices::Action::Print ? QStringLiteral("print ") : QStringLiteral("open "))
                    + path;
            return true;
        });
    }
    void TearDown() override
    {
        t_held = false;
        DesktopServices::setHandler(nullptr);
        UserWaitGuard::setReporter(m_reporter);
        UserWaitGuard::setConnectionHeldQuery(m_query);
    }

    test::ScriptedPrompts prompts;
    test::ScriptedFiles files;
    QStringList reports;
    QStringList handed;

private:
    UserWaitGuard::HeldQuery m_query = nullptr;
    UserWaitGuard::Reporter m_reporter;
};

TEST_F(UserWaitGuardTest, WhileTheConnectionIsHeldNothingWaitsAndEachRefusalIsReported)
{
    t_held = true;
    // A refused box answers as one never shown: its only button, or its cancelling one.
    EXPECT_EQ(IDOK, PromptService::show(QStringLiteral("Saved."), PromptButtons::Ok));
    EXPECT_EQ(IDCANCEL, PromptService::show(QStringLiteral("Delete it?"), PromptButtons::YesNo));
    EXPECT_TRUE(FileChooser::openFile(nullptr, QStringLiteral("Open a picture")).isEmpty());
    EXPECT_TRUE(FileChooser::saveFile(nullptr, QStringLiteral("Save the report")).isEmpty());
    EXPECT_FALSE(DesktopServices::print(QStringLiteral("/tmp/letter.pdf")));
    // Opening a file in the user's program waits for nobody.
    EXPECT_TRUE(DesktopServices::open(QStringLiteral("/tmp/letter.pdf")));

    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(files.asked().empty());
    EXPECT_EQ(QStringList{QStringLiteral("open /tmp/letter.pdf")}, handed);
    ASSERT_EQ(5, reports.size());
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("the box \"Saved.\""))) << reports[0].toStdString();
    EXPECT_TRUE(reports[2].contains(QStringLiteral("Open a picture"))) << reports[2].toStdString();
    EXPECT_TRUE(reports[4].contains(QStringLiteral("/tmp/letter.pdf"))) << reports[4].toStdString();
}

TEST_F(UserWaitGuardTest, AnotherThreadOrTheConnectionLetGoAllowsThemAgain)
{
    t_held = true;
    // The connection is this thread's: a worker that holds nothing asks as usual.
    std::thread worker(
        [] { EXPECT_EQ(IDYES, PromptService::show(QStringLiteral("From the worker?"), PromptButtons::YesNo)); });
    while (prompts.texts().isEmpty())
        QCoreApplication::processEvents();
    worker.join();

    t_held = false;
    prompts.answerNext(IDNO);
    EXPECT_EQ(IDNO, PromptService::show(QStringLiteral("Delete it?"), PromptButtons::YesNo));
    files.chooseNext(QStringLiteral("/tmp/picture.png"));
    EXPECT_EQ(QStringLiteral("/tmp/picture.png"), FileChooser::openFile(nullptr, QStringLiteral("Open a picture")));
    EXPECT_TRUE(DesktopServices::print(QStringLiteral("/tmp/letter.pdf")));

    EXPECT_EQ((QStringList{QStringLiteral("From the worker?"), QStringLiteral("Delete it?")}), prompts.texts());
    EXPECT_EQ(QStringList{QStringLiteral("print /tmp/letter.pdf")}, handed);
    EXPECT_TRUE(reports.isEmpty());
}

}  // namespace
