#include "platform/prompt_service.h"

#include "platform/ui_thread.h"

#include <QApplication>
#include <QMessageBox>
#include <QMutex>

namespace ht {
namespace {

QMutex g_handlerMutex;
PromptService::Handler g_handler;

QString defaultCaption() { return QStringLiteral("Habitrack"); }

int showOnScreen(const PromptRequest& r)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return r.buttons == PromptButtons::Ok ? IDOK : IDCANCEL;

    QMessageBox box(r.parent);
    box.setWindowTitle(r.caption.isEmpty() ? defaultCaption() : r.caption);
    box.setText(r.text);
    switch (r.icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    switch (r.buttons) {
    case PromptButtons::Ok: choices = {{QMessageBox::Ok, IDOK}}; break;
    case PromptButtons::OkCancel: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case PromptButtons::YesNo: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case PromptButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case PromptButtons::RetryCancel: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case PromptButtons::AbortRetryIgnore:
        choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const auto& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    for (const auto& c : choices)
        if (c.answer == r.defaultAnswer)
            box.setDefaultButton(c.button);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const auto& c : choices)
        if (c.button == pressed)
            return c.answer;
    // Closing the box counts as its cancelling answer, or its only one.
    return choices.size() == 1 ? choices.front().answer : (r.buttons == PromptButtons::YesNo ? IDNO : IDCANCEL);
}

int showHere(const PromptRequest& r)
{
    PromptService::Handler handler;
    {
        QMutexLocker lock(&g_handlerMutex);
        handler = g_handler;
    }
    return handler ? handler(r) : showOnScreen(r);
}

}  // namespace

int PromptService::show(const PromptRequest& request)
{
    // A worker waits for the UI thread to answer.
    int answer = IDCANCEL;
    runOnUiThread([&] { answer = showHere(request); });
    return answer;
}

int PromptService::show(const QString& text, PromptButtons buttons, PromptIcon icon, QWidget* parent,
                        const QString& caption)
{
    return show(PromptRequest{text, caption, buttons, icon, parent});
}

void PromptService::setHandler(Handler handler)
{
    QMutexLocker lock(&g_handlerMutex);
    g_handler = std::move(handler);
}

}  // namespace ht
