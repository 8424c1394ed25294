// The posting pages in the recurrence module's sheet, as the main window
// shows them: the page's command hands it to the frame, the module's
// Recurrence2 puts it into its sheet on a view, and the frame frees the
// module right after the call. The rule edited beside a recurring journal is
// what its scheduled item stores and runs by; the pages' Save and Close and
// Cancel close the sheet and its window.

#include "controls/scheduled/future_item_run.h"
#include "core/accounting/accounting_exports.h"
#include "core/modules/module_call.h"
#include "core/property/future_items_exports.h"
#include "core/property/recurrence_exports.h"
#include "modules/accounting/payables/payment_commands.h"
#include "modules/accounting/posting/page_call.h"
#include "modules/accounting/receivables/deposit_dlg.h"
#include "modules/accounting/receivables/distribute_cheque_dlg.h"
#include "modules/accounting/receivables/sales_invoicing.h"
#include "modules/accounting/tests/invoice_page_fixture.h"
#include "modules/accounting/tests/open_item_pick.h"
#include "platform/dialog.h"
#include "platform/view_interface.h"
#include "shell/module_protocol.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <dlfcn.h>

#include <functional>

extern "C" void GenJournal(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void InvoiceDlg(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void SalesInvoicing(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void Payments(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void Deposits(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void DistributeCheque(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void PaymentsNonModal(DBPERM* session, QWidget* parent, int building, int record);

namespace {

class RecurrenceHostTest : public invoicetest::InvoicePageTest {
protected:
    void TearDown() override
    {
        // Each sheet gave its load of the module to the frame to free.
        for (void* module : frame.exited)
            FreeDll(module);
        delete area;
        InvoicePageTest::TearDown();
    }

    // Runs the page command `command` as the main window would: the request
    // it sends, the real Recurrence2 with a new view, the module freed after
    // the call and the sheet shown in the view's window. The page.
    template <class Page>
    Page* open(AccountingEditorFn command, int building, int record)
    {
        return openBy<Page>([&] { command(&session, nullptr, building, record); });
    }

    // The same for the one request that `send` has the page's command send.
    template <class Page>
    Page* openBy(const std::function<void()>& send)
    {
        frame.requests.clear();
        send();
        if (frame.requests.size() != 1)
            return nullptr;
        EXPORTMENU request = frame.requests[0];
        window = new QMdiSubWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        view = new QWidget;
        auto* layout = new QVBoxLayout(view);
        window->setWidget(view);
        area->addSubWindow(window);
        {
            const ht::BoundExport recurrence(QString::fromLatin1(ht::recurrence::kModule), ht::shell::kRecurrence2);
            if (!recurrence)
                return nullptr;
            recurrence(request, &request.string_arg, view.data(), 0, request.record_id, 0);
            called = recurrence.get();
        }
        sheet = view->findChild<QWidget*>(QStringLiteral("recurrenceHost"), Qt::FindDirectChildrenOnly);
        if (!sheet || request.icon_object->parentWidget() != sheet)
            return nullptr;
        layout->addWidget(sheet);
        window->resize(1000, 760);
        window->show();
        area->resize(1040, 800);
        area->show();
        return qobject_cast<Page*>(request.icon_object);
    }

    // A stored template of each page that makes them, with its scheduled item and
    // rule: journal entry 12 (item 501), cheque 62 to Birch Supply (item 502) and
    // sale 13 billed to owner Olive Grant (item 503).
    void storeTemplates()
    {
        session.rights[40] = 1;
        session.rights[50] = 1;
        session.rights[60] = 1;
        emptyTables({"generalledger_recur", "payments_recur", "sales_recur", "extraexpenseentry", "owners",
                     "futureitems", "futureitems_generalledger", "futureitems_payment", "futureitems_sales"});
        sql(QStringLiteral("INSERT INTO generalledger_recur (ID, ItemNumber, `date`, companyid) VALUES (12, '1', "
                           "'2014-03-05', 3)"));
        sql(QStringLiteral(
            "INSERT INTO extraexpenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, companyid, "
            "`date`) VALUES (4, 12, 0, 101, 75, 3, '2014-03-05'), (4, 12, 0, 102, -75, 3, "
            "'2014-03-05'), (1, 62, 0, 101, 40, 3, '2014-03-15'), (1, 62, -1, 102, -40, 3, "
            "'2014-03-15'), (7, 13, 0, 101, -70, 3, '2014-03-06'), (7, 13, -1, 102, 70, 3, "
            "'2014-03-06')"));
        sql(QStringLiteral("INSERT INTO payments_recur (ID, VendorID, payment_type, companyid, Name, ItemNumber, "
                           "`date`, period, ChartID) VALUES (62, 22, 0, 3, 'Birch', '', '2014-03-15', '2014-03-01', "
                           "102)"));
        sql(QStringLiteral("INSERT INTO owners (ID, Name, isActive) VALUES (41, 'Olive Grant', 1)"));
        sql(QStringLiteral("INSERT INTO sales_recur (ID, ItemNumber, companyid, CustomerID, cust_type, Name, `date`, "
                           "period, ARChartID) VALUES (13, 'T-13', 3, 41, 0, 'Olive Grant', '2014-03-06', "
                           "'2014-03-01', 0)"));
        sql(QStringLiteral("INSERT INTO futureitems (ID, `sql`, recurrence, type, `date`, duedate, description) VALUES "
                           "(501, '612;', 'EVERY 3 MONTH', 7, '2014-03-05', '2014-03-05', 'Recurring GJ Entry:'), "
                           "(502, '562;', 'EVERY 2 WEEK', 6, '2014-03-15', '2014-03-15', 'Cheque to Birch'), "
                           "(503, '713;', 'EVERY 1 YEAR', 8, '2014-03-06', '2014-03-06', "
                           "'Recurring Sales Entry:Olive Grant')"));
        sql(QStringLiteral("INSERT INTO futureitems_generalledger (future_id, journal_id) VALUES (501, 12)"));
        sql(QStringLiteral("INSERT INTO futureitems_payment (future_id, payment_id) VALUES (502, 62)"));
        sql(QStringLiteral("INSERT INTO futureitems_sales (future_id, sales_id) VALUES (503, 13)"));
    }

    // Whether the code of the module "recurrence" is still in memory.
    bool recurrenceLoaded() const
    {
        Dl_info info{};
        return called && dladdr(reinterpret_cast<const void*>(called), &info) != 0;
    }

    template <class T>
    T* inSheet(const char* name) const
    {
        return sheet ? sheet->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    // Waits for the queued close of the page's window.
    bool windowClosed() { return QTest::qWaitFor([this] { return window.isNull(); }, 30000); }

    ht::test::RecordingHostFrame frame;
    QMdiArea* area = new QMdiArea;
    QPointer<QMdiSubWindow> window;
    QPointer<QWidget> view;
    QPointer<QWidget> sheet;
    ht::shell::Recurrence2Fn called = nullptr;
};

TEST_F(RecurrenceHostTest, ARecurringJournalStoresTheRuleEditedBesideIt)
{
    session.rights[50] = 1;
    auto* page = open<CGenJournalDlg>(&GenJournal, 0, 0);
    ASSERT_NE(nullptr, page);
    auto* rules = inSheet<QGroupBox>("repeatBox");
    ASSERT_NE(nullptr, rules);
    // The rule shows only while the page recurs.
    EXPECT_TRUE(rules->isHidden());
    page->m_dateCtrl->setDate(QDate(2014, 3, 20));
    page->m_recurCheck->click();
    EXPECT_TRUE(rules->isVisible());
    EXPECT_TRUE(rules->isEnabled());
    EXPECT_FALSE(inSheet<QLabel>("repeatStart")->text().isEmpty());
    inSheet<QSpinBox>("repeatStep")->setValue(2);
    inSheet<QComboBox>("repeatUnit")->setCurrentIndex(1);
    inSheet<QSpinBox>("repeatCount")->setValue(3);
    enterLines(*page, QStringLiteral("75"));
    ht::test::saveScreenshot(window, QStringLiteral("recurrence_rule_editor"));

    page->saveCloseButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringLiteral("EVERY 2 WEEK;COUNT 3"), value(QStringLiteral("SELECT recurrence FROM futureitems")));
    // Saved and closed: the window goes, and with it the sheet's hold on the module.
    ASSERT_TRUE(windowClosed());
    EXPECT_TRUE(sheet.isNull());
    ASSERT_EQ(1u, frame.exited.size());
    EXPECT_NE(nullptr, frame.exited[0]);

    // The scheduled item runs by the stored rule: the next one two weeks on, two more to come.
    std::vector<TODOPARAM> items = journalItemsDue(COleDateTime(2014, 4, 30, 0, 0, 0));
    ASSERT_EQ(1u, items.size());
    TODOPARAM next;
    EXPECT_EQ(FutureItemRun::Ran, runFutureItem(session, nullptr, items[0], FutureItemWindows::None, &next));
    ASSERT_GT(next.ID, 0);
    EXPECT_EQ(QStringLiteral("EVERY 2 WEEK;COUNT 2"), next.Recurrence);
    EXPECT_EQ(QDate(2014, 4, 3), next.Date.toQDateTime().date());
    expectBooksAgree();
}

TEST_F(RecurrenceHostTest, ATemplateOpensWithItsRuleAndTheFrameFreesTheModuleAfterTheCall)
{
    session.rights[50] = 1;
    sql(QStringLiteral("INSERT INTO generalledger_recur (ID, ItemNumber, `date`, companyid) VALUES (12, '1', "
                       "'2014-03-05', 3)"));
    sql(QStringLiteral("INSERT INTO futureitems (ID, `sql`, recurrence, type) VALUES (501, '612;', 'EVERY 3 MONTH', 7)"));
    sql(QStringLiteral("INSERT INTO futureitems_generalledger (future_id, journal_id) VALUES (501, 12)"));
    auto* page = open<CGenJournalDlg>(&GenJournal, accounting::kTemplateMarker, 12);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->m_recurCheck->isChecked());
    EXPECT_TRUE(inSheet<QGroupBox>("repeatBox")->isVisible());
    EXPECT_EQ(3, inSheet<QSpinBox>("repeatStep")->value());
    EXPECT_EQ(2, inSheet<QComboBox>("repeatUnit")->currentIndex());
    // The binding that made the call is gone; the open sheet still runs the module's code.
    EXPECT_TRUE(recurrenceLoaded());
    EXPECT_TRUE(frame.exited.empty());
    EXPECT_EQ(QStringLiteral("EVERY 3 MONTH"),
              dynamic_cast<ht::recurrence::RecurrenceSheet*>(sheet.data())->ruleText());
}

// The road back to a recurring journal entry: its scheduled item, edited from
// the to-do list, opens the real accounting module's journal page on the
// template; what the user changes there is saved into the template and its
// scheduled item, and nothing is posted.
TEST_F(RecurrenceHostTest, ARecurringJournalEditedFromItsScheduledItemChangesItsTemplate)
{
    session.rights[50] = 1;
    auto* page = open<CGenJournalDlg>(&GenJournal, 0, 0);
    ASSERT_NE(nullptr, page);
    page->m_dateCtrl->setDate(QDate(2014, 3, 20));
    page->m_memoEdit->setText(QStringLiteral("Snow removal"));
    page->m_recurCheck->click();
    inSheet<QSpinBox>("repeatStep")->setValue(2);
    enterLines(*page, QStringLiteral("75"));
    page->saveCloseButton->click();
    ASSERT_TRUE(windowClosed());
    const int journal = value(QStringLiteral("SELECT ID FROM generalledger_recur")).toInt();
    const QString rule = value(QStringLiteral("SELECT recurrence FROM futureitems"));
    std::vector<TODOPARAM> items = journalItemsDue(COleDateTime(2014, 4, 30, 0, 0, 0));
    ASSERT_EQ(1u, items.size());

    ht::test::LoadedModule futureItems(QString::fromLatin1(ht::futureitems::kModule));
    ASSERT_TRUE(futureItems);
    const EditFutureFn edit = futureItems.get(ht::futureitems::kEditFuture);
    // Edited from the to-do list, which makes way for the page.
    QDialog todo;
    todo.setObjectName(QStringLiteral("FutureItemsList"));
    QWidget list(&todo);
    todo.open();
    int saved = -1;
    QWidget* reopened = openBy<QWidget>([&] { saved = edit(&session, &list, &items[0]); });
    ASSERT_NE(nullptr, reopened);
    EXPECT_EQ(0, saved);
    EXPECT_EQ(QDialog::Rejected, todo.result());
    EXPECT_FALSE(todo.isVisible());
    EXPECT_EQ(accounting::kTemplateMarker, frame.requests[0].context_building_id);
    EXPECT_EQ(journal, frame.requests[0].record_id);
    EXPECT_EQ(rule, frame.requests[0].string_arg);
    // The page comes from the module itself: it is reached through its controls.
    auto* memo = reopened->findChild<QLineEdit*>(QStringLiteral("memoEdit"));
    auto* grid = reopened->findChild<CGenJournalGrid*>(QStringLiteral("journalGrid"));
    auto* recur = reopened->findChild<QCheckBox*>(QStringLiteral("recurCheck"));
    ASSERT_TRUE(memo && grid && recur);
    EXPECT_EQ(QStringLiteral("Snow removal"), memo->text());
    EXPECT_TRUE(recur->isChecked());
    EXPECT_EQ(2, inSheet<QSpinBox>("repeatStep")->value());

    memo->setText(QStringLiteral("Snow and ice removal"));
    // Each line takes two rows: the debit on row 1, the bank's credit on row 3.
    entrytest::typeInto(*grid, 1, CGenJournalGrid::kDebit, QStringLiteral("90"));
    entrytest::typeInto(*grid, 3, CGenJournalGrid::kCredit, QStringLiteral("90"));
    prompts.clear();
    reopened->findChild<QPushButton*>(QStringLiteral("saveCloseButton"))->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    ASSERT_TRUE(windowClosed());

    EXPECT_EQ(QStringLiteral("0|0"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', "
                                                          "(SELECT COUNT(*) FROM expenseentry))")));
    EXPECT_EQ(QStringLiteral("%1|Snow and ice removal").arg(journal),
              value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, '|', Memo)) FROM generalledger_recur")));
    EXPECT_EQ((std::vector<QStringList>{{"101", "90.00"}, {"102", "-90.00"}}),
              rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2) FROM extraexpenseentry WHERE RecordType = 4 AND "
                                  "RecordID = %1 ORDER BY ChartID")
                       .arg(journal)));
    EXPECT_EQ(QStringLiteral("%1|Recurring GJ Entry:Snow and ice removal|%2|%3").arg(items[0].ID).arg(rule).arg(journal),
              value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(f.ID, '|', f.Description, '|', f.recurrence, '|', "
                                   "l.journal_id)) FROM futureitems f JOIN futureitems_generalledger l ON l.future_id "
                                   "= f.ID")));
    expectBooksAgree();
}

// A scheduled journal item whose template link is gone opens nothing and says so.
TEST_F(RecurrenceHostTest, AJournalItemWithoutItsTemplateOpensNothing)
{
    session.rights[50] = 1;
    sql(QStringLiteral("INSERT INTO futureitems (ID, `sql`, recurrence, type, `date`, duedate) VALUES (502, '677;', "
                       "'EVERY 1 MONTH', 7, '2014-03-05', '2014-03-05')"));
    std::vector<TODOPARAM> items = journalItemsDue(COleDateTime(2014, 4, 30, 0, 0, 0));
    ASSERT_EQ(1u, items.size());
    ht::test::LoadedModule futureItems(QString::fromLatin1(ht::futureitems::kModule));
    ASSERT_TRUE(futureItems);
    frame.requests.clear();
    EXPECT_EQ(0, futureItems.get(ht::futureitems::kEditFuture)(&session, nullptr, &items[0]));
    EXPECT_TRUE(frame.requests.empty());
    EXPECT_EQ(QStringList{"The recurring journal entry of this item is no longer stored."}, prompts.texts());
}

// A template's save writes the rule beside its page: a change of the rule
// alone is a change, which closing the window asks to save; a template left
// as it opened closes without a question.
TEST_F(RecurrenceHostTest, ClosingATemplateAsksOnlyOnceItsPageOrItsRuleChanged)
{
    storeTemplates();
    const struct {
        const char* name;
        AccountingEditorFn command;
        int templateId;
        const char* question;
    } pages[] = {
        {"journal entry", &GenJournal, 12, "Would you like to save the current item?"},
        {"cheque", &Payments, 62, "Would you like to save the current payment?"},
        {"sale", &SalesInvoicing, 13, "Would you like to save the current item?"},
    };
    for (const auto& p : pages) {
        for (const bool ruleChanged : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, rule %2").arg(p.name, ruleChanged ? "changed" : "kept").toStdString());
            prompts.clear();
            QWidget* page = open<QWidget>(p.command, accounting::kTemplateMarker, p.templateId);
            ASSERT_NE(nullptr, page);
            auto* recur = page->findChild<QCheckBox*>(QStringLiteral("recurCheck"));
            ASSERT_TRUE(recur && recur->isChecked());
            if (ruleChanged)
                inSheet<QSpinBox>("repeatStep")->setValue(inSheet<QSpinBox>("repeatStep")->value() + 1);
            ht::ViewInterface* hosted = ht::viewOf(sheet);
            ASSERT_NE(nullptr, hosted);
            prompts.answerNext(ht::IDCANCEL);
            EXPECT_EQ(ruleChanged ? 1 : 0, hosted->queryClose());
            EXPECT_EQ(ruleChanged ? QStringList{QString::fromLatin1(p.question)} : QStringList(), prompts.texts());
            delete window;
        }
    }
}

// The road back to a recurring cheque and a recurring sale, as to a recurring
// journal entry: the scheduled item, edited from the to-do list, opens the
// real accounting module's page on its template, with its rule beside it; an
// item whose template is gone opens nothing and says so.
TEST_F(RecurrenceHostTest, RecurringChequesAndSalesAreFoundAgainFromTheirScheduledItems)
{
    storeTemplates();
    ht::test::LoadedModule futureItems(QString::fromLatin1(ht::futureitems::kModule));
    ASSERT_TRUE(futureItems);
    const EditFutureFn edit = futureItems.get(ht::futureitems::kEditFuture);
    const struct {
        const char* name;
        int item;
        const char* type;
        int templateId;
        const char* shownName;  // the name the page shows for the template
        const char* rule;
        const char* gone;
    } items[] = {
        {"cheque", 502, "6", 62, "Birch", "EVERY 2 WEEK", "The recurring cheque of this item is no longer stored."},
        {"sale", 503, "8", 13, "Olive Grant", "EVERY 1 YEAR", "The recurring sale of this item is no longer stored."},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.name);
        TODOPARAM item;
        item.ID = i.item;
        item.Type = QString::fromLatin1(i.type);
        QDialog todo;
        todo.setObjectName(QStringLiteral("FutureItemsList"));
        QWidget list(&todo);
        todo.open();
        int saved = -1;
        prompts.clear();
        // The plain item editor is no road back: closed, so that the test fails rather than waits.
        QTimer::singleShot(0, [] {
            if (auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                editor && editor->objectName() == QLatin1String("FutureItemEditor"))
                editor->reject();
        });
        QWidget* page = openBy<QWidget>([&] { saved = edit(&session, &list, &item); });
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(0, saved);
        EXPECT_EQ(QStringList(), prompts.texts());
        EXPECT_EQ(QDialog::Rejected, todo.result());
        EXPECT_EQ(accounting::kTemplateMarker, frame.requests[0].context_building_id);
        EXPECT_EQ(i.templateId, frame.requests[0].record_id);
        EXPECT_EQ(QString::fromLatin1(i.rule), frame.requests[0].string_arg);
        auto* recur = page->findChild<QCheckBox*>(QStringLiteral("recurCheck"));
        ASSERT_TRUE(recur && recur->isChecked());
        QStringList texts;
        for (const QLineEdit* line : page->findChildren<QLineEdit*>())
            texts << line->text();
        for (const QLabel* label : page->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QString::fromLatin1(i.shownName))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromLatin1(i.rule),
                  dynamic_cast<ht::recurrence::RecurrenceSheet*>(sheet.data())->ruleText());
        delete window;

        sql(QStringLiteral("DELETE FROM futureitems_payment WHERE future_id = %1").arg(i.item));
        sql(QStringLiteral("DELETE FROM futureitems_sales WHERE future_id = %1").arg(i.item));
        frame.requests.clear();
        EXPECT_EQ(0, edit(&session, nullptr, &item));
        EXPECT_TRUE(frame.requests.empty());
        EXPECT_EQ(QStringList{QString::fromLatin1(i.gone)}, prompts.texts());
    }
}

// A page holds the entry it opened, and after each save that keeps the entry
// on the page (a print), the entry as stored: New, and then closing, ask
// nothing, on every posting page that keeps what it saved, whether the entry
// was opened and left or changed and saved by a print.
TEST_F(RecurrenceHostTest, APageAsksNothingAboutWhatItJustOpenedOrSaved)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    session.rights[40] = 1;
    session.rights[50] = 1;
    session.rights[60] = 1;
    const int invoice = saveInvoice(QStringLiteral("100.00"));
    CGenJournalDlg& journalPage = openPage();
    journalPage.m_dateCtrl->setDate(QDate(2014, 3, 10));
    enterLines(journalPage, QStringLiteral("75"));
    ASSERT_TRUE(journalPage.ValidateEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int journal = journalPage.itemId();
    emptyTables({"customers", "payments_recur"});
    sql(QStringLiteral("DELETE FROM chartofaccounts WHERE ID IN (120, 401)"));
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                       "VALUES (120, '1200', 'Receivables', 2, 1, 3), (401, '4000', 'Sales', 9, 1, 3)"));
    sql(QStringLiteral("UPDATE companies SET other_rec = 120 WHERE ID = 3"));
    sql(QStringLiteral("INSERT INTO customers (ID, Name, AccountID, CompanyID, IsActive) VALUES (31, 'Maple Cafe', "
                       "401, 3, 1)"));
    CSalesInvoicing salePage(&session, nullptr, 0, 0);
    salePage.loadPage(&(this->JournalPageTest::sheet));
    salePage.customerTypeCombo->setCurrentIndex(1);
    salePage.OnCustomerTypeChange();
    salePage.customerCombo->SetCurSelData(31, 0);
    salePage.OnCustomerChange();
    salePage.m_dateCtrl->setDate(QDate(2014, 3, 10));
    entrytest::choose(*salePage.lineGrid, 1, CAccountingGrid::kAccount, QStringLiteral("4000"));
    entrytest::typeInto(*salePage.lineGrid, 1, CAccountingGrid::kAmount, QStringLiteral("45"));
    ASSERT_TRUE(salePage.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int sale = salePage.itemId();
    sql(QStringLiteral("INSERT INTO payments (ID, VendorID, payment_type, companyid, Name, ItemNumber, `date`, period, "
                       "ChartID, voided, printed, reconciled, tax_id) VALUES (63, 22, 0, 3, 'Birch', '306', "
                       "'2014-03-12', '2014-03-01', 102, 0, 0, 0, 0)"));
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, companyid, `date`, "
                       "period) VALUES (1, 63, 0, 101, 40, 3, '2014-03-12', '2014-03-01'), (1, 63, -1, 102, -40, 3, "
                       "'2014-03-12', '2014-03-01')"));
    ASSERT_GT(invoice, 0);
    ASSERT_GT(journal, 0);
    ASSERT_GT(sale, 0);

    const struct {
        const char* name;
        AccountingEditorFn command;
        int stored;
        int print;
    } pages[] = {
        {"invoice", &InvoiceDlg, invoice, CInvoiceDlg::kPrintInvoice},
        {"journal entry", &GenJournal, journal, CAccountingParentDlg::kPrintItem},
        {"sale", &SalesInvoicing, sale, CAccountingParentDlg::kPrintItem},
        {"payment", &Payments, 63, accounting::PaymentCommands::kPrintPayment},
    };
    for (const auto& p : pages) {
        for (const bool printed : {false, true}) {
            SCOPED_TRACE(
                QStringLiteral("%1, %2").arg(p.name, printed ? "changed and printed" : "opened").toStdString());
            // A new page, on which the user opens the stored entry.
            QWidget* page = open<QWidget>(p.command, 0, 0);
            ASSERT_NE(nullptr, page);
            ht::ViewInterface* hosted = ht::viewOf(sheet);
            ASSERT_NE(nullptr, hosted);
            const auto seen = accounting::test::pickWhenOpen(p.stored);
            prompts.clear();
            hosted->OnCommand(CAccountingParentDlg::kOpenItem);
            ASSERT_TRUE(seen->shown);
            EXPECT_EQ(QStringList(), prompts.texts());
            reports.calls().clear();
            if (printed) {
                page->findChild<QDateEdit*>(QStringLiteral("dateEdit"))->setDate(QDate(2014, 3, 11));
                prompts.clear();
                hosted->OnCommand(p.print);
                // The payment's save may go on to ask about the bank's reserve.
                EXPECT_EQ(QStringLiteral("You must first save this item before printing. Would you like to save?"),
                          prompts.texts().value(0));
                EXPECT_EQ(1u, reports.calls().size());
            }
            prompts.clear();
            hosted->OnCommand(CAccountingParentDlg::kNewItem);
            EXPECT_EQ(QStringList(), prompts.texts());
            EXPECT_EQ(0, hosted->queryClose());
            EXPECT_EQ(QStringList(), prompts.texts());
            delete window;
        }
    }
    // What the prints saved is stored.
    EXPECT_EQ(QStringLiteral("2014-03-11"), value(QStringLiteral("SELECT `date` FROM payments WHERE ID = 63")));
    expectBooksAgree();
}

TEST_F(RecurrenceHostTest, TheInvoicePageSavesAndClosesOrCancelsItsWindow)
{
    auto* page = open<CInvoiceDlg>(&InvoiceDlg, 0, 0);
    ASSERT_NE(nullptr, page);
    // An invoice does not recur: no rule beside it.
    EXPECT_TRUE(inSheet<QGroupBox>("repeatBox")->isHidden());
    chooseVendor(*page, 21);
    setDate(page->m_dateCtrl, 2014, 3, 10);
    page->m_entryNumberEdit->setText(QStringLiteral("H-1"));
    enterLine(*page, QStringLiteral("64"));
    ht::test::saveScreenshot(window, QStringLiteral("invoice_page_in_host"));

    // The window's closing question reaches the page; Cancel keeps it open with its entry.
    ht::ViewInterface* hosted = ht::viewOf(sheet);
    ASSERT_NE(nullptr, hosted);
    prompts.answerNext(ht::IDCANCEL);
    EXPECT_EQ(1, hosted->queryClose());
    EXPECT_EQ(QStringList{"Would you like to save the current item?"}, prompts.texts());
    EXPECT_EQ(QStringLiteral("H-1"), page->m_entryNumberEdit->text());
    // The frame's commands reach the page through the sheet.
    EXPECT_TRUE(hosted->isCommandEnabled(CAccountingParentDlg::kShowGL));

    prompts.clear();
    page->saveCloseButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringLiteral("H-1|64.00"),
              value(QStringLiteral("SELECT CONCAT(ItemNumber, '|', (SELECT FORMAT(SUM(Amount), 2) FROM expenseentry "
                                   "WHERE RecordType = 3 AND Amount > 0)) FROM invoices")));
    ASSERT_TRUE(windowClosed());

    // Cancel on an empty page closes at once; with an entry it asks, and Cancel there keeps the window.
    page = open<CInvoiceDlg>(&InvoiceDlg, 0, 0);
    ASSERT_NE(nullptr, page);
    chooseVendor(*page, 22);
    prompts.answerNext(ht::IDCANCEL);
    page->cancelButton->click();
    EXPECT_EQ(QStringList{"Would you like to save the current item?"}, prompts.texts());
    QTest::qWait(20);
    EXPECT_FALSE(window.isNull());
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    page->cancelButton->click();
    ASSERT_TRUE(windowClosed());
    EXPECT_EQ(QStringLiteral("1"), count("invoices"));
    EXPECT_EQ(2u, frame.exited.size());
    expectBooksAgree();
}

// Enter in an edit box of each posting page, in its window as the program
// shows it, is "Save and New": the entry is stored once and the page is
// empty for the next. Enter on a focused push button presses that button:
// Cancel on the empty page closes the window.
TEST_F(RecurrenceHostTest, EnterSavesAndStartsTheNextEntryOnEveryPostingPage)
{
    for (int right : {47, 48, 50, 60})
        session.rights[size_t(right)] = 1;
    emptyTables({"customers", "payments_recur"});
    sql(QStringLiteral("DELETE FROM chartofaccounts WHERE ID IN (120, 401)"));
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                       "VALUES (120, '1200', 'Receivables', 2, 1, 3), (401, '4000', 'Sales', 9, 1, 3)"));
    sql(QStringLiteral("UPDATE companies SET other_rec = 120, bankid = 102 WHERE ID = 3"));
    sql(QStringLiteral("DELETE FROM customers"));
    sql(QStringLiteral("INSERT INTO customers (ID, Name, AccountID, CompanyID, IsActive) VALUES (31, 'Maple Cafe', "
                       "401, 3, 1)"));
    using Fill = QLineEdit* (*)(CAccountingParentDlg*);
    const struct {
        const char* name;
        AccountingEditorFn command;
        Fill fill;  // enters an entry as a user does; the edit box Enter is pressed in
        const char* stored;
    } cases[] = {
        {"general journal", &GenJournal,
         [](CAccountingParentDlg* p) {
             auto* page = qobject_cast<CGenJournalDlg*>(p);
             enterLines(*page, QStringLiteral("75"));
             page->m_memoEdit->setText(QStringLiteral("Roof"));
             return page->m_memoEdit;
         },
         "SELECT COUNT(*) FROM generalledger"},
        {"vendor invoice", &InvoiceDlg,
         [](CAccountingParentDlg* p) {
             auto* page = qobject_cast<CInvoiceDlg*>(p);
             chooseVendor(*page, 21);
             page->m_entryNumberEdit->setText(QStringLiteral("H-7"));
             enterLine(*page, QStringLiteral("64"));
             return page->m_entryNumberEdit;
         },
         "SELECT COUNT(*) FROM invoices"},
        {"sales invoice", &SalesInvoicing,
         [](CAccountingParentDlg* p) {
             auto* page = qobject_cast<CSalesInvoicing*>(p);
             page->customerTypeCombo->setCurrentIndex(1);
             page->OnCustomerTypeChange();
             page->customerCombo->SetCurSelData(31, 0);
             page->OnCustomerChange();
             page->m_advanceCheck->setChecked(false);
             page->UpdateEntryNumberEdit();
             page->m_entryNumberEdit->setText(QStringLiteral("S-7"));
             entrytest::choose(*page->lineGrid, 1, CAccountingGrid::kAccount, QStringLiteral("4000"));
             entrytest::typeInto(*page->lineGrid, 1, CAccountingGrid::kAmount, QStringLiteral("30"));
             return page->m_entryNumberEdit;
         },
         "SELECT COUNT(*) FROM sales WHERE sales_type = 0"},
        {"deposit", &Deposits,
         [](CAccountingParentDlg* p) {
             auto* page = qobject_cast<CDepositDlg*>(p);
             page->bankCombo->SetCurSelData(102, 0);
             entrytest::choose(*page->other_grid, 1, CAccountingGrid::kAccount, QStringLiteral("5100"));
             entrytest::typeInto(*page->other_grid, 1, CAccountingGrid::kAmount, QStringLiteral("40"));
             page->memoEdit->setText(QStringLiteral("Refund"));
             return page->memoEdit;
         },
         "SELECT COUNT(*) FROM deposits"},
        {"cheque distribution", &DistributeCheque,
         [](CAccountingParentDlg* p) {
             auto* page = qobject_cast<CDistributeCheque*>(p);
             page->customerCombo->SetCurSelData(31, 0);
             page->m_entryNumberEdit->setText(QStringLiteral("3301"));
             page->totalEdit->setText(QStringLiteral("50"));
             entrytest::choose(*page->glGrid, 1, CGenJournalGrid::kAccount, QStringLiteral("5100"));
             entrytest::typeInto(*page->glGrid, 1, CGenJournalGrid::kCredit, QStringLiteral("50"));
             page->memoEdit->setText(QStringLiteral("Harbour"));
             return page->memoEdit;
         },
         "SELECT COUNT(*) FROM sales WHERE sales_type = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = open<CAccountingParentDlg>(c.command, 0, 0);
        ASSERT_NE(nullptr, page);
        const int before = value(QLatin1String(c.stored)).toInt();
        QLineEdit* edit = c.fill(page);
        ASSERT_FALSE(page->IsEmpty());
        prompts.clear();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(QStringList(), prompts.texts());
        EXPECT_EQ(before + 1, value(QLatin1String(c.stored)).toInt());
        EXPECT_TRUE(page->IsEmpty());
        // A cleared deposit page holds a deposit not yet stored, -1.
        EXPECT_EQ(qobject_cast<CDepositDlg*>(page) ? -1 : 0, page->itemId());
        EXPECT_FALSE(window.isNull());

        QApplication::setActiveWindow(area);
        page->cancelButton->setFocus();
        ASSERT_EQ(page->cancelButton, QApplication::focusWidget());
        QTest::keyClick(page->cancelButton, Qt::Key_Return);
        EXPECT_EQ(before + 1, value(QLatin1String(c.stored)).toInt());
        EXPECT_TRUE(windowClosed());
    }
    expectBooksAgree();
}

// Escape in each posting page, in its window as the frame shows it (the view
// closes its window on a key that nobody takes), leaves the page and its
// window open, even when there is nothing to save.
TEST_F(RecurrenceHostTest, EscapeNeverClosesAPostingPage)
{
    for (int right : {40, 47, 48, 50, 60})
        session.rights[size_t(right)] = 1;
    const struct {
        const char* name;
        AccountingEditorFn command;
    } cases[] = {
        {"general journal", &GenJournal},           {"vendor invoice", &InvoiceDlg},
        {"sales invoice", &SalesInvoicing},         {"deposit", &Deposits},
        {"cheque distribution", &DistributeCheque}, {"payment", &PaymentsNonModal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> page = open<QWidget>(c.command, 0, 0);
        ASSERT_NE(nullptr, page);
        ht::Dialog::applyLook(view, ht::Dialog::Look::FormView);
        auto* base = qobject_cast<CAccountingParentDlg*>(page);
        QLineEdit* edit = base ? base->m_entryNumberEdit : page->findChild<QLineEdit*>(QStringLiteral("memoEdit"));
        ASSERT_NE(nullptr, edit);
        prompts.clear();
        QTest::keyClick(edit, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window.isNull());
        EXPECT_FALSE(page.isNull());
        EXPECT_EQ(QStringList(), prompts.texts());
        window->close();
        EXPECT_TRUE(windowClosed());
    }
}

}  // namespace
