#pragma once
// What the system driver works the program with: the failures it keeps, the
// prompts and dialogs it expects, screenshots, the windows it finds, and the
// script of steps it runs from a timer.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class CGridCtrl;
class DBPERM;
class QComboBox;
class QPushButton;
class QTreeWidget;

namespace ht {
class RibbonBar;
class RibbonButton;
}  // namespace ht

class CGridCtrl;

namespace systest {

void fail(const QString& what);
bool failed();
// Writes the outcome to HT_SYSTEM_RESULT: "passed", or one failure a line.
void finish();
void screenshot(QWidget* widget, const QString& name);

// The prompt service's answers: a prompt whose text starts with an expected
// text gets its answer, once; any other prompt is a failure.
void expectPrompt(const QString& textStart, int answer);
// Whether every expected prompt came; the missing ones are failures.
bool expectedPromptsCame(const QString& step);
void installPromptHandler();
// A dialog of this class may open (the editor a step opens); others are failures.
void expectDialog(const char* className);
// Fails and closes every dialog nobody expected.
void watchDialogs();

// The newest shown window of the class, among the top-level windows or within `within`.
QWidget* visibleWidget(const char* className, QWidget* within = nullptr);
template <class T>
T* visible(const char* className, QWidget* within = nullptr)
{
    return static_cast<T*>(visibleWidget(className, within));
}

bool pick(QComboBox* box, const QString& text);
// The row of `box` whose text contains `text`, chosen as the user chooses it.
bool pickContaining(QComboBox* box, const QString& text);
ht::RibbonButton* ribbonButton(ht::RibbonBar* ribbon, const QString& text);
// Presses the ribbon button that reads `text` once the step returns, as the
// user clicks it; a failure when the ribbon has none.
void pressRibbonButton(QWidget* mainWindow, const QString& text);
// The session the program works with.
DBPERM* session();
// The first column of the first row of `select`; empty when there is none.
QString value(const QString& select);
// The push button of `window` that reads `text` (mnemonics ignored); null when none.
QPushButton* buttonNamed(QWidget* window, const QString& text);
// A grid cell worked as the user works it: its list opened and the entry
// that reads `text` taken with Enter, or `text` typed into its edit and
// Enter pressed. False, after a failure naming `what`, when the cell does
// not offer that.
bool chooseInCell(CGridCtrl* grid, int row, int column, const QString& text, const QString& what);
bool typeInCell(CGridCtrl* grid, int row, int column, const QString& text, const QString& what);

// A click of the left button at `at` on `widget`, as the user clicks there.
void clickAt(QWidget* widget, const QPointF& at);
// A row of a chooser's grid picked as the user picks it, by a click on it,
// then `open` pressed. False, after a failure naming `what` and a press of
// `cancel`, when the click leaves `open` disabled.
bool clickRowAndOpen(CGridCtrl* grid, int row, QPushButton* open, QPushButton* cancel, const QString& what);
// A key pressed and let go on `target`, typing `text` when it has one.
void pressKey(QWidget* target, int key, const QString& text = QString(),
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Closes the frame's window that holds `view`.
void closeWindowOf(QWidget* view);

// Pays what the tenant of `unit` owes by cheque `cheque` in the open Tenant
// Payments form, as the user does: the property picked, the unit's row
// ticked, the cheque typed, the form's two questions answered. Screenshots
// `shot` and `shot`_applied when a name is given. False, after a failure,
// when the form does not offer that.
bool payByCheque(QWidget* mainWindow, const QString& property, const QString& unit, const QString& cheque,
                 const QString& shot = QString());

// The main window's list pane.
QTreeWidget* listPane(QWidget* mainWindow);
// Picks the row of the list pane whose first column reads `text`, as a click on it does.
bool pickInPane(QTreeWidget* list, const QString& text);

// Steps run one after the other from a timer; a step that is not ready yet
// returns false and is asked again, until its time is up.
struct Step {
    QString name;
    std::function<bool()> run;
    int seconds = 30;
};

// Clicks the ribbon entry `text` once, then waits for the view `className`.
Step viewOpens(QWidget* mainWindow, const QString& text, const char* className);

class Script : public QObject {
public:
    // `end` runs once the steps are done, or one failed or timed out.
    Script(std::vector<Step> steps, std::function<void()> end);

private:
    void tick();

    std::vector<Step> m_steps;
    std::function<void()> m_end;
    size_t m_next = 0;
    bool m_running = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

}  // namespace systest
