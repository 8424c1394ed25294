#include "platform/prompt_service.h"

#include "platform/ui_thread.h"
#include "platform/user_wait_guard.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>

namespace ht {
namespace {

QMutex g_handlerMutex;
PromptService::Handler g_handler;

QString defaultCaption() { return QStringLiteral("Habitrack"); }

void setIcon(QMessageBox& box, PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
}

// Texts of boxes carry data (names, descriptions, addresses): shown as they
// stand, never read as markup that could load a file or a link. The box has no
// setter for its informative text's format, so each of its labels gets it.
void showAsPlainText(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

// A task dialog: the main instruction as the box's text, the content below it,
// one command-link button per choice.
int showTaskDialog(QMessageBox& box, const PromptRequest& r)
{
    box.setText(r.mainInstruction);
    box.setInformativeText(r.text);
    showAsPlainText(box);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const PromptChoice& c : r.choices) {
        const qsizetype lineEnd = c.text.indexOf(QLatin1Char('\n'));
        auto* button = new QCommandLinkButton(c.text.left(lineEnd), lineEnd < 0 ? QString() : c.text.mid(lineEnd + 1));
        box.addButton(button, QMessageBox::ActionRole);
        buttons.emplace_back(button, c.id);
        if (c.id == r.defaultAnswer || buttons.size() == 1)
            box.setDefaultButton(static_cast<QPushButton*>(button));
    }
    // Escape and the close box stay allowed: they press a hidden cancelling button.
    QPushButton* escape = box.addButton(QMessageBox::Cancel);
    escape->hide();
    box.setEscapeButton(escape);
    box.exec();
    for (const auto& [button, id] : buttons)
        if (box.clickedButton() == button)
            return id;
    return IDCANCEL;
}

// What a box answers that is never shown.
int unshownAnswer(const PromptRequest& r)
{
    return r.buttons == PromptButtons::Ok && r.choices.empty() ? IDOK : IDCANCEL;
}

int showOnScreen(const PromptRequest& r)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return unshownAnswer(r);

    QMessageBox box(r.parent);
    box.setWindowTitle(r.caption.isEmpty() ? defaultCaption() : r.caption);
    setIcon(box, r.icon);
    if (!r.choices.empty())
        return showTaskDialog(box, r);
    box.setText(r.text);
    showAsPlainText(box);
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
    if (!UserWaitGuard::mayWait(QStringLiteral("the box \"") + request.mainInstruction + request.text
                                + QStringLiteral("\"")))
        return unshownAnswer(request);
    // A worker waits for the UI thread to answer.
    int answer = IDCANCEL;
    runOnUiThread([&] { answer = showHere(request); });
    return answer;
}

int PromptService::show(const QString& text, PromptButtons buttons, PromptIcon icon, QWidget* parent,
                        const QString& caption)
{
    PromptRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    request.parent = parent;
    return show(request);
}

void PromptService::setHandler(Handler handler)
{
    QMutexLocker lock(&g_handlerMutex);
    g_handler = std::move(handler);
}

}  // namespace ht
