// The module "Future Items": a plain editor of a task or work order (OK saves
// the item with TODOPARAM::WriteData; a refused save keeps the dialog open),
// the payment, journal or sales page for a recurring cheque, journal entry or
// sale, and the to-do list over the scheduled-items grid.

#include "core/property/future_items_exports.h"
#include "controls/date_edit.h"
#include "controls/scheduled/future_list.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/property/todo_param.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QDate futureEditDay(const COleDateTime& date)
{
    const QDateTime value = date.toQDateTime();
    return value.isValid() ? value.date() : QDate::currentDate();
}

COleDateTime futureEditDate(const QDate& day) { return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0); }

constexpr const char* kTodoList = "FutureItemsList";
// The posting pages' first number that asks for a recurring template.
constexpr int kTemplateMarker = -5;

// A scheduled item that runs a recurring template: the page that edits the
// template, and the query of the item's template.
struct RecurringTemplate {
    const char* type;
    const ht::ModuleExport<AccountingEditorFn>* page;
    ht::SqlFragment (*templateOf)(int futureId);
    const char* what;
};

const RecurringTemplate kRecurringTemplates[] = {
    {"6", &ht::accounting::kPayments,
     [](int futureId) { return ht::sql("SELECT payment_id FROM futureitems_payment WHERE future_id = ?", futureId); },
     "recurring cheque"},
    {"7", &ht::accounting::kGenJournal,
     [](int futureId) {
         return ht::sql("SELECT journal_id FROM futureitems_generalledger WHERE future_id = ?", futureId);
     },
     "recurring journal entry"},
    {"8", &ht::accounting::kSalesInvoicing,
     [](int futureId) { return ht::sql("SELECT sales_id FROM futureitems_sales WHERE future_id = ?", futureId); },
     "recurring sale"},
};

const RecurringTemplate* recurringTemplateOf(const TODOPARAM& item)
{
    for (const RecurringTemplate& kind : kRecurringTemplates)
        if (item.Type == QLatin1String(kind.type))
            return &kind;
    return nullptr;
}

// Opens the page of the template that `item` runs, in a window of the main
// frame, where it is changed and saved as a template: the item itself is not
// written here. The to-do list it was opened from closes, as it would keep
// the main window out of reach.
void openRecurringTemplate(DBPERM* session, QWidget* parent, const TODOPARAM& item, const RecurringTemplate& kind)
{
    if (!session)
        return;
    CResultSet link = session->MakeResultSet(kind.templateOf(item.ID));
    const CRow row = link.GetNextRow();
    if (!link || !row) {
        const QString what = QLatin1String(kind.what);
        ht::PromptService::show(
            link ? QStringLiteral("The %1 of this item is no longer stored.").arg(what)
                 : QStringLiteral("The %1 of this item could not be read. Please try again.").arg(what),
            ht::PromptButtons::Ok, ht::PromptIcon::Warning);
        return;
    }
    // The page lives on in the frame's window after this call: the module stays loaded.
    ht::BoundExport page(QStringLiteral("Accounting"), *kind.page);
    page.keepLoaded();
    page.callIfBound(session, nullptr, kTemplateMarker, row(0).longVal());
    if (auto* todo = qobject_cast<QDialog*>(parent ? parent->window() : nullptr);
        todo && todo->objectName() == QLatin1String(kTodoList))
        todo->reject();
}

}  // namespace

HT_MODULE_EXPORT int EditFuture(DBPERM* session, QWidget* parent, TODOPARAM* item)
{
    if (!item)
        return 0;
    if (const RecurringTemplate* recurring = recurringTemplateOf(*item)) {
        openRecurringTemplate(session, parent, *item, *recurring);
        return 0;
    }
    const bool workOrder = item->Type == QLatin1String(TODOPARAM::kWorkOrder);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FutureItemEditor"));
    dialog.setWindowTitle(workOrder ? QStringLiteral("Work Order") : QStringLiteral("Task"));
    auto* form = new QFormLayout(&dialog);
    auto* description = new QLineEdit(item->Description, &dialog);
    description->setObjectName(QStringLiteral("description"));
    auto* date = new ht::DateEdit(futureEditDay(item->Date), &dialog);
    date->setObjectName(QStringLiteral("date"));
    auto* due = new ht::DateEdit(futureEditDay(item->DueDate), &dialog);
    due->setObjectName(QStringLiteral("dueDate"));
    auto* priority = new QComboBox(&dialog);
    priority->setObjectName(QStringLiteral("priority"));
    priority->addItems({QStringLiteral("High"), QStringLiteral("Normal"), QStringLiteral("Low")});
    priority->setCurrentIndex(item->Priority);
    auto* percent = new QSpinBox(&dialog);
    percent->setObjectName(QStringLiteral("percent"));
    percent->setRange(0, 100);
    percent->setValue(item->PercentComplete);
    auto* done = new QCheckBox(QStringLiteral("Done"), &dialog);
    done->setObjectName(QStringLiteral("done"));
    done->setChecked(item->Done != 0);
    auto* reference = new QLineEdit(item->bill.RefNumber, &dialog);
    reference->setObjectName(QStringLiteral("reference"));
    form->addRow(QStringLiteral("Description"), description);
    form->addRow(QStringLiteral("Date"), date);
    form->addRow(QStringLiteral("End Date"), due);
    form->addRow(QStringLiteral("Priority"), priority);
    form->addRow(QStringLiteral("% Done"), percent);
    form->addRow(QString(), done);
    if (workOrder)
        form->addRow(QStringLiteral("Reference"), reference);
    else
        reference->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        TODOPARAM edited(*item);
        edited.Description = description->text();
        edited.Date = futureEditDate(date->date());
        edited.DueDate = futureEditDate(due->date());
        edited.Priority = priority->currentIndex();
        edited.PercentComplete = percent->value();
        edited.doneChanged = (done->isChecked() ? 1 : 0) != edited.Done;
        edited.Done = done->isChecked() ? 1 : 0;
        if (workOrder)
            edited.bill.RefNumber = reference->text();
        if (edited.WriteData(session, &dialog)) {
            *item = edited;
            dialog.accept();
        }
    });
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

HT_MODULE_EXPORT int FutureItems(DBPERM* session, QWidget* link)
{
    if (!session)
        return 0;
    QDialog dialog(link);
    dialog.setObjectName(QLatin1String(kTodoList));
    dialog.setWindowTitle(QStringLiteral("Todo"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new CFutureList(session, 3, &dialog);
    list->setObjectName(QStringLiteral("futureList"));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    list->Attach();
    // What is still open from today on: to-do items, tasks, work orders and
    // recurring cheques, journal entries and sales (the one list that leads
    // back to a template).
    TODOPARAM filter = TODOPARAM::openFromToday();
    filter.Type = QStringLiteral("0, 1, 4, 6, 7, 8");
    list->SetData(filter);
    dialog.resize(700, 400);
    dialog.exec();
    return 1;
}

HT_CHECK_EXPORT(ht::futureitems::kEditFuture, EditFuture);
HT_CHECK_EXPORT(ht::futureitems::kFutureItems, FutureItems);
