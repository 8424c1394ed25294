// The system test inside the real program (loaded through HT_TEST_DRIVER,
// shell/test_driver.h): it logs in through the login dialog, checks that
// every module of the program folder is loaded and that each ribbon tab has
// its buttons, makes a property in the property editor, gives it a unit in
// the unit editor, reopens the property, and ends the program through its
// main window. Any message box or other dialog that opens on the way is a
// failure (its text is kept). The outcome goes to HT_SYSTEM_RESULT: "passed",
// or one failure a line.
//
// Environment: HT_SYSTEM_USER, HT_SYSTEM_PASSWORD (the login),
// HT_SYSTEM_MODULES (the module files of the program folder, "," between),
// HT_SYSTEM_RESULT (the outcome file), HT_SCREENSHOTS (where screenshots go,
// when set).
//
// Windows of the program are known by class name; their controls are reached
// through the members and inline accessors their headers declare.

#include "controls/notes/note_tab_ctrl.h"
#include "core/people/notes_info.h"
#include "modules/Castova/apt1.h"
#include "modules/Castova/apt2.h"
#include "modules/Castova/apt_sheet.h"
#include "modules/Castova/building_sheet.h"
#include "modules/Castova/new_building1.h"
#include "modules/Castova/new_building2.h"
#include "modules/Mirolda/existing_tenant.h"
#include "modules/Mirolda/tenant_sheet.h"
#include "platform/app_folders.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "shell/user_name.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Each ribbon tab and some of the buttons its modules give it.
const struct {
    const char* tab;
    std::vector<const char*> buttons;
} kRibbon[] = {
    {"Home", {"Vacancy List"}},
    {"Property Management",
     {"Property Setup", "Properties", "Units", "Unit Features", "Charges", "Security Deposits",
      "Add/View/Edit Tenants"}},
    {"Setup", {"Options"}},
    {"Help", {"About", "Online Help"}},
};

const QString kProperty = QStringLiteral("Maple Court");
const QString kStreet = QStringLiteral("12 Maple St");
const QString kUnit = QStringLiteral("101");
const QString kNote = QStringLiteral("Keys at the desk");

QStringList g_failures;
QStringList g_prompts;

void fail(const QString& what) { g_failures << what; }

void finish()
{
    QFile result(qEnvironmentVariable("HT_SYSTEM_RESULT"));
    if (result.open(QIODevice::WriteOnly | QIODevice::Truncate))
        result.write((g_failures.isEmpty() ? QStringLiteral("passed\n") : g_failures.join(QLatin1Char('\n')) + '\n')
                         .toUtf8());
}

void screenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (folder.isEmpty() || !widget || !QDir().mkpath(folder))
        return;
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The newest shown window of the class: a window the frame hosted before may
// still count as shown behind the newer one.
template <class T>
T* visibleWidget(const char* className, QWidget* within = nullptr)
{
    const QWidgetList widgets = within ? within->findChildren<QWidget*>() : QApplication::topLevelWidgets();
    for (auto widget = widgets.rbegin(); widget != widgets.rend(); ++widget)
        if ((*widget)->isVisible() && qstrcmp((*widget)->metaObject()->className(), className) == 0)
            return static_cast<T*>(*widget);
    return nullptr;
}

// A dialog nobody asked for (a problem report, a message box of Qt's own) is a failure, once.
void watchDialogs()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !qobject_cast<QDialog*>(widget) || widget->property("htSystemSeen").toBool())
            continue;
        if (qstrcmp(widget->metaObject()->className(), "CUserName") == 0)
            continue;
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
        fail(QStringLiteral("a dialog opened: %1 \"%2\": %3")
                 .arg(QString::fromLatin1(widget->metaObject()->className()), widget->windowTitle(),
                      texts.join(QStringLiteral(" | "))));
        screenshot(widget, QStringLiteral("unexpected_dialog"));
        widget->close();
    }
}

// Steps run one after the other from a timer; a step that is not ready yet
// returns false and is asked again, until its time is up.
struct Step {
    QString name;
    std::function<bool()> run;
    int seconds = 30;
};

class Script : public QObject {
public:
    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &Script::tick);
        m_timer.start(100);
        m_clock.start();
    }

private:
    void tick()
    {
        watchDialogs();
        if (m_next >= m_steps.size() || m_running)
            return;
        m_running = true;
        const Step& step = m_steps[m_next];
        if (step.run()) {
            ++m_next;
            m_clock.restart();
        } else if (m_clock.elapsed() > step.seconds * 1000) {
            fail(QStringLiteral("timed out: ") + step.name);
            m_next = m_steps.size();
        }
        m_running = false;
        if (m_next >= m_steps.size())
            end();
    }
    void end()
    {
        m_timer.stop();
        if (!g_prompts.isEmpty())
            fail(QStringLiteral("messages were shown: ") + g_prompts.join(QStringLiteral(" | ")));
        finish();
        // Through the main window, as the user leaves.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qstrcmp(widget->metaObject()->className(), "CMainFrame") == 0)
                QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_running = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

bool pick(QComboBox* box, const QString& text)
{
    for (int row = 0; row < box->count(); ++row)
        if (box->itemText(row).trimmed() == text) {
            box->setCurrentIndex(row);
            emit box->activated(row);
            return true;
        }
    fail(QStringLiteral("no \"%1\" to choose in %2").arg(text, box->objectName()));
    return false;
}

QStringList buttonTexts(ht::RibbonCategory* category)
{
    QStringList texts;
    std::function<void(ht::RibbonButton*)> add = [&](ht::RibbonButton* button) {
        texts << button->text();
        for (ht::RibbonButton* item : button->subItems())
            add(item);
    };
    for (int p = 0; p < category->panelCount(); ++p)
        for (int e = 0; e < category->panel(p)->count(); ++e)
            add(category->panel(p)->element(e));
    return texts;
}

ht::RibbonButton* ribbonButton(ht::RibbonBar* ribbon, const QString& text)
{
    for (ht::RibbonButton* button : ribbon->findChildren<ht::RibbonButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

void checkRibbon(QWidget* mainWindow, ht::RibbonBar* ribbon)
{
    for (const auto& row : kRibbon) {
        const QString tab = QString::fromLatin1(row.tab);
        const int index = ribbon->findCategory(tab);
        if (index < 0) {
            fail(QStringLiteral("no ribbon tab ") + tab);
            continue;
        }
        ribbon->setActiveCategory(index);
        QApplication::processEvents();
        screenshot(mainWindow, QStringLiteral("ribbon_") + tab.toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
        const QStringList texts = buttonTexts(ribbon->category(index));
        for (const char* button : row.buttons)
            if (!texts.contains(QString::fromLatin1(button)))
                fail(QStringLiteral("the ribbon tab %1 has no \"%2\" (it has: %3)")
                         .arg(tab, QString::fromLatin1(button), texts.join(QStringLiteral(", "))));
    }
}

void checkModulesLoaded()
{
    const QStringList modules = qEnvironmentVariable("HT_SYSTEM_MODULES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (modules.isEmpty())
        fail(QStringLiteral("HT_SYSTEM_MODULES names no module"));
    for (const QString& file : modules) {
        const QByteArray path = QFile::encodeName(QDir(ht::programFolder()).filePath(file));
        void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            fail(QStringLiteral("the module %1 is not loaded").arg(file));
        else
            dlclose(handle);
    }
}

void addNote(CNoteTabCtrl* notes, const QString& text)
{
    std::vector<NOTESINFO> list;
    notes->GetData(list, 0);
    NOTESINFO note;
    note.Description = text;
    note.data = text.toUtf8();
    note.dataLength = int(note.data.size());
    note.changed = 1;
    list.push_back(note);
    notes->CopyData(list, 0);
}

std::vector<Step> steps(QWidget* mainWindow)
{
    auto ribbon = [mainWindow] { return mainWindow->findChild<ht::RibbonBar*>(); };
    // Picks the ribbon button once, then waits for the window of `className`
    // to show and for the tick after, by which its initialisation has run.
    auto opens = [mainWindow, ribbon](const QString& button, const char* className) {
        auto asked = std::make_shared<bool>(false);
        auto shown = std::make_shared<int>(0);
        return Step{QStringLiteral("the window of ") + button + QStringLiteral(" opens"),
                    [=] {
                        if (!*asked) {
                            *asked = true;
                            if (ht::RibbonButton* found = ribbon() ? ribbonButton(ribbon(), button) : nullptr)
                                found->triggerCommand();
                            else
                                fail(QStringLiteral("no ribbon button ") + button);
                        }
                        *shown = visibleWidget<QWidget>(className, mainWindow) ? *shown + 1 : 0;
                        return *shown > 1;
                    }};
    };
    return {
        {QStringLiteral("the start-up ends"),
         [mainWindow, ribbon] {
             if (QApplication::activeModalWidget() || !mainWindow->isVisible() || !ribbon())
                 return false;
             screenshot(mainWindow, QStringLiteral("main_window_first_start"));
             checkModulesLoaded();
             checkRibbon(mainWindow, ribbon());
             return true;
         },
         120},
        opens(QStringLiteral("Properties"), "CBuildingSheet"),
        {QStringLiteral("a new property is saved"),
         [mainWindow] {
             auto* sheet = visibleWidget<CBuildingSheet>("CBuildingSheet", mainWindow);
             if (!pick(sheet->page1->propertyList, QStringLiteral("<Add New...>")))
                 return true;
             sheet->page1->nameEdit->setText(kProperty);
             sheet->nextButton()->click();
             if (sheet->tabs()->currentIndex() != 1)
                 fail(QStringLiteral("Next did not lead to the property's information"));
             sheet->page2->streetEdit->setText(kStreet);
             sheet->page2->cityEdit->setText(QStringLiteral("Ottawa"));
             addNote(sheet->page2->notes, kNote);
             const qsizetype told = g_prompts.size();
             sheet->finishButton()->click();
             QApplication::processEvents();
             screenshot(mainWindow, QStringLiteral("property_editor_after_first_save"));
             if (g_prompts.size() != told || sheet->page1->propertyList->currentText().trimmed() != kProperty)
                 fail(QStringLiteral("the property was not saved"));
             return true;
         }},
        opens(QStringLiteral("Units"), "CAptSheet"),
        {QStringLiteral("a unit of the property is saved"),
         [mainWindow] {
             auto* sheet = visibleWidget<CAptSheet>("CAptSheet", mainWindow);
             if (!pick(sheet->page1->propertyBox, kProperty) || !pick(sheet->page1->unitBox, QStringLiteral("<Add New...>")))
                 return true;
             sheet->page1->nameEdit->setText(kUnit);
             sheet->nextButton()->click();
             if (sheet->tabs()->currentIndex() != 1)
                 fail(QStringLiteral("Next did not lead to the unit's information"));
             sheet->finishButton()->click();
             QApplication::processEvents();
             screenshot(mainWindow, QStringLiteral("unit_editor_after_save"));
             pick(sheet->page1->propertyBox, kProperty);
             if (sheet->page1->unitBox->findText(kUnit) < 0)
                 fail(QStringLiteral("the new unit is not listed for its property"));
             return true;
         }},
        opens(QStringLiteral("Properties"), "CBuildingSheet"),
        {QStringLiteral("the property reopens"),
         [mainWindow] {
             auto* sheet = visibleWidget<CBuildingSheet>("CBuildingSheet", mainWindow);
             if (!pick(sheet->page1->propertyList, kProperty))
                 return true;
             sheet->nextButton()->click();
             if (sheet->page2->streetEdit->text() != kStreet)
                 fail(QStringLiteral("the reopened property's street is \"%1\"").arg(sheet->page2->streetEdit->text()));
             std::vector<NOTESINFO> notes;
             sheet->page2->notes->GetData(notes, 0);
             if (notes.size() != 1 || notes.front().Description != kNote)
                 fail(QStringLiteral("the reopened property has %1 notes, not its one").arg(notes.size()));
             QApplication::processEvents();
             screenshot(mainWindow, QStringLiteral("property_editor_reopened"));
             return true;
         }},
        opens(QStringLiteral("Add/View/Edit Tenants"), "CTenantSheet"),
        {QStringLiteral("the tenant file offers the property, and no tenant of its empty unit"),
         [mainWindow] {
             auto* sheet = visibleWidget<CTenantSheet>("CTenantSheet", mainWindow);
             CExistingTenant* page = sheet->existingTenant;
             if (!pick(page->propertyBox, kProperty))
                 return true;
             QApplication::processEvents();
             // The current tenants' file lists occupied units only: the new unit has nobody yet.
             if (page->unitBox->findText(kUnit) >= 0)
                 fail(QStringLiteral("the tenant file lists the empty unit as occupied"));
             if (!page->noUnitsText->isVisible())
                 fail(QStringLiteral("the tenant file does not say that the property has no occupied units"));
             screenshot(mainWindow, QStringLiteral("tenant_file_unit_selection"));
             return true;
         }},
    };
}

}  // namespace

extern "C" Q_DECL_EXPORT void HtTestDriverStart()
{
    // Every box is a failure: a new installation's first start asks nothing.
    ht::PromptService::setHandler([](const ht::PromptRequest& request) {
        g_prompts << request.text;
        return request.defaultAnswer ? request.defaultAnswer : int(ht::IDOK);
    });
    // From the login on, a dialog nobody asked for is caught as it opens.
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, watch, &watchDialogs);
    watch->start(100);
    // The login, as the user fills it in.
    auto* login = new QTimer(qApp);
    QObject::connect(login, &QTimer::timeout, login, [login] {
        watchDialogs();
        auto* dialog = visibleWidget<CUserName>("CUserName");
        if (!dialog || !dialog->connectButton()->isEnabled())
            return;
        login->stop();
        dialog->kindButton(CUserName::ThisComputer)->click();
        dialog->userEdit()->setText(qEnvironmentVariable("HT_SYSTEM_USER"));
        dialog->passwordEdit()->setText(qEnvironmentVariable("HT_SYSTEM_PASSWORD"));
        screenshot(dialog, QStringLiteral("login"));
        dialog->connectButton()->click();
    });
    login->start(100);
}

extern "C" Q_DECL_EXPORT void HtTestDriverReady(QWidget* mainWindow)
{
    new Script(steps(mainWindow));
}
