/*
 * These tests exercise PromptService::show, which puts a question to the user and returns the id
 * of the answer. With a ScriptedPrompts object or a handler in place the answer comes from code;
 * otherwise a real QMessageBox opens and blocks the caller. For that case a zero-delay timer is
 * queued before show and operates the box from inside its own event loop. A call from a worker
 * thread is answered on the UI thread, which therefore has to keep processing events.
 */
#include "platform/prompt_service.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QLabel>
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
    // A scripted answer serves one prompt only, so the second call falls back to the first button.
    // The texts are recorded in call order either way.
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
    // This handler takes the place of the scripted one: the result must be IDRETRY, not the
    // IDCANCEL queued above.
    PromptService::setHandler([&](const PromptRequest&) {
        answeringThread = QThread::currentThread();
        return IDRETRY;
    });
    int answer = 0;  // read after join()
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The answer is stored before the flag is set, and the main thread reads it only after
        // join, so a plain int is enough.
        answer = PromptService::show("From the worker", PromptButtons::RetryCancel);
        done = true;
    });
    // The worker waits until the UI thread processes its request.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining before the loop has seen the flag would deadlock: the worker waits for this thread
    // to answer, and this thread would wait for the worker.
    worker.join();
    EXPECT_EQ(answer, IDRETRY);
    EXPECT_EQ(answeringThread, QCoreApplication::instance()->thread());
}

// On screen, Enter gives the answer the caller marked as default.
TEST(PromptService, OnScreenBoxHonoursTheDefaultAnswer)
{
    // With Yes/No and IDNO the default is the second button, so a box that simply preselected its
    // first one would fail.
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
        // The timer has to be queued before show, which does not return until the box is closed.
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

// Texts carry data: markup in them is shown as it stands, in boxes and task dialogs alike.
TEST(PromptService, TextsAreShownAsPlainText)
{
    const QString markup = QStringLiteral("Tenant <b>Smith</b><img src=\"file:///etc/hosts\">");
    PromptRequest box;
    box.text = markup;
    PromptRequest task;
    task.mainInstruction = markup;
    task.text = QStringLiteral("<a href=\"file:///etc\">the note</a>");
    task.choices = {{146, "&Open"}};
    // The first request has no choices and opens an ordinary box; the second has one and becomes a
    // task dialog with a separate main instruction.
    for (const PromptRequest& request : {box, task}) {
        // The lambda fills this list by reference, which works because it runs while show is still
        // blocking in the same loop pass.
        QStringList shown;
        QTimer::singleShot(0, [&shown] {
            auto* on = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(on, nullptr);
            EXPECT_EQ(on->textFormat(), Qt::PlainText);
            for (const QLabel* label : on->findChildren<QLabel*>()) {
                // Labels without text, such as one that carries only an icon, have no text format
                // worth checking.
                if (label->text().isEmpty())
                    continue;
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
                shown << label->text();
            }
            on->close();
        });
        PromptService::show(request);
        // QLabel::text returns its source string, so this proves the markup was neither stripped
        // nor escaped, while the format check above proves it is not rendered.
        EXPECT_TRUE(shown.contains(request.choices.empty() ? request.text : request.mainInstruction));
        if (!request.choices.empty()) {
            EXPECT_TRUE(shown.contains(request.text));
        }
    }
}

// A task dialog answers with the id of the chosen command; unscripted, with its default command.
TEST(PromptService, TaskDialogAnswersWithTheChosenCommand)
{
    PromptRequest request;
    request.mainInstruction = "Record Does not Exist";
    request.text = "Create it?";
    request.choices = {{146, "&Quick Add\nNow"}, {541, "&Add and Set Up\nLater"}, {542, "&Cancel"}};
    request.defaultAnswer = 145;  // no command has it: the first is the default
    {
        // The scripted part stays in its own block, since the part after it needs a real box on
        // screen.
        test::ScriptedPrompts prompts;
        prompts.answerNext(542);
        EXPECT_EQ(PromptService::show(request), 542);
        EXPECT_EQ(PromptService::show(request), 146);
        // This default stays set for both on-screen calls below.
        request.defaultAnswer = 541;
        EXPECT_EQ(PromptService::show(request), 541);
        ASSERT_EQ(prompts.shown().size(), 3u);
        EXPECT_EQ(prompts.shown()[0].mainInstruction, "Record Does not Exist");
        EXPECT_EQ(prompts.shown()[0].choices.size(), 3u);
    }
    // On screen: the main instruction, the content, one command link per choice; Enter gives the default.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Record Does not Exist");
        EXPECT_EQ(box->informativeText(), "Create it?");
        EXPECT_EQ(box->findChildren<QCommandLinkButton*>().size(), 3);
        ASSERT_NE(box->defaultButton(), nullptr);
        // Only the part of the choice before the line break becomes the button's text.
        EXPECT_EQ(box->defaultButton()->text(), "&Add and Set Up");
        box->defaultButton()->click();
    });
    EXPECT_EQ(PromptService::show(request), 541);
    // Closed without a command: IDCANCEL.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // Closing returns neither the default 541 nor 542, the request's own Cancel command, so
    // callers must handle IDCANCEL as well.
    EXPECT_EQ(PromptService::show(request), IDCANCEL);
}
