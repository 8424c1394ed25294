/*
 * Runs a list of steps against the live program from a timer and gathers whatever goes wrong.
 * Script::tick asks the current step again and again until it returns true or its time is up, so
 * steps wait by returning false instead of blocking. Helpers do what a user would do, such as
 * clicks, keys and choices in lists, and report through fail. Messages and dialogs must be
 * announced beforehand with expectPrompt or expectDialog; others become failures and are answered
 * or closed so that the run can go on. The failures end up in the file that finish writes.
 */
#include "tests/system/driver_kit.h"

#include "controls/gridkit/grid_ctrl.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "modules/Transactions/payments/monthly_payments_form.h"
#include "modules/Transactions/payments/monthly_payments_grid.h"
#include "platform/host_frame.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <utility>

namespace systest {

namespace {

// Shared by all steps and never emptied here, so one failure decides the result of the whole run.
QStringList g_failures;
// Each entry is the beginning of a message and the answer to give. It is used up by the first
// message that matches.
std::vector<std::pair<QString, int>> g_expectedPrompts;
QStringList g_expectedDialogs;

}  // namespace

// Only records the failure; the calling step decides whether to go on, and later steps still run.
void fail(const QString& what) { g_failures << what; }

bool failed() { return !g_failures.isEmpty(); }

void finish()
{
    // The file holds "passed" or one failure after another. If the variable is unset the file does
    // not open and nothing is written.
    QFile result(qEnvironmentVariable("HT_SYSTEM_RESULT"));
    if (result.open(QIODevice::WriteOnly | QIODevice::Truncate))
        result.write(
            (g_failures.isEmpty() ? QStringLiteral("passed\n") : g_failures.join(QLatin1Char('\n')) + '\n').toUtf8());
}

void screenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (folder.isEmpty() || !widget || !QDir().mkpath(folder))
        return;
    // Waiting events are handled first, so that the picture shows the widget after its latest
    // changes.
    QApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void expectPrompt(const QString& textStart, int answer) { g_expectedPrompts.emplace_back(textStart, answer); }

bool expectedPromptsCame(const QString& step)
{
    // Messages that came have already been removed by the handler, so whatever is left did not
    // come. The list is then emptied so that a leftover cannot answer a message in a later step.
    if (g_expectedPrompts.empty())
        return true;
    for (const auto& [text, answer] : g_expectedPrompts)
        fail(QStringLiteral("%1: no message \"%2...\" was shown").arg(step, text));
    g_expectedPrompts.clear();
    return false;
}

void installPromptHandler()
{
    ht::PromptService::setHandler([](const ht::PromptRequest& request) {
        for (auto it = g_expectedPrompts.begin(); it != g_expectedPrompts.end(); ++it)
            if (request.text.startsWith(it->first)) {
                // The answer is copied before the erase, which makes the iterator unusable.
                const int answer = it->second;
                g_expectedPrompts.erase(it);
                return answer;
            }
        fail(QStringLiteral("a message was shown: ") + request.text);
        // An unannounced message still needs an answer or the program would stand still: its
        // default, or OK if it has none.
        return request.defaultAnswer ? request.defaultAnswer : int(ht::IDOK);
    });
}

// The class stays expected for the rest of the run; unlike a prompt, it is not used up by the
// first dialog.
void expectDialog(const char* className) { g_expectedDialogs << QString::fromLatin1(className); }

void watchDialogs()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !qobject_cast<QDialog*>(widget) || widget->property("htSystemSeen").toBool())
            continue;
        const QString className = QString::fromLatin1(widget->metaObject()->className());
        if (className == QLatin1String("CUserName") || g_expectedDialogs.contains(className))
            continue;
        // The mark keeps later ticks from reporting the same dialog again if it stays visible
        // after close().
        widget->setProperty("htSystemSeen", true);
        QStringList texts;
        for (QLabel* label : widget->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        for (QLineEdit* edit : widget->findChildren<QLineEdit*>())
            if (!edit->text().isEmpty())
                texts << edit->text();
        for (QPlainTextEdit* edit : widget->findChildren<QPlainTextEdit*>())
            if (!edit->toPlainText().isEmpty())
                texts << edit->toPlainText();
        // The texts of the labels and edits go into the failure, since the dialog is closed
        // straight away and they would be lost.
        fail(QStringLiteral("a dialog opened: %1 \"%2\": %3")
                 .arg(className, widget->windowTitle(), texts.join(QStringLiteral(" | "))));
        screenshot(widget, QStringLiteral("unexpected_dialog"));
        widget->close();
    }
}

QWidget* visibleWidget(const char* className, QWidget* within)
{
    // Without a parent the search covers the top-level windows, otherwise all widgets below the
    // parent. The class name must match exactly, so a derived class with its own meta-object is
    // not found under its base's name.
    const QWidgetList widgets = within ? within->findChildren<QWidget*>() : QApplication::topLevelWidgets();
    // Goes from the last widget to the first, so the later of two visible widgets of the same
    // class is returned.
    for (auto widget = widgets.rbegin(); widget != widgets.rend(); ++widget)
        if ((*widget)->isVisible() && qstrcmp((*widget)->metaObject()->className(), className) == 0)
            return *widget;
    return nullptr;
}

namespace {

bool pickWhere(QComboBox* box, const QString& text, bool whole)
{
    for (int row = 0; row < box->count(); ++row) {
        const QString item = box->itemText(row).trimmed();
        if (whole ? item == text : item.contains(text)) {
            box->setCurrentIndex(row);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so it
            // is emitted by hand for code that listens to it.
            emit box->activated(row);
            return true;
        }
    }
    // The failure lists what the box does have, which tells an empty box from a differently worded
    // item.
    QStringList items;
    for (int row = 0; row < box->count(); ++row)
        items << box->itemText(row);
    fail(QStringLiteral("no \"%1\" to choose in %2 (it has: %3)")
             .arg(text, box->objectName(), items.join(QStringLiteral(", "))));
    return false;
}

}  // namespace

bool pick(QComboBox* box, const QString& text) { return pickWhere(box, text, true); }

bool pickContaining(QComboBox* box, const QString& text) { return pickWhere(box, text, false); }

ht::RibbonButton* ribbonButton(ht::RibbonBar* ribbon, const QString& text)
{
    for (ht::RibbonButton* button : ribbon->findChildren<ht::RibbonButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

void pressRibbonButton(QWidget* mainWindow, const QString& text)
{
    auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
    // Queued, so that the command runs after the step has returned, even if it opens something
    // that waits for the user.
    if (ht::RibbonButton* found = ribbon ? ribbonButton(ribbon, text) : nullptr)
        QMetaObject::invokeMethod(found, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
    else
        fail(QStringLiteral("no ribbon button ") + text);
}

DBPERM* session()
{
    ht::HostFrame* frame = ht::hostFrame();
    return frame ? frame->connection() : nullptr;
}

// Gives the first column of the first row. No session and no row both give an empty string, which
// toInt() turns into 0; callers count on that to notice missing records.
QString value(const QString& select)
{
    DBPERM* db = session();
    if (!db)
        return QString();
    CResultSet result = db->MakeResultSet(select, nullptr);
    if (CRow row = result.GetNextRow())
        return row(0);
    return QString();
}

void clickAt(QWidget* widget, const QPointF& at)
{
    // A mouse event carries both positions, so the one on the screen is worked out from the
    // widget's own.
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // At the release no button is held any more, hence NoButton for the state although the left
    // button caused the event.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

bool clickRowAndOpen(CGridCtrl* grid, int row, QPushButton* open, QPushButton* cancel, const QString& what)
{
    // The cell has to be scrolled into view first, because the click goes to its place in the
    // viewport.
    grid->EnsureVisible(row, 1);
    clickAt(grid->viewport(), QPointF(grid->CellRect(row, 1).center()));
    // A disabled Open means that the click did not select the row. The window is cancelled so that
    // it does not stay in the way of later steps.
    if (!open->isEnabled()) {
        fail(QStringLiteral("Open stays disabled after a click on the row of %1").arg(what));
        cancel->click();
        return false;
    }
    open->click();
    return true;
}

void pressKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    // The event is sent straight to the target, so it arrives whether or not the widget has the
    // focus.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void closeWindowOf(QWidget* view)
{
    // Starts at the view itself and climbs to the nearest MDI window. A view outside one is left
    // as it is.
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* window = qobject_cast<QMdiSubWindow*>(w)) {
            window->close();
            return;
        }
}

namespace {

void pressReturn(QWidget* target) { pressKey(target, Qt::Key_Return); }

}  // namespace

bool chooseInCell(CGridCtrl* grid, int row, int column, const QString& text, const QString& what)
{
    // Opens the cell's editor as the Return key would; GetEditWnd then tells whether it is a list.
    grid->EditCell(row, column, gridkit::VK_RETURN);
    auto* list = qobject_cast<QComboBox*>(grid->GetEditWnd());
    if (!list) {
        fail(QStringLiteral("the %1 cell of row %2 opens no list").arg(what).arg(row));
        return false;
    }
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).trimmed() == text) {
            list->setCurrentIndex(i);
            // Return completes the choice as it does for a user. An editable list takes its keys
            // in the line edit inside it, so the key goes there if there is one.
            pressReturn(list->lineEdit() ? static_cast<QWidget*>(list->lineEdit()) : list);
            return true;
        }
    }
    fail(QStringLiteral("the %1 list has no %2").arg(what, text));
    return false;
}

bool typeInCell(CGridCtrl* grid, int row, int column, const QString& text, const QString& what)
{
    grid->EditCell(row, column, gridkit::VK_RETURN);
    auto* edit = qobject_cast<QLineEdit*>(grid->GetEditWnd());
    if (!edit) {
        fail(QStringLiteral("the %1 cell of row %2 opens no edit").arg(what).arg(row));
        return false;
    }
    // The old text is selected so that the insert replaces it; insert() works like typing, at the
    // cursor or over the selection.
    edit->selectAll();
    edit->insert(text);
    pressReturn(edit);
    return true;
}

QPushButton* buttonNamed(QWidget* window, const QString& text)
{
    if (!window)
        return nullptr;
    // The ampersand that marks a shortcut is removed from a copy of the text, so "&Save" is found
    // as "Save" and the button keeps its label.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

bool payByCheque(QWidget* mainWindow, const QString& property, const QString& unit, const QString& cheque,
                 const QString& shot)
{
    auto* form = visible<CRentPaid>("CRentPaid", mainWindow);
    if (!form || !pick(form->propertyBox, property))
        return false;
    CPayGridCtrl* grid = form->grid;
    int row = -1;
    // Row 0 is the heading. Only the end of the cell is compared, so "Maple Court 101" matches
    // "101"; if several rows match, the last one is taken.
    for (int r = 1; r < grid->GetRowCount(); ++r)
        if (grid->GetItemText(r, CPayGridCtrl::kUnit).endsWith(unit))
            row = r;
    if (row < 0) {
        fail(QStringLiteral("Tenant Payments does not list unit ") + unit);
        return false;
    }
    grid->SetCheck(row, CPayGridCtrl::kCheck, true);
    if (!typeInCell(grid, row, CPayGridCtrl::kCheque, cheque, QStringLiteral("payment's cheque")))
        return false;
    if (!shot.isEmpty())
        screenshot(mainWindow, shot);
    // Both answers must be registered before Apply is clicked, since the messages come up during
    // the click. The deposit slip is declined.
    expectPrompt(QStringLiteral("Are you sure you would like to process 1 selected monthly payments?"), ht::IDYES);
    expectPrompt(QStringLiteral("Would you like to print a deposit slip now?"), ht::IDNO);
    form->applyButton->click();
    expectedPromptsCame(QStringLiteral("Tenant Payments"));
    if (!shot.isEmpty())
        screenshot(mainWindow, shot + QStringLiteral("_applied"));
    return true;
}

QTreeWidget* listPane(QWidget* mainWindow) { return mainWindow->findChild<QTreeWidget*>(QStringLiteral("1205")); }

bool pickInPane(QTreeWidget* list, const QString& text)
{
    // The null check is in the loop's condition, so a missing pane ends in the same failure as a
    // missing row.
    for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item->text(0) == text) {
            list->clearSelection();
            list->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    fail(QStringLiteral("the list pane has no row ") + text);
    return false;
}

Step viewOpens(QWidget* mainWindow, const QString& text, const char* className)
{
    // The flag is made once for each call and kept by the lambda, so the command is sent a single
    // time while the step waits for the window.
    auto asked = std::make_shared<bool>(false);
    return {text + QStringLiteral(" opens from the ribbon"), [=] {
                if (!*asked) {
                    *asked = true;
                    auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                    if (ht::RibbonButton* button = ribbon ? ribbonButton(ribbon, text) : nullptr)
                        QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                    else
                        fail(QStringLiteral("no ribbon button ") + text);
                }
                return visibleWidget(className, mainWindow) != nullptr;
            }};
}

Script::Script(std::vector<Step> steps, std::function<void()> end) : m_steps(std::move(steps)), m_end(std::move(end))
{
    connect(&m_timer, &QTimer::timeout, this, &Script::tick);
    // The timer fires ten times a second, and m_clock measures the time given to the first step
    // from here.
    m_timer.start(100);
    m_clock.start();
}

void Script::tick()
{
    // Dialogs are looked for before the step runs, so one left open by the previous step is
    // reported and told to close first.
    watchDialogs();
    // m_running keeps a step from being started again while its own run() has not returned.
    if (m_next >= m_steps.size() || m_running)
        return;
    m_running = true;
    const Step& step = m_steps[m_next];
    if (step.run()) {
        ++m_next;
        m_clock.restart();
    } else if (m_clock.elapsed() > step.seconds * 1000) {
        fail(QStringLiteral("timed out: ") + step.name);
        // After a time-out the remaining steps are skipped, as they build on the state this one
        // should have reached.
        m_next = m_steps.size();
    }
    m_running = false;
    // Reached after the last success and after a time-out alike. The timer is stopped first, so
    // the end function is called once.
    if (m_next >= m_steps.size()) {
        m_timer.stop();
        m_end();
    }
}

}  // namespace systest
