#pragma once
// Stands in for the user at every message box while alive: records each
// prompt and answers from a script (by default IDOK / the first button, or a
// task dialog's default command).

#include "platform/prompt_service.h"

#include <QMutex>
#include <deque>
#include <functional>
#include <vector>

namespace ht::test {

class ScriptedPrompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts();
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // The next prompt gets this answer; unscripted prompts get their default.
    void answerNext(int answer);
    std::vector<PromptRequest> shown() const;
    QStringList texts() const;
    void clear();
    // Called at each prompt before it is answered, on the thread that answers
    // it: a test reads there the state the program shows the prompt in.
    void lookAtEach(std::function<void(const PromptRequest&)> look);

private:
    int answer(const PromptRequest& request);
    mutable QMutex m_mutex;
    std::deque<int> m_answers;
    std::vector<PromptRequest> m_shown;
    std::function<void(const PromptRequest&)> m_look;
};

}  // namespace ht::test
