#pragma once
// The one road for every message box and task dialog of the program. Calls from
// worker threads are carried to the UI thread and block the worker until the
// user answers. Tests install a handler that records the texts and scripts the
// answers, so nothing modal ever opens under test.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace ht {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptIcon { None, Information, Warning, Error, Question };

// Answers keep the numbers callers compare with.
enum PromptAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// One command of a task dialog: the answer it gives and its text ("&Title\nExplanation").
struct PromptChoice {
    int id = 0;
    QString text;
};

struct PromptRequest {
    QString text;  // the content of a task dialog
    QString caption;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    QWidget* parent = nullptr;
    // The answer that Enter gives on screen; 0 for the box's first button.
    int defaultAnswer = 0;
    // A task dialog: its main instruction above the text, and its commands in
    // place of `buttons`. Closing it without choosing a command answers IDCANCEL.
    QString mainInstruction;
    std::vector<PromptChoice> choices;
};

class PromptService {
public:
    using Handler = std::function<int(const PromptRequest&)>;

    // Shows the box and returns the answer (IDOK, IDYES, ..., or the id of the chosen command).
    static int show(const PromptRequest& request);
    static int show(const QString& text, PromptButtons buttons = PromptButtons::Ok, PromptIcon icon = PromptIcon::None,
                    QWidget* parent = nullptr, const QString& caption = QString());

    // Replaces the on-screen boxes; an empty handler restores them. The handler
    // always runs on the UI thread when an application object exists.
    static void setHandler(Handler handler);
};

}  // namespace ht
