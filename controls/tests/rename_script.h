#pragma once
// Stands in for the user at the rename dialog: each time it opens, the next
// scripted answer is typed and OK pressed, or the dialog is cancelled for an
// empty answer. Records the value each showing offered.

#include "controls/rename.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <deque>
#include <optional>

namespace ht::test {

class RenameScript {
public:
    explicit RenameScript(std::deque<std::optional<QString>> answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    QStringList offered;  // the new-value field as each showing opened

private:
    void answer()
    {
        auto* dialog = qobject_cast<CRename*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || m_answers.empty())
            return;
        offered << dialog->m_Edit->text();
        const std::optional<QString> next = m_answers.front();
        m_answers.pop_front();
        if (!next) {
            dialog->reject();
            return;
        }
        dialog->m_Edit->setText(*next);
        dialog->accept();
    }

    std::deque<std::optional<QString>> m_answers;
    QTimer m_timer;
};

}  // namespace ht::test
