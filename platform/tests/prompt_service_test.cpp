#include "platform/prompt_service.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace ht;

TEST(PromptService, ScriptedAnswersAndRecordedTexts)
{
    test::ScriptedPrompts prompts;
    prompts.answerNext(IDNO);
    EXPECT_EQ(PromptService::show("Delete it?", PromptButtons::YesNo), IDNO);
    EXPECT_EQ(PromptService::show("Again?", PromptButtons::YesNo), IDYES);  // unscripted: first button
    EXPECT_EQ(prompts.texts(), QStringList({"Delete it?", "Again?"}));
}

TEST(PromptService, WorkerCallRunsOnTheUiThreadAndBlocksTheWorker)
{
    test::ScriptedPrompts prompts;
    prompts.answerNext(IDCANCEL);
    QThread* answeringThread = nullptr;
    PromptService::setHandler([&](const PromptRequest&) {
        answeringThread = QThread::currentThread();
        return IDRETRY;
    });
    int answer = 0;  // read after join()
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = PromptService::show("From the worker", PromptButtons::RetryCancel);
        done = true;
    });
    // The worker waits until the UI thread processes its request.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, IDRETRY);
    EXPECT_EQ(answeringThread, QCoreApplication::instance()->thread());
}

// On screen, Enter gives the answer the caller marked as default.
TEST(PromptService, OnScreenBoxHonoursTheDefaultAnswer)
{
    struct Case {
        PromptButtons buttons;
        int defaultAnswer;
        int expected;
    } cases[] = {
        {PromptButtons::YesNo, IDNO, IDNO},
        {PromptButtons::YesNo, IDYES, IDYES},
        {PromptButtons::OkCancel, IDCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->defaultButton(), nullptr);
            box->defaultButton()->click();
        });
        PromptRequest request;
        request.text = "Go on?";
        request.buttons = c.buttons;
        request.defaultAnswer = c.defaultAnswer;
        EXPECT_EQ(PromptService::show(request), c.expected);
    }
}
