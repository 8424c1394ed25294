/*
 * Installs a PromptService handler for the object's lifetime and passes each prompt through a
 * fixed path: the look callback, the log, then a scripted answer or a default. Answers are used
 * first in, first out, and one mutex guards the queue, the log and the callback.
 */
#include "tests/support/scripted_prompts.h"

namespace ht::test {

ScriptedPrompts::ScriptedPrompts()
{
    PromptService::setHandler([this](const PromptRequest& r) { return answer(r); });
}

ScriptedPrompts::~ScriptedPrompts() { PromptService::setHandler({}); }

void ScriptedPrompts::answerNext(int answer)
{
    QMutexLocker lock(&m_mutex);
    m_answers.push_back(answer);
}

std::vector<PromptRequest> ScriptedPrompts::shown() const
{
    QMutexLocker lock(&m_mutex);
    return m_shown;
}

QStringList ScriptedPrompts::texts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const auto& r : m_shown)
        out << r.text;
    return out;
}

void ScriptedPrompts::clear()
{
    QMutexLocker lock(&m_mutex);
    m_shown.clear();
    m_answers.clear();
}

void ScriptedPrompts::lookAtEach(std::function<void(const PromptRequest&)> look)
{
    QMutexLocker lock(&m_mutex);
    m_look = std::move(look);
}

int ScriptedPrompts::answer(const PromptRequest& request)
{
    // The callback is copied out and run unlocked, because the mutex is not recursive: a callback
    // that calls shown() or answerNext() would otherwise deadlock. It runs before the prompt is
    // logged, and an answer it queues can serve this very prompt.
    std::function<void(const PromptRequest&)> look;
    {
        QMutexLocker lock(&m_mutex);
        look = m_look;
    }
    if (look)
        look(request);
    QMutexLocker lock(&m_mutex);
    m_shown.push_back(request);
    if (!m_answers.empty()) {
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    // A task dialog answers with its default command, or its first.
    if (!request.choices.empty()) {
        for (const PromptChoice& c : request.choices)
            if (c.id == request.defaultAnswer)
                return c.id;
        return request.choices.front().id;
    }
    switch (request.buttons) {
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel: return IDYES;
    case PromptButtons::RetryCancel: return IDRETRY;
    case PromptButtons::AbortRetryIgnore: return IDABORT;
    default: return IDOK;
    }
}

}  // namespace ht::test
