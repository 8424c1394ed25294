/*
 * Plays a month at a property management office through the program's own windows, from the first
 * start to the exit, then checks after a restart that the work was kept. Helpers in this file set
 * up a property, its units, a tenant, a charge and two cheques, and monthSteps joins them with the
 * scripts of the other areas into one list whose order matters. Small queries read the same
 * figures from the database, and most checks compare a screen with them. leaveProgram answers for
 * the unsaved edit left by the last step, and restartSteps looks for that edit in the next run.
 */
#include "tests/system/month_steps.h"
#include "tests/system/accounting_steps.h"
#include "tests/system/open_item_steps.h"
#include "tests/system/deposit_steps.h"
#include "tests/system/gst_jobs_steps.h"

#include "tests/system/chart_steps.h"
#include "tests/system/reconcile_steps.h"
#include "tests/system/company_steps.h"
#include "tests/system/cam_steps.h"
#include "tests/system/update_modules_steps.h"
#include "tests/system/legal_form_steps.h"
#include "tests/system/legal_form_edit_steps.h"
#include "tests/system/invoice_steps.h"
#include "tests/system/approval_steps.h"
#include "tests/system/purchase_order_steps.h"
#include "tests/system/vendor_payment_steps.h"
#include "tests/system/payment_reopen_steps.h"
#include "tests/system/sales_steps.h"
#include "tests/system/owner_steps.h"
#include "tests/system/vendor_steps.h"
#include "tests/system/print_cheques_steps.h"
#include "tests/system/cheque_steps.h"
#include "tests/system/unreconcile_steps.h"
#include "tests/system/unpaid_steps.h"
#include "tests/system/report_view_steps.h"
#include "tests/system/report_steps.h"
#include "tests/system/notes_steps.h"
#include "tests/system/mail_merge_steps.h"
#include "tests/system/attachment_steps.h"
#include "tests/system/payroll_entry_steps.h"
#include "tests/system/appliance_steps.h"
#include "tests/system/payroll_steps.h"
#include "tests/system/payroll_employee_steps.h"
#include "tests/system/banking_defaults_steps.h"
#include "tests/system/banking_steps.h"
#include "tests/system/permission_steps.h"
#include "tests/system/rights_nsf_steps.h"
#include "tests/system/message_steps.h"
#include "tests/system/cheque_receipt_pdf_steps.h"

#include "controls/foo_button.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/ledger/tenant_history.h"
#include "controls/parsed_edit.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/people/person_edit.h"
#include "controls/people/tenant_people.h"
#include "controls/transaction_button.h"
#include "controls/wnd_hyperlink.h"
#include "core/people/notes_info.h"
#include "core/records/sql_values.h"
#include "modules/Castova/apt1.h"
#include "modules/Castova/apt2.h"
#include "modules/Castova/apt_sheet.h"
#include "modules/Castova/building_sheet.h"
#include "modules/Castova/building_steps.h"
#include "modules/Castova/new_building1.h"
#include "modules/Castova/new_building2.h"
#include "modules/Mirolda/tenant_file/existing_tenant.h"
#include "modules/Mirolda/increases/increase_list_view.h"
#include "modules/Mirolda/moves/move_in_wizard.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Transactions/charge_run/monthly_charge_dlg.h"
#include "modules/Transactions/payments/monthly_payments_form.h"
#include "modules/Transactions/payments/monthly_payments_grid.h"
#include "modules/Transactions/views/transaction_window.h"
#include "modules/accounting/periods/accounting_period_dlg.h"
#include "modules/accounting/setup/choose_company.h"
#include "modules/accounting/setup/rename_fields.h"
#include "modules/accounting/setup/rename_tab1.h"
#include "platform/app_folders.h"
#include "platform/prompt_service.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <dlfcn.h>

#include <memory>

namespace systest {

namespace {

// Each ribbon tab and some of the buttons its modules give it.
const struct {
    const char* tab;
    // These names are a minimum: a tab may hold more buttons than are listed here.
    std::vector<const char*> buttons;
} kRibbon[] = {
    {"Home", {"Vacancy List"}},
    {"Property Management",
     {"Property Setup", "Properties", "Units", "Unit Features", "Charges", "Security Deposits",
      "Add/View/Edit Tenants", "Send Increase Notices"}},
    {"Receivables", {"Transactions", "Tenant Payments", "Monthly Charges"}},
    {"Setup", {"Options"}},
    {"Help", {"About", "Online Help"}},
};

// The property's name is the key for most of the lookups below, in the lists on screen as well as
// in the queries.
const QString kProperty = QStringLiteral("Maple Court");
const QString kStreet = QStringLiteral("12 Maple St");
// Typed in the last step of the month and saved only through the question asked at Exit. Finding
// it after the restart shows that the answer was carried out.
const QString kNewStreet = QStringLiteral("14 Maple St");
const QString kNote = QStringLiteral("Keys at the desk");
// The rents are kept as text with two decimals because they are compared as text with the Rent
// column: "1250" would not match "1250.00".
const struct {
    const char* name;
    const char* rent;
} kUnits[] = {{"101", "1250.00"}, {"102", "1300.00"}, {"103", "1350.00"}};
const QString kTenantUnit = QStringLiteral("101");
const QString kTenantLast = QStringLiteral("Lee");
const QString kTenantFirst = QStringLiteral("Ann");
// Less than a month's rent on purpose of the balance checks: 1250.00 charged less 600.00 leaves
// 650.00 for the second cheque.
const QString kChequeAmount = QStringLiteral("600.00");

// An amount as the screens may show it ("$1,250.00") in one form: "1250.00".
QString money(QString amount)
{
    amount.remove(QLatin1Char(',')).remove(QLatin1Char('$'));
    // Text that holds no number comes out as "0.00", because the conversion yields 0 when it
    // fails.
    return QString::number(amount.toDouble(), 'f', 2);
}

// Lists the texts of a tab's buttons together with those in their drop-down lists, so that a
// button counts as present wherever the ribbon has placed it.
QStringList buttonTexts(ht::RibbonCategory* category)
{
    QStringList texts;
    // The function calls itself for sub-items, which is why it is a std::function captured by
    // reference and not a plain lambda.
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

// Each tab shown and photographed; its large buttons draw a large picture, the small ones a small one.
void checkRibbon(QWidget* mainWindow, ht::RibbonBar* ribbon)
{
    // A missing tab or button is reported and the loop goes on, so one run names all that is
    // missing.
    for (const auto& row : kRibbon) {
        const QString tab = QString::fromLatin1(row.tab);
        const int index = ribbon->findCategory(tab);
        if (index < 0) {
            fail(QStringLiteral("no ribbon tab ") + tab);
            continue;
        }
        ribbon->setActiveCategory(index);
        // The tab's name becomes a file name: "Property Management" is saved as
        // ribbon_property_management.
        screenshot(mainWindow, QStringLiteral("ribbon_") + tab.toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
        const QStringList texts = buttonTexts(ribbon->category(index));
        for (const char* button : row.buttons)
            if (!texts.contains(QString::fromLatin1(button)))
                fail(QStringLiteral("the ribbon tab %1 has no \"%2\" (it has: %3)")
                         .arg(tab, QString::fromLatin1(button), texts.join(QStringLiteral(", "))));
    }
    int pictures = 0;
    // The pictures are checked over the whole ribbon and not tab by tab, so buttons outside the
    // table above are included.
    for (ht::RibbonButton* button : ribbon->findChildren<ht::RibbonButton*>()) {
        // A button may do without a picture and is passed over. The count below keeps a ribbon
        // that lost all its pictures from passing for that reason.
        if (button->icon().isNull())
            continue;
        ++pictures;
        // A large button must use 32 by 32 pixels and a small one 16 by 16, and the icon must
        // really yield a pixmap at that size.
        const int side = button->isLargeLayout() ? 32 : 16;
        if (button->iconSize() != QSize(side, side) || button->icon().pixmap(button->iconSize()).isNull())
            fail(QStringLiteral("the ribbon button %1 has no %2-pixel picture").arg(button->text()).arg(side));
    }
    if (pictures < 10)
        fail(QStringLiteral("only %1 ribbon buttons show a picture").arg(pictures));
}

void checkModulesLoaded()
{
    // The module files are named in an environment variable, separated by commas. Empty parts are
    // dropped, so an unset variable gives an empty list and a failure instead of a check that
    // passes without testing anything.
    const QStringList modules = qEnvironmentVariable("HT_SYSTEM_MODULES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (modules.isEmpty())
        fail(QStringLiteral("HT_SYSTEM_MODULES names no module"));
    for (const QString& file : modules) {
        const QByteArray path = QFile::encodeName(QDir(ht::programFolder()).filePath(file));
        // RTLD_NOLOAD gives a handle only when the library is already in the process and does not
        // load it, so the check cannot bring about what it tests. A handle obtained this way still
        // counts as a reference and has to be closed again.
        void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            fail(QStringLiteral("the module %1 is not loaded").arg(file));
        else
            dlclose(handle);
    }
}

// Adds a note by way of the control's data and not its editor. The list is fetched, extended and
// handed back whole, so notes already there are passed on with the new one.
void addNote(CNoteTabCtrl* notes, const QString& text)
{
    std::vector<NOTESINFO> list;
    notes->GetData(list, 0);
    NOTESINFO note;
    note.Description = text;
    note.data = text.toUtf8();
    // The length is that of the UTF-8 bytes, which exceeds the number of characters as soon as one
    // of them is not ASCII.
    note.dataLength = int(note.data.size());
    note.changed = 1;
    list.push_back(note);
    notes->CopyData(list, 0);
}

// The database's figures the screens must agree with.
QString unitId(const QString& unit)
{
    // Names go in as quoted SQL text. The property is part of the condition, so an equal unit
    // number elsewhere is not picked up.
    return value(QStringLiteral("SELECT a.ID FROM apts a JOIN buildings b ON b.ID = a.BuildingID WHERE b.Name = %1 "
                                "AND a.Name = %2")
                     .arg(ht::sqlText(kProperty).toString(), ht::sqlText(unit).toString()));
}
// The tenant is read from the unit at each call, so the answer follows the move-in: 0 while the
// unit is vacant, then the tenant's ID.
QString tenantId() { return value(QStringLiteral("SELECT IFNULL(TenantID, 0) FROM apts WHERE ID = ") + unitId(kTenantUnit)); }
// The cast fixes two decimals, so the text can be shown in messages and compared with labels
// without further rounding.
QString balance() { return value(QStringLiteral("SELECT CAST(Balance AS DECIMAL(12, 2)) FROM tenantinfo WHERE ID = ") + tenantId()); }
QString ledgerRows()
{
    // Rows are counted in the table itself, which gives a figure that does not depend on how the
    // ledger on screen was filled.
    return value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE TenantID = ") + tenantId());
}
// The vacant units as the vacancy list finds them: every unit not deleted, so
// that a unit stored in a state Home does not count shows as a difference.
QString vacancies()
{
    return value(QStringLiteral("SELECT COUNT(*) FROM apts u, buildings b WHERE b.id = u.buildingid AND "
                                "b.indatabase >= 0 AND u.indatabase >= 0 AND u.tenantid IS NULL"));
}

// Compares the vacancy count on Home with the database. It is called at several points of the
// month and after the restart, and the step's name tells the screenshots and failures apart.
void checkHomeCounts(QWidget* mainWindow, const QString& step)
{
    auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
    ht::RibbonButton* vacancyLink = nullptr;
    // The button is known by the start of its text, since the rest of it is the number under test.
    for (ht::RibbonButton* button : ribbon->findChildren<ht::RibbonButton*>())
        if (button->text().startsWith(QStringLiteral("Vacancies: ")))
            vacancyLink = button;
    ribbon->setActiveCategory(ribbon->findCategory(QStringLiteral("Home")));
    // The counts are of the property the Home tab shows: every property, chosen anew.
    for (QComboBox* box : ribbon->findChildren<QComboBox*>())
        if (box->findText(QStringLiteral("[All Properties]")) >= 0)
            pick(box, QStringLiteral("[All Properties]"));
    screenshot(mainWindow, QStringLiteral("home_counts_") + step);
    // With three vacant units in the database the button has to read exactly "Vacancies: 3".
    const QString expected = QStringLiteral("Vacancies: ") + vacancies();
    if (!vacancyLink || vacancyLink->text() != expected)
        fail(QStringLiteral("%1: Home shows \"%2\", the database \"%3\"")
                 .arg(step, vacancyLink ? vacancyLink->text() : QStringLiteral("no vacancy count"), expected));
}

// A click of the mouse on `widget`, as the user clicks a link.
void click(QWidget* widget)
{
    // The middle of the widget is used, and press and release are both delivered directly, so the
    // click does not depend on where the real pointer is.
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, inside, widget->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The transaction window on the tenant: the property chosen, then the unit picked in the shortcuts list.
void showTenant(CTransactionMain* window)
{
    // The shortcuts list passes on the unit's database ID, not its number on the door, so 101 is
    // translated first.
    pick(window->propertyBox, kProperty);
    window->OnListPane(1, unitId(kTenantUnit).toInt());
    // Events still waiting are handled here, so that the ledger and balance are read after the
    // window has reacted to the choice.
    QApplication::processEvents();
}

// Picks the ribbon button once (queued, as a click is: a modal window it
// opens does not hold the script), then waits for the window of `className`
// to show, and the tick after, by which its initialisation has run.
Step opens(QWidget* mainWindow, const QString& button, const char* className, bool topLevel = false)
{
    // Both values live on the heap because the step's function is run repeatedly and may be
    // copied. Every copy then sees the same request and the same count.
    auto asked = std::make_shared<bool>(false);
    auto shown = std::make_shared<int>(0);
    return Step{QStringLiteral("the window of ") + button + QStringLiteral(" opens"), [=] {
                    auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
                    // The button is triggered on the first run only. Triggering it again at each
                    // wait would ask for the window over and over.
                    if (!*asked) {
                        *asked = true;
                        if (ht::RibbonButton* found = ribbon ? ribbonButton(ribbon, button) : nullptr)
                            QMetaObject::invokeMethod(found, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
                        else
                            fail(QStringLiteral("no ribbon button ") + button);
                    }
                    *shown = visibleWidget(className, topLevel ? nullptr : mainWindow) ? *shown + 1 : 0;
                    // The window must be seen on two runs in a row. Absent, seen, seen gives 0, 1,
                    // 2 and ends the step, while a run without it sets the count back to 0.
                    return *shown > 1;
                }};
}

// The first start: the ribbon, the property, its three units.
std::vector<Step> setUpSteps(QWidget* mainWindow)
{
    // Builds the data that the rest of the month rests on. The property comes before its units,
    // and it is reopened at the end to see that the editor reads back what it saved.
    return {
        {QStringLiteral("the start-up ends"),
         [mainWindow] {
             auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
             // A modal window means that the start-up is still busy, even when the main window is
             // already visible.
             if (QApplication::activeModalWidget() || !mainWindow->isVisible() || !ribbon)
                 return false;
             screenshot(mainWindow, QStringLiteral("main_window_first_start"));
             checkModulesLoaded();
             checkRibbon(mainWindow, ribbon);
             return true;
         },
         120},
        opens(mainWindow, QStringLiteral("Properties"), "CBuildingSheet"),
        {QStringLiteral("a new property is saved"),
         [mainWindow] {
             auto* sheet = visible<CBuildingSheet>("CBuildingSheet", mainWindow);
             // A failed pick ends the step by returning true: running it again would only repeat
             // the same failure.
             if (!pick(sheet->page1->propertyList, QStringLiteral("<Add New...>")))
                 return true;
             sheet->page1->nameEdit->setText(kProperty);
             sheet->nextButton()->click();
             // Page 1 holds the property's information. The street and city below belong to it, so
             // arriving there is checked first.
             if (sheet->tabs()->currentIndex() != 1)
                 fail(QStringLiteral("Next did not lead to the property's information"));
             sheet->page2->streetEdit->setText(kStreet);
             sheet->page2->cityEdit->setText(QStringLiteral("Ottawa"));
             // The note is added before Finish so that it is saved together with the new property
             // and can be looked for when it is reopened.
             addNote(sheet->page2->notes, kNote);
             screenshot(mainWindow, QStringLiteral("property_editor_new_property"));
             sheet->finishButton()->click();
             screenshot(mainWindow, QStringLiteral("property_editor_after_first_save"));
             // After saving, the list must stand on the new property and no longer on the entry
             // for adding one. Spaces around the name are ignored.
             if (sheet->page1->propertyList->currentText().trimmed() != kProperty)
                 fail(QStringLiteral("the property was not saved"));
             return true;
         }},
        opens(mainWindow, QStringLiteral("Units"), "CAptSheet"),
        {QStringLiteral("three units of the property are saved with their rents"),
         [mainWindow] {
             auto* sheet = visible<CAptSheet>("CAptSheet", mainWindow);
             for (const auto& unit : kUnits) {
                 const QString name = QString::fromLatin1(unit.name);
                 // The property is chosen again for each unit, since the editor is used three
                 // times without being closed.
                 if (!pick(sheet->page1->propertyBox, kProperty)
                     || !pick(sheet->page1->unitBox, QStringLiteral("<Add New...>")))
                     return true;
                 sheet->page1->nameEdit->setText(name);
                 sheet->nextButton()->click();
                 if (sheet->tabs()->currentIndex() != 1)
                     fail(QStringLiteral("Next did not lead to the information of unit ") + name);
                 sheet->page2->rentEdit->setText(QString::fromLatin1(unit.rent));
                 screenshot(mainWindow, QStringLiteral("unit_editor_unit_") + name);
                 sheet->finishButton()->click();
                 // The property is picked once more after saving, and the unit must then be among
                 // those its list offers.
                 pick(sheet->page1->propertyBox, kProperty);
                 if (sheet->page1->unitBox->findText(name) < 0)
                     fail(QStringLiteral("the new unit %1 is not listed for its property").arg(name));
                 // The rent is read from the table as well, so a unit that is listed but stored
                 // without its amount does not pass.
                 const QString stored = value(QStringLiteral("SELECT Rent FROM apts WHERE ID = ") + unitId(name));
                 if (stored != QLatin1String(unit.rent))
                     fail(QStringLiteral("unit %1 is stored with the rent \"%2\"").arg(name, stored));
             }
             screenshot(mainWindow, QStringLiteral("unit_editor_after_saves"));
             // None of the three units has a tenant yet, so all of them count as vacant here.
             checkHomeCounts(mainWindow, QStringLiteral("three_vacant_units"));
             return true;
         }},
        opens(mainWindow, QStringLiteral("Properties"), "CBuildingSheet"),
        {QStringLiteral("the property reopens"),
         [mainWindow] {
             auto* sheet = visible<CBuildingSheet>("CBuildingSheet", mainWindow);
             if (!pick(sheet->page1->propertyList, kProperty))
                 return true;
             // Next leads from the chosen property to its information, where the stored street and
             // notes are shown.
             sheet->nextButton()->click();
             if (sheet->page2->streetEdit->text() != kStreet)
                 fail(QStringLiteral("the reopened property's street is \"%1\"").arg(sheet->page2->streetEdit->text()));
             std::vector<NOTESINFO> notes;
             sheet->page2->notes->GetData(notes, 0);
             // The count matters as much as the text: a note saved twice would give 2 and fail.
             if (notes.size() != 1 || notes.front().Description != kNote)
                 fail(QStringLiteral("the reopened property has %1 notes, not its one").arg(notes.size()));
             screenshot(mainWindow, QStringLiteral("property_editor_reopened"));
             return true;
         }},
    };
}

// The move-in through the set-up checklist's tenant step: unit 101 now, its
// rent taken from the unit, the occupant added through the panel.
std::vector<Step> moveInSteps(QWidget* mainWindow)
{
    // The move-in is spread over several steps because the occupant is entered in a panel of its
    // own, which opens and closes between two pages of the wizard. The last step also sets the
    // month of the rent increase, which the review later depends on.
    return {
        opens(mainWindow, QStringLiteral("New Property Wizard"), "CBuildingSteps"),
        {QStringLiteral("the checklist's tenant step opens the move-in"),
         [mainWindow] {
             auto* steps = visible<CBuildingSteps>("CBuildingSteps", mainWindow);
             screenshot(mainWindow, QStringLiteral("new_property_checklist"));
             // The links are counted from 0, so this is the fourth entry of the checklist.
             click(steps->links[3]);
             return true;
         }},
        {QStringLiteral("the move-in wizard shows"),
         [mainWindow] {
             auto* sheet = visible<CTenantSheet>("CTenantSheet", mainWindow);
             // The same sheet class also serves the file of an existing tenant, so the sheet being
             // visible is not enough. The move-in page itself has to show.
             return sheet && sheet->moveInPage->isVisible();
         }},
        {QStringLiteral("unit 101 is chosen to move in now at the unit's rent"),
         [mainWindow] {
             auto* sheet = visible<CTenantSheet>("CTenantSheet", mainWindow);
             CMoveIn* page = sheet->moveInPage;
             // The unit's entry need only contain "101", as the list may show more than the
             // number. The property is chosen first because the unit belongs to it.
             if (!pick(page->propertyBox, kProperty) || !pickContaining(page->unitBox, kTenantUnit))
                 return true;
             page->nowRadio->click();
             screenshot(mainWindow, QStringLiteral("move_in_unit"));
             sheet->nextButton()->click();
             // The fields that follow are on the information page, so the step stops when Next was
             // refused.
             if (sheet->tabs()->currentWidget() != sheet->informationPage()) {
                 fail(QStringLiteral("Next did not lead to the new tenant's information"));
                 return true;
             }
             // The rent charge starts empty (0.00): the unit's rent is typed in.
             auto* rent = sheet->informationPage()->findChild<QLineEdit*>(QStringLiteral("rentCharge"));
             if (!rent) {
                 fail(QStringLiteral("the move-in offers no rent charge"));
                 return true;
             }
             // The unit's own rent is entered, so that the stored tenancy and the month's charge
             // can both be compared with 1250.00.
             rent->setText(QString::fromLatin1(kUnits[0].rent));
             screenshot(mainWindow, QStringLiteral("move_in_information"));
             auto* occupants = visible<CTenantPeople>("CTenantPeople", sheet->informationPage());
             if (!occupants) {
                 fail(QStringLiteral("the move-in shows no occupants list"));
                 return true;
             }
             // The command is given directly to the occupants list. The panel it asks for is
             // awaited in the next step.
             occupants->OnCommand(CTenantPeople::kAddPerson);
             return true;
         }},
        {QStringLiteral("the occupant is entered in the Add Occupant panel and OK closes it"),
         [mainWindow] {
             auto* panel = visible<CPersonEdit>("CPersonEdit", mainWindow);
             if (!panel)
                 return false;
             // OK is looked up before anything is typed, so a panel that cannot be confirmed is
             // left untouched.
             QPushButton* ok = buttonNamed(panel, QStringLiteral("OK"));
             if (!ok) {
                 fail(QStringLiteral("the Add Occupant panel has no OK"));
                 return true;
             }
             panel->lastNameEdit()->setText(kTenantLast);
             panel->firstNameEdit()->setText(kTenantFirst);
             // The box is clicked only when it is not ticked, as a click on a ticked one would
             // clear it. The tenant's name is later read from the primary occupant.
             if (!panel->primaryCheck()->isChecked())
                 panel->primaryCheck()->click();
             screenshot(mainWindow, QStringLiteral("add_occupant_panel"));
             ok->click();
             return true;
         }},
        {QStringLiteral("the Add Occupant panel closes and the move-in is saved"),
         [mainWindow, waited = std::make_shared<int>(0)] {
             if (QWidget* panel = visibleWidget("CPersonEdit", mainWindow)) {
                 // The panel is given 19 more runs to close. On the 20th the failure is reported
                 // and the window closed here, and the step then goes on once the panel is gone,
                 // so the move-in is still completed for the steps that need a tenant.
                 if (++*waited < 20)
                     return false;
                 // Told, and closed by its tab's button, as the user is left to do.
                 fail(QStringLiteral("OK leaves the Add Occupant panel open"));
                 // The panel itself is only the content, so the search climbs to the MDI window
                 // around it and closes that.
                 for (QWidget* up = panel; up; up = up->parentWidget())
                     if (qobject_cast<QMdiSubWindow*>(up)) {
                         up->close();
                         break;
                     }
                 return false;
             }
             // Back on the wizard's tab, as the user is when the panel closes.
             CTenantSheet* sheet = nullptr;
             // The wizard may be hidden behind another tab at this moment, so it is searched for
             // by class name among all widgets and not just the visible ones.
             for (QWidget* widget : mainWindow->findChildren<QWidget*>())
                 if (qstrcmp(widget->metaObject()->className(), "CTenantSheet") == 0)
                     sheet = static_cast<CTenantSheet*>(widget);
             if (!sheet) {
                 fail(QStringLiteral("the move-in wizard is gone"));
                 return true;
             }
             // The wizard's own window is brought to the front before its links are used, because
             // the loop below accepts visible links only.
             for (QWidget* up = sheet; up; up = up->parentWidget())
                 if (auto* tab = qobject_cast<QMdiSubWindow*>(up)) {
                     tab->mdiArea()->setActiveSubWindow(tab);
                     break;
                 }
             screenshot(mainWindow, QStringLiteral("move_in_occupant_added"));
             // The rent goes up in four months: the increase notices go out now.
             for (QWidget* link : sheet->informationPage()->findChildren<QWidget*>())
                 if (link->isVisible() && link->property("text").toString() == QLatin1String("Other Information")) {
                     // The link is recognised by its text property, whatever class of widget it
                     // is.
                     click(link);
                     break;
                 }
             // The box could be found even when its page is not shown, so the current page is
             // checked along with it.
             auto* increaseMonth = sheet->findChild<QComboBox*>(QStringLiteral("rentIncreaseMonth"));
             if (!increaseMonth || sheet->tabs()->currentWidget() != sheet->otherInformationPage()) {
                 fail(QStringLiteral("the move-in offers no rent increase month"));
             } else {
                 // Months run from 1 to 12 and the list from 0 to 11. In October, four months
                 // ahead is February, month 2, so index 1 is chosen; the date arithmetic takes
                 // care of the turn of the year.
                 increaseMonth->setCurrentIndex(QDate::currentDate().addMonths(4).month() - 1);
                 screenshot(mainWindow, QStringLiteral("move_in_other_information"));
             }
             sheet->finishButton()->click();
             screenshot(mainWindow, QStringLiteral("move_in_saved"));
             // A vacant unit gives 0 here, which ends the step before the queries on the tenant's
             // own rows.
             const QString tenant = tenantId();
             if (tenant.toInt() <= 0) {
                 fail(QStringLiteral("unit 101 has no tenant after the move-in"));
                 return true;
             }
             // Three columns are joined into one text so that they are read and compared at once.
             // Adding 0 makes the moved-in flag a number, and a missing start date is replaced by
             // a word because CONCAT_WS would leave a null out.
             const QString stored = value(
                 QStringLiteral("SELECT CONCAT_WS('|', RentCharge, MovedIn + 0, IFNULL(StartDate, 'none')) FROM "
                                "tenantinfo WHERE ID = ")
                 + tenant);
             // For a tenant moving in now this is "1250.00|1|" followed by today's date in ISO
             // form.
             const QString expected = QStringLiteral("%1|1|%2").arg(QString::fromLatin1(kUnits[0].rent),
                                                                    QDate::currentDate().toString(Qt::ISODate));
             if (stored != expected)
                 fail(QStringLiteral("the tenant is stored as \"%1\" (rent, moved in, start), not \"%2\"")
                          .arg(stored, expected));
             // The name is read through the primary entry, so an occupant saved with another type
             // is not found.
             const QString occupant = value(
                 QStringLiteral("SELECT CONCAT(LastName, ', ', FirstName) FROM people WHERE Type = 'Primary' AND "
                                "TenantID = ")
                 + tenant);
             if (occupant != kTenantLast + QStringLiteral(", ") + kTenantFirst)
                 fail(QStringLiteral("the tenant's primary occupant is \"%1\"").arg(occupant));
             // One unit has gained a tenant, so the count must be one lower than after the units
             // were made.
             checkHomeCounts(mainWindow, QStringLiteral("after_move_in"));
             return true;
         }},
    };
}

// The month's rent charged, and the ledger shows it with the balance.
std::vector<Step> chargeSteps(QWidget* mainWindow)
{
    // The charged amount is kept outside the step's function because that function is run many
    // times before the run of charges ends.
    auto charged = std::make_shared<QString>();
    return {
        {QStringLiteral("Monthly Charges opens"),
         [mainWindow] {
             // The dialog is announced before its command is queued, so it cannot appear
             // unexpected.
             expectDialog("CMonthlyCharge");
             auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
             if (ht::RibbonButton* button = ribbonButton(ribbon, QStringLiteral("Monthly Charges")))
                 QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
             else
                 fail(QStringLiteral("no ribbon button Monthly Charges"));
             return true;
         }},
        {QStringLiteral("the property is charged"),
         [] {
             auto* dialog = visible<CMonthlyCharge>("CMonthlyCharge");
             if (!dialog)
                 return false;
             // Each row is set one way or the other, so properties selected beforehand are cleared
             // and only this one is charged.
             for (int i = 0; i < dialog->m_propertyList->topLevelItemCount(); ++i)
                 dialog->m_propertyList->topLevelItem(i)->setSelected(
                     dialog->m_propertyList->topLevelItem(i)->text(0) == kProperty);
             // The question is answered No: the charge is meant to concern the tenant as moved in
             // and nothing else.
             expectPrompt(QStringLiteral("Would you like to perform all future move ins and move outs"), ht::IDNO);
             screenshot(dialog, QStringLiteral("monthly_charge"));
             dialog->goButton->click();
             return true;
         }},
        {QStringLiteral("the charge run ends"),
         [charged] {
             auto* dialog = visible<CMonthlyCharge>("CMonthlyCharge");
             // The status line starts with "Charged" once the run is over. Any other text means
             // that it is still going on, and the step waits.
             if (!dialog || !dialog->statusText->text().startsWith(QStringLiteral("Charged")))
                 return false;
             screenshot(dialog, QStringLiteral("monthly_charge_done"));
             expectedPromptsCame(QStringLiteral("the monthly charge"));
             // Of the three units only 101 has a tenant, so one unit in one property is the right
             // total. A charged vacant unit would change the sentence.
             if (dialog->statusText->text() != QStringLiteral("Charged 1 unit in 1 property."))
                 fail(QStringLiteral("the monthly charge says \"%1\"").arg(dialog->statusText->text()));
             *charged = value(QStringLiteral("SELECT CAST(SUM(Amount) AS DECIMAL(12, 2)) FROM tenanthistory WHERE Code = 4 AND "
                                             "TenantID = ")
                              + tenantId());
             // The sum covers all of the tenant's rows with code 4. Since this is the first charge
             // it must be one full rent: charging twice would give 2500.00 and a partial month
             // less than 1250.00.
             if (*charged != money(QString::fromLatin1(kUnits[0].rent)))
                 fail(QStringLiteral("the month's rent charged is \"%1\"").arg(*charged));
             dialog->closeButton->click();
             return true;
         },
         120},
        opens(mainWindow, QStringLiteral("Transactions"), "CTransactionMain"),
        {QStringLiteral("the ledger shows the charge and the balance"),
         [mainWindow] {
             auto* window = visible<CTransactionMain>("CTransactionMain", mainWindow);
             showTenant(window);
             screenshot(mainWindow, QStringLiteral("ledger_after_charge"));
             // Both amounts are brought to one form first, so "$1,250.00" on screen equals
             // "1250.00" from the query.
             if (money(window->balanceField->text()) != money(balance()))
                 fail(QStringLiteral("the transaction window shows the balance \"%1\", the database \"%2\"")
                          .arg(window->balanceField->text(), balance()));
             // The grid counts its heading as a row, so one is taken off before it is compared
             // with the number of stored rows.
             if (QString::number(window->ledger->GetRowCount() - 1) != ledgerRows())
                 fail(QStringLiteral("the ledger shows %1 rows, the database holds %2")
                          .arg(window->ledger->GetRowCount() - 1)
                          .arg(ledgerRows()));
             return true;
         }},
    };
}

// The shortcuts list (the frame's list pane) shows the tenant's balance as stored.
void checkShortcuts(QWidget* mainWindow, const QString& step)
{
    // Looks for the tenant's unit in the list beside the main view, with the unit in column 0 and
    // the balance in column 2. The first matching row decides, and reaching the end of the list
    // without one is a failure of its own.
    QWidget* pane = visibleWidget("CListWnd", mainWindow);
    auto* list = pane ? pane->findChild<QTreeWidget*>() : nullptr;
    if (!list) {
        fail(step + QStringLiteral(": no shortcuts list is shown"));
        return;
    }
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        if (item->text(0) != kTenantUnit)
            continue;
        if (money(item->text(2)) != money(balance()))
            fail(QStringLiteral("%1: the shortcuts list shows the balance \"%2\", the database \"%3\"")
                     .arg(step, item->text(2), balance()));
        return;
    }
    fail(step + QStringLiteral(": the shortcuts list does not list unit 101"));
}

// A cheque through the transaction window, then one through "Tenant Payments".
std::vector<Step> paymentSteps(QWidget* mainWindow)
{
    // The balance before the cheque is kept for the two steps after it, which compare with it. The
    // other flag says whether the editor was asked for at all.
    auto before = std::make_shared<QString>();
    auto offered = std::make_shared<bool>(false);
    return {
        {QStringLiteral("New Transaction is asked for a payment"),
         [mainWindow, before, offered] {
             auto* window = visible<CTransactionMain>("CTransactionMain", mainWindow);
             *before = balance();
             // The user picks "Payment" from the button's list.
             FooButton::setPopupHandler([](QMenu& menu) {
                 // The menu text is compared without the ampersand that marks the shortcut letter.
                 // The number stored with the action is returned as the choice, or 0 when Payment
                 // is missing.
                 for (QAction* action : menu.actions())
                     if (action->text().remove(QLatin1Char('&')) == QLatin1String("Payment"))
                         return action->data().toInt();
                 fail(QStringLiteral("New Transaction offers no Payment"));
                 return 0;
             });
             if (!window->newButton->isEnabled()) {
                 fail(QStringLiteral("New Transaction is not offered for the tenant"));
                 return true;
             }
             *offered = true;
             expectDialog("QDialog");
             // Queued, because both the popup menu and the editor dialog it leads to would
             // otherwise keep this step from returning.
             QMetaObject::invokeMethod(static_cast<QAbstractButton*>(window->newButton), &QAbstractButton::click,
                                       Qt::QueuedConnection);
             return true;
         }},
        {QStringLiteral("the cheque is entered in the transaction editor"),
         [before, offered] {
             // Without this the step would wait for an editor that nobody has asked for.
             if (!*offered)
                 return true;
             QWidget* editor = nullptr;
             // The editor is found by its object name inside any visible top-level window, since
             // the dialog around it is a plain QDialog. The loop stops at the first one, which
             // leaves the pointer set.
             for (QWidget* window : QApplication::topLevelWidgets())
                 if (window->isVisible() && (editor = window->findChild<QWidget*>(QStringLiteral("transactionEditor"))))
                     break;
             if (!editor)
                 return false;
             auto* date = editor->findChild<QDateEdit*>(QStringLiteral("dateEdit"));
             auto* shownBalance = editor->findChild<QLabel*>(QStringLiteral("balanceLabel"));
             // A new transaction opens on the first of its month; the cheque came in today.
             const QDate today = QDate::currentDate();
             // The opening date is checked before it is replaced: on the 17th, for instance, the
             // editor must still open on the 1st.
             if (!date || date->date() != QDate(today.year(), today.month(), 1))
                 fail(QStringLiteral("a new transaction opens dated %1, not the first of the month")
                          .arg(date ? date->date().toString(Qt::ISODate) : QString()));
             if (date)
                 date->setDate(today);
             // The label may say more than the amount, but the amount must appear as 1250.00,
             // without a comma for the thousands.
             if (!shownBalance || !shownBalance->text().contains(money(*before)))
                 fail(QStringLiteral("the transaction editor shows \"%1\" for a tenant owing %2")
                          .arg(shownBalance ? shownBalance->text() : QString(), *before));
             editor->findChild<QLineEdit*>(QStringLiteral("amountEdit"))->setText(kChequeAmount);
             // The payment type is chosen before the cheque number is filled in, as the number
             // belongs to that type.
             pick(editor->findChild<QComboBox*>(QStringLiteral("paymentTypeList")), QStringLiteral("Cheque"));
             editor->findChild<QLineEdit*>(QStringLiteral("chequeNumberEdit"))->setText(QStringLiteral("311"));
             screenshot(editor->window(), QStringLiteral("transaction_editor_cheque"));
             editor->window()->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
             return true;
         }},
        {QStringLiteral("the cheque is in the ledger, the balance and the shortcuts list"),
         [mainWindow, before] {
             // The editor's window must be gone before the figures are read, since until then the
             // cheque may not have been saved.
             for (QWidget* window : QApplication::topLevelWidgets())
                 if (window->isVisible() && window->findChild<QWidget*>(QStringLiteral("transactionEditor")))
                     return false;
             // The handler has served its one menu and is removed so that later steps meet the
             // ordinary popups.
             FooButton::setPopupHandler(nullptr);
             auto* window = visible<CTransactionMain>("CTransactionMain", mainWindow);
             screenshot(mainWindow, QStringLiteral("ledger_after_cheque"));
             // Worked out from the balance before: 1250.00 less 600.00 gives "650.00". The
             // database is tested against this first, and then the screens against the database.
             const QString expected = money(QString::number(before->toDouble()
                                                            - kChequeAmount.toDouble()));
             if (money(balance()) != expected)
                 fail(QStringLiteral("after the cheque the balance is %1, not %2").arg(balance(), expected));
             // The window was open all along, so this shows that it refreshed itself after the
             // editor closed.
             if (money(window->balanceField->text()) != money(balance()))
                 fail(QStringLiteral("after the cheque the transaction window shows the balance \"%1\", the database "
                                     "\"%2\"")
                          .arg(window->balanceField->text(), balance()));
             checkShortcuts(mainWindow, QStringLiteral("after the cheque"));
             // Closed through its own button, which the next step confirms by waiting for the tab
             // to disappear.
             window->closeButton->click();
             return true;
         }},
        {QStringLiteral("Close shuts the transaction window's tab"),
         [mainWindow] { return visibleWidget("CTransactionMain", mainWindow) == nullptr; },
         5},
        opens(mainWindow, QStringLiteral("Tenant Payments"), "CRentPaid"),
        {QStringLiteral("the rest is paid by cheque in Tenant Payments"),
         [mainWindow] {
             // The second cheque has another number than the first, so the two payments can be
             // told apart. A false result ends the step without the balance being checked.
             if (!payByCheque(mainWindow, kProperty, kTenantUnit, QStringLiteral("312"),
                              QStringLiteral("tenant_payments")))
                 return true;
             // Nothing may be left owing: the second cheque has to cover the 650.00 that the first
             // one left.
             if (money(balance()) != QStringLiteral("0.00"))
                 fail(QStringLiteral("after Tenant Payments the tenant owes %1").arg(balance()));
             return true;
         }},
    };
}

// The tenant's file, the Home counts and the rent increase list agree with the database.
std::vector<Step> reviewSteps(QWidget* mainWindow)
{
    // Reads only and changes nothing. It runs after the payments, so the balance it expects to see
    // is the settled one.
    return {
        opens(mainWindow, QStringLiteral("Add/View/Edit Tenants"), "CTenantSheet"),
        {QStringLiteral("the tenant's file shows the tenant and the balance"),
         [mainWindow] {
             auto* sheet = visible<CTenantSheet>("CTenantSheet", mainWindow);
             CExistingTenant* page = sheet->existingTenant;
             // The choice is made as at the move-in, but on the page for existing tenants.
             if (!pick(page->propertyBox, kProperty) || !pickContaining(page->unitBox, kTenantUnit))
                 return true;
             sheet->nextButton()->click();
             screenshot(mainWindow, QStringLiteral("tenant_file"));
             if (sheet->tabs()->currentWidget() != sheet->informationPage()) {
                 fail(QStringLiteral("the tenant's file does not open on the tenant's information"));
                 return true;
             }
             // The balance label is not known by name, so the texts of all labels are gathered and
             // one of them must be exactly a dollar sign followed by the balance, such as "$0.00".
             QStringList labels;
             for (QLabel* label : sheet->informationPage()->findChildren<QLabel*>())
                 labels << label->text();
             if (!labels.contains(QStringLiteral("$") + balance()))
                 fail(QStringLiteral("the tenant's file shows no balance of $%1").arg(balance()));
             checkHomeCounts(mainWindow, QStringLiteral("month_end"));
             return true;
         }},
        opens(mainWindow, QStringLiteral("Send Increase Notices"), "CIncreaseForm"),
        {QStringLiteral("the tenant's rent increase is listed in its month"),
         [mainWindow] {
             // The window is found under one class name and used through another type, so both
             // have to be kept in step if either is renamed.
             auto* form = visible<CIncreaseDlgParent>("CIncreaseForm", mainWindow);
             // The list opens on the month four ahead, the one the tenant's increase was set to at the move-in.
             pick(form->propertyBox, kProperty);
             screenshot(mainWindow, QStringLiteral("rent_increase_list"));
             // The tenant counts as listed when the last name appears in any column of any row, so
             // the check does not depend on the order of the columns.
             bool listed = false;
             for (int row = 0; row < form->tenantList->topLevelItemCount(); ++row)
                 for (int column = 0; column < form->tenantList->columnCount(); ++column)
                     listed = listed || form->tenantList->topLevelItem(row)->text(column).contains(kTenantLast);
             if (!listed)
                 fail(QStringLiteral("the rent increase list of %1 does not list the tenant").arg(form->monthBox->currentText()));
             return true;
         }},
    };
}

// Every Company box of the frame lists the company and shows it.
void expectFrameCompany(QWidget* mainWindow, const QString& company)
{
    // The ribbon has combo boxes for other purposes too. Those that do not list the company are
    // passed over, and the count makes sure that at least one box was really compared.
    auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
    int listing = 0;
    for (QComboBox* box : ribbon ? ribbon->findChildren<QComboBox*>() : QList<QComboBox*>()) {
        if (box->findText(company) < 0)
            continue;
        ++listing;
        if (box->currentText() != company)
            fail(QStringLiteral("the frame's company box shows \"%1\", not \"%2\"").arg(box->currentText(), company));
    }
    if (listing == 0)
        fail(QStringLiteral("no company box of the frame lists \"%1\"").arg(company));
}

// The office's accounting company made and chosen, its second period made
// current, and a custom account named.
std::vector<Step> accountingSetUpSteps(QWidget* mainWindow)
{
    // The local functions below are shared by several steps, since the same dialog is opened three
    // times. Each step keeps its own copy, because this function has returned by the time the
    // steps run.
    const QString company = QStringLiteral("Maple Holdings");
    // Queues the command of a ribbon button by its text, or reports the button as missing. The
    // dialogs opened here are modal, so the call must not be made directly.
    const auto trigger = [mainWindow](const QString& text) {
        auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
        if (ht::RibbonButton* button = ribbon ? ribbonButton(ribbon, text) : nullptr)
            QMetaObject::invokeMethod(button, &ht::RibbonButton::triggerCommand, Qt::QueuedConnection);
        else
            fail(QStringLiteral("no ribbon button ") + text);
    };
    // Announces the dialog and asks for it without waiting. The step that follows returns false
    // until the dialog is visible.
    const std::function<bool()> opensChooseCompany = [trigger] {
        expectDialog("CChooseCompany");
        trigger(QStringLiteral("Choose Company"));
        return true;
    };
    // Choose Company makes `name` (new) or picks it: it is the user's
    // company, and the frame shows it.
    const auto madeCurrent = [mainWindow](const QString& step, const QString& name, bool create) {
        // Returns a finished step for one choice of company. With create set it picks the entry
        // for a new company and types the name, otherwise it picks the company by its name.
        return Step{step, [mainWindow, name, create] {
                        auto* dialog = visible<CChooseCompany>("CChooseCompany");
                        if (!dialog)
                            return false;
                        if (!pick(dialog->companyBox, create ? QStringLiteral("<Add New...>") : name))
                            return true;
                        if (create)
                            dialog->nameEdit->setText(name);
                        dialog->okButton->click();
                        // The current company is held as an ID in the options table, so the query
                        // joins it to the name. This tells a company that was merely created from
                        // one that was also chosen.
                        if (value(QStringLiteral("SELECT c.Name FROM companies c JOIN options o ON o.value = c.ID "
                                                 "WHERE o.name = 'AccountingCompany'"))
                            != name)
                            fail(QStringLiteral("\"%1\" is not the current company").arg(name));
                        expectFrameCompany(mainWindow, name);
                        return true;
                    }};
    };
    return {
        {QStringLiteral("Choose Company opens"), opensChooseCompany},
        {QStringLiteral("a new company is made the current one"),
         [company, mainWindow] {
             // The first company has a step of its own because it also chooses where its accounts
             // come from, which the shared step leaves alone.
             auto* dialog = visible<CChooseCompany>("CChooseCompany");
             if (!dialog)
                 return false;
             if (!pick(dialog->companyBox, QStringLiteral("<Add New...>")))
                 return true;
             dialog->nameEdit->setText(company);
             // The office's books start from the default chart and its default accounts.
             if (!pick(dialog->sourceBox, QStringLiteral("Default Accounts")))
                 return true;
             screenshot(dialog, QStringLiteral("choose_company_new"));
             dialog->okButton->click();
             // The ID is read first, so that a company not made at all is reported differently
             // from one made but not chosen.
             const QString id = value(QStringLiteral("SELECT ID FROM companies WHERE Name = ") + ht::sqlText(company));
             if (id.isEmpty())
                 fail(QStringLiteral("Choose Company did not make the company"));
             else if (value(QStringLiteral("SELECT value FROM options WHERE name = 'AccountingCompany'")) != id)
                 fail(QStringLiteral("the new company is not the current one"));
             expectFrameCompany(mainWindow, company);
             return true;
         }},
        // A second company, made and chosen, then the office's own chosen again:
        // the frame follows each choice.
        {QStringLiteral("Choose Company opens for a second company"), opensChooseCompany},
        madeCurrent(QStringLiteral("a second company is made the current one"), QStringLiteral("Cedar Rentals"), true),
        {QStringLiteral("Choose Company opens to choose the office's company again"), opensChooseCompany},
        madeCurrent(QStringLiteral("the office's company is the current one again"), company, false),
        {QStringLiteral("Change Accounting Period opens"),
         [trigger] {
             expectDialog("CAccountingPeriodDlg");
             trigger(QStringLiteral("Change Accounting Period"));
             return true;
         }},
        {QStringLiteral("the company's second period becomes current"),
         [] {
             auto* dialog = visible<CAccountingPeriodDlg>("CAccountingPeriodDlg");
             if (!dialog)
                 return false;
             // A new company is expected to come with 24 periods, and the index set below relies
             // on there being at least two.
             if (dialog->m_periodCombo->count() != 24)
                 fail(QStringLiteral("the new company has %1 periods").arg(dialog->m_periodCombo->count()));
             // A new company starts without a current period.
             if (dialog->m_noPeriodsCheck->isChecked())
                 dialog->m_noPeriodsCheck->click();
             // Index 1 is the second entry of the list.
             dialog->m_periodCombo->setCurrentIndex(1);
             screenshot(dialog, QStringLiteral("accounting_period"));
             dialog->okButton->click();
             // The period is checked through the company that the options name as current, so a
             // change made to the other company would not pass. The second entry must be stored
             // with period number 1.
             if (value(QStringLiteral("SELECT p.periodno FROM companies c JOIN accperiods p ON p.ID = c.current_period "
                                      "WHERE c.ID = (SELECT value FROM options WHERE name = 'AccountingCompany')"))
                 != QLatin1String("1"))
                 fail(QStringLiteral("the chosen period is not the company's current one"));
             return true;
         }},
        opens(mainWindow, QStringLiteral("Rename Fields"), "CRenameFields"),
        {QStringLiteral("a custom account is named"),
         [mainWindow] {
             auto* view = visible<CRenameFields>("CRenameFields", mainWindow);
             // The field at index 1 belongs to the label with record ID 1, which is where the name
             // is looked for after OK.
             view->accountsPage->nameEdits[1]->setText(QStringLiteral("Laundry"));
             screenshot(mainWindow, QStringLiteral("rename_fields"));
             view->okButton->click();
             if (value(QStringLiteral("SELECT label FROM labels WHERE recordtype = 0 AND recordid = 1"))
                 != QLatin1String("Laundry"))
                 fail(QStringLiteral("the custom account's name was not saved"));
             return true;
         }},
        {QStringLiteral("the renaming view closes"),
         [mainWindow] { return !visibleWidget("CRenameFields", mainWindow); }},
    };
}

// Leaves the property editor with an edit not saved: Exit must ask.
Step unsavedEdit(QWidget* mainWindow)
{
    // Has to be the last step of the month: the question it prepares for comes only when the
    // program is closed, and steps in between would have to deal with the open edit.
    return {QStringLiteral("the property's street is changed and not saved"), [mainWindow] {
                auto* sheet = visible<CBuildingSheet>("CBuildingSheet", mainWindow);
                if (!pick(sheet->page1->propertyList, kProperty))
                    return true;
                sheet->nextButton()->click();
                sheet->page2->streetEdit->setText(kNewStreet);
                screenshot(mainWindow, QStringLiteral("property_editor_unsaved_edit"));
                // The answer is arranged here but used in leaveProgram, which also checks that the
                // question was asked. Yes is what makes the new street reach the database.
                expectPrompt(QStringLiteral("Would you like to save the changes to Maple Court?"), ht::IDYES);
                return true;
            }};
}

}  // namespace

// Puts the whole month in order. Later parts build on what earlier ones stored, so moving one
// means checking what it needs: the tenant needs the unit, the payments need the charge, and the
// accounting parts need the company.
std::vector<Step> monthSteps(QWidget* mainWindow)
{
    std::vector<Step> all;
    // These functions have the same signature, which lets them stand in one list. The steps are
    // moved out of each returned vector, which lives until its inner loop ends.
    for (auto part : {setUpSteps, printToPdfSteps, moveInSteps, chargeSteps, reportViewSteps, paymentSteps, reviewSteps, openItemSteps, accountingSetUpSteps, accountingSteps})
        for (Step& step : part(mainWindow))
            all.push_back(std::move(step));
    for (Step& step : notesSteps(mainWindow)) all.push_back(std::move(step));
    // This first look at the mail merge needs only the tenant who has moved in. The letter comes
    // much later, with a second tenant.
    for (Step& step : mailMergeSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : messageSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : updateModulesSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : chequeSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : chartSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : companySteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : camSteps(mainWindow)) all.push_back(std::move(step));
    // The plain form comes before the edited one, whose script works with the same kind of form
    // and is filled for the same tenant.
    for (Step& step : legalFormSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : legalFormEditSteps(mainWindow)) all.push_back(std::move(step));
    // Takes no window and so cannot join the list above. It comes ahead of the invoices and vendor
    // payments.
    for (Step& step : payablesSetUpSteps()) all.push_back(std::move(step));
    // The invoice script is used again further down with another number, so the two invoices stay
    // distinct.
    for (Step& step : invoiceSteps(mainWindow, QStringLiteral("V-100"))) all.push_back(std::move(step));
    for (Step& step : vendorPaymentSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : paymentReopenSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : invoiceSteps(mainWindow, QStringLiteral("V-101"))) all.push_back(std::move(step));
    for (Step& step : invoiceEnterSteps(mainWindow, QStringLiteral("V-102"))) all.push_back(std::move(step));
    for (Step& step : approvalSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : unpaidSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : salesSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : ownerSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : vendorSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : purchaseOrderSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : attachmentSteps(mainWindow)) all.push_back(std::move(step));
    // The reconcile window is opened here, directly ahead of the steps that work in it.
    all.push_back(opens(mainWindow, QStringLiteral("Reconcile Statement"), "CReconcileDlg"));
    for (Step& step : reconcileSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : unreconcileSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : depositSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : printChequesSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : chequeReceiptPdfSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : gstJobsSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : payrollSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : reportSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : bankingDefaultsSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : bankingSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : permissionSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : payrollEntrySteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : payrollEmployeeSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : applianceSteps(mainWindow)) all.push_back(std::move(step));
    for (Step& step : rightsNsfSteps(mainWindow)) all.push_back(std::move(step));
    // This script puts a tenant into unit 102. It therefore has to stay behind the monthly charge,
    // which expects a single occupied unit.
    for (Step& step : mailMergeLetterSteps(mainWindow)) all.push_back(std::move(step));
    // The property editor is opened once more for the edit that is left unsaved.
    all.push_back(opens(mainWindow, QStringLiteral("Properties"), "CBuildingSheet"));
    all.push_back(unsavedEdit(mainWindow));
    return all;
}

// Runs in a new process, so nothing remembered by the month's steps is available. The expected
// values come from the constants above and from the database.
std::vector<Step> restartSteps(QWidget* mainWindow)
{
    return {
        {QStringLiteral("the program starts again"),
         [mainWindow] {
             auto* ribbon = mainWindow->findChild<ht::RibbonBar*>();
             if (QApplication::activeModalWidget() || !mainWindow->isVisible() || !ribbon)
                 return false;
             screenshot(mainWindow, QStringLiteral("restart_main_window"));
             // Home must count correctly from stored data alone, without any of the changes having
             // been made in this run.
             checkHomeCounts(mainWindow, QStringLiteral("restart"));
             return true;
         },
         120},
        opens(mainWindow, QStringLiteral("Properties"), "CBuildingSheet"),
        {QStringLiteral("the property holds the street saved at Exit"),
         [mainWindow] {
             auto* sheet = visible<CBuildingSheet>("CBuildingSheet", mainWindow);
             if (!pick(sheet->page1->propertyList, kProperty))
                 return true;
             sheet->nextButton()->click();
             screenshot(mainWindow, QStringLiteral("restart_property"));
             // The month's first street here means that the answer given at Exit did not lead to a
             // save.
             if (sheet->page2->streetEdit->text() != kNewStreet)
                 fail(QStringLiteral("after the restart the street is \"%1\"").arg(sheet->page2->streetEdit->text()));
             return true;
         }},
        opens(mainWindow, QStringLiteral("Transactions"), "CTransactionMain"),
        {QStringLiteral("the tenant's ledger and balance are there"),
         [mainWindow] {
             auto* window = visible<CTransactionMain>("CTransactionMain", mainWindow);
             showTenant(window);
             screenshot(mainWindow, QStringLiteral("restart_ledger"));
             // At least three rows are expected: the rent charge and the two cheques. More are
             // allowed, as other parts of the month may add to the ledger.
             if (ledgerRows().toInt() < 3)
                 fail(QStringLiteral("after the restart the tenant's ledger holds %1 rows").arg(ledgerRows()));
             // Two things are tested together: the window agrees with the database, and the
             // database still says that nothing is owed. Either alone could hold while the other
             // fails.
             if (money(window->balanceField->text()) != money(balance()) || money(balance()) != QStringLiteral("0.00"))
                 fail(QStringLiteral("after the restart the balance shows \"%1\", the database \"%2\"")
                          .arg(window->balanceField->text(), balance()));
             // The rents are compared as text again, unit by unit, so that the failure names the
             // unit concerned.
             for (const auto& unit : kUnits)
                 if (value(QStringLiteral("SELECT Rent FROM apts WHERE ID = ") + unitId(QString::fromLatin1(unit.name)))
                     != QLatin1String(unit.rent))
                     fail(QStringLiteral("after the restart unit %1 lost its rent").arg(QString::fromLatin1(unit.name)));
             return true;
         }},
    };
}

// Called after the last step of a run. Closing the main window brings up the question about the
// unsaved edit, if there is one, and the prepared answer is given while close() is still running.
void leaveProgram(QWidget* mainWindow)
{
    // The result is false when the window refused to close. It is kept until the prompts have been
    // checked, so that a missing question is reported as well.
    const bool closed = mainWindow->close();
    expectedPromptsCame(QStringLiteral("Exit"));
    if (!closed)
        fail(QStringLiteral("Exit left the program open"));
    // Reached whether or not the window closed, so the run is brought to an end in both cases.
    finish();
}

}  // namespace systest
