// Printing a mail merge's letters again from the reprint view: the batches
// by number, size and day, the chosen batch's letters, and Reprint all.

#include "controls/documents/print_start.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/notes/notes_list.h"
#include "core/menu/export_menu.h"
#include "core/util/month_arithmetic.h"
#include "modules/Notes/notes_views.h"
#include "modules/Notes/reprint/reprint_batch_dlg.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "modules/Notes/tests/print_hook.h"
#include "tests/support/screenshot.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>

#include <gtest/gtest.h>

using notes::test::NotesSessionTest;
using notes::test::PrintHook;
using notes::test::packageOf;
using notes::test::settle;

namespace {

QString shortDate(int year, int month, int day)
{
    return QDate(year, month, day).toString(ht::shortDatePattern(QLatin1Char('/')));
}

}  // namespace

// Letters to the three tenants of Maple Court: batch 3 holds 25 filed on
// 5 March (one row written the next day), batch 4 two; batch 8 is a cheque
// run, not letters.
class ReprintBatchTest : public NotesSessionTest {
protected:
    void SetUp() override
    {
        NotesSessionTest::SetUp();
        sql("DELETE FROM batches");
        sql("DELETE FROM people WHERE TenantID BETWEEN 901 AND 903");
        sql("DELETE FROM tenantinfo WHERE ID BETWEEN 901 AND 903");
        sql("DELETE FROM apts WHERE ID BETWEEN 91 AND 93");
        sql("DELETE FROM buildings WHERE ID = 9");
        sql("INSERT INTO buildings (ID, Name) VALUES (9, 'Maple Court')");
        sql("INSERT INTO apts (ID, Name, BuildingID) VALUES (91, '101', 9), (92, '102', 9), (93, '103', 9)");
        sql("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (901, 91, 0), (902, 92, 0), (903, 93, 0)");
        sql("INSERT INTO people (TenantID, LastName, Type) VALUES (901, 'Lee', 'Primary'), (902, 'Roy', 'Primary'), "
            "(903, 'Tam', 'Primary')");
        for (int i = 1; i <= 25; ++i) {
            const int id = storeNote(12, 901 + i % 3, QStringLiteral("Rent letter %1").arg(i, 2, 10, QLatin1Char('0')),
                                     packageOf(QStringLiteral("<p>Letter %1</p>").arg(i)));
            sql(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid, added) VALUES (3, 4, %1, '%2')")
                    .arg(id)
                    .arg(i == 7 ? QStringLiteral("2026-03-06 08:00:00") : QStringLiteral("2026-03-05 09:15:00")));
        }
        for (const char* description : {"Renewal A", "Renewal B"}) {
            const int id = storeNote(12, 902, QString::fromLatin1(description), packageOf(QStringLiteral("<p>R</p>")));
            sql(QStringLiteral("INSERT INTO batches (batch_id, recordtype, recordid, added) VALUES (4, 4, %1, "
                               "'2026-04-01 10:00:00')")
                    .arg(id));
        }
        sql("INSERT INTO batches (batch_id, recordtype, recordid, added) VALUES (8, 2, 1, '2026-04-02 10:00:00')");
    }
    CReprintBatchDlg* openView()
    {
        EXPORTMENU request;
        request.module = QStringLiteral("Notes");
        request.call_type = 6;
        request.view_class = &notes::kReprintBatchDlg;
        frame.runExportMenu(request);
        return frame.views.empty() ? nullptr : dynamic_cast<CReprintBatchDlg*>(frame.views.back().data());
    }
    static QStringList listed(CReprintBatchDlg* view)
    {
        QStringList texts;
        CNotesList* list = view->tabs()->GetListCtrl();
        // The description is the last column, after the tenant's.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(list->columnCount() - 1);
        return texts;
    }
};

// Each batch of letters by its number, size and first day; the letters of the one chosen.
TEST_F(ReprintBatchTest, ListsTheBatchesOfLettersAndTheLettersOfOne)
{
    CReprintBatchDlg* view = openView();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    QStringList batches;
    for (int i = 0; i < view->batchBox()->count(); ++i)
        batches << view->batchBox()->itemText(i) + QLatin1Char('=') + view->batchBox()->itemData(i).toString();
    EXPECT_EQ((QStringList{QStringLiteral("3 -- 25 item(s), created ") + shortDate(2026, 3, 5) + QStringLiteral("=3"),
                           QStringLiteral("4 -- 2 item(s), created ") + shortDate(2026, 4, 1) + QStringLiteral("=4")}),
              batches);
    EXPECT_EQ(QStringList(), listed(view)) << "no batch chosen yet";

    view->batchBox()->setCurrentIndex(0);
    QStringList letters = listed(view);
    ASSERT_EQ(25, letters.size());
    letters.sort();
    EXPECT_EQ(QStringLiteral("Rent letter 01"), letters.first());
    EXPECT_EQ(QStringLiteral("Rent letter 25"), letters.last());

    view->batchBox()->setCurrentIndex(1);
    letters = listed(view);
    letters.sort();
    EXPECT_EQ((QStringList{QStringLiteral("Renewal A"), QStringLiteral("Renewal B")}), letters);
    ht::test::saveScreenshot(view->window(), QStringLiteral("reprint_batch"));
}

// Each letter of the batch prints once, without the print dialog, and
// nothing new is filed: no Notes row, no batches row.
TEST_F(ReprintBatchTest, ReprintAllPrintsEachLetterOnceAndFilesNothing)
{
    CReprintBatchDlg* view = openView();
    ASSERT_NE(nullptr, view);
    view->batchBox()->setCurrentIndex(1);
    const QStringList shown = listed(view);
    const QString notesBefore = value("SELECT CONCAT(COUNT(*), '/', MAX(ID)) FROM Notes");
    const QString batchesBefore = value("SELECT COUNT(*) FROM batches");
    const std::size_t requestsBefore = frame.requests.size();
    PrintHook hook;
    view->reprintButton()->click();
    settle();
    EXPECT_EQ((QList<bool>{false, false}), hook.prompts);
    QStringList printed;
    for (std::size_t i = requestsBefore; i < frame.requests.size(); ++i)
        printed << frame.requests[i].label;
    EXPECT_EQ(shown, printed) << "in the list's order";
    EXPECT_EQ(notesBefore, value("SELECT CONCAT(COUNT(*), '/', MAX(ID)) FROM Notes"));
    EXPECT_EQ(batchesBefore, value("SELECT COUNT(*) FROM batches"));
    EXPECT_EQ(QStringList(), prompts.texts());
}

// A letter whose print did not start ends the reprint: the letters after it
// are not opened to print nothing, one after the other.
TEST_F(ReprintBatchTest, ReprintAllStopsAtALetterThatDidNotPrint)
{
    CReprintBatchDlg* view = openView();
    ASSERT_NE(nullptr, view);
    view->batchBox()->setCurrentIndex(1);
    ASSERT_EQ(2, listed(view).size());
    const std::size_t requestsBefore = frame.requests.size();
    int asked = 0;
    ht::PrintStart::setSetUp([&](QPrinter&, const ht::PrintJob&) {
        ++asked;
        return false;
    });
    view->reprintButton()->click();
    settle();
    ht::PrintStart::setSetUp({});
    EXPECT_EQ(1, asked);
    EXPECT_EQ(requestsBefore + 1, frame.requests.size()) << "only the first letter was opened";
}

// Before the program hands over its session the view reads nothing.
TEST_F(ReprintBatchTest, WithoutASessionNothingIsRead)
{
    CReprintBatchDlg view;
    view.OnUpdate(ht::ViewInterface::SessionHint, nullptr, nullptr);
    EXPECT_EQ(0, view.batchBox()->count());
    view.reprintButton()->click();
    EXPECT_EQ(QStringList(), listed(&view));
}

// Without batches the box and the list are empty and Reprint all prints nothing.
TEST_F(ReprintBatchTest, WithoutBatchesNothingIsListedOrPrinted)
{
    sql("DELETE FROM batches WHERE recordtype = 4");
    CReprintBatchDlg* view = openView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(0, view->batchBox()->count());
    PrintHook hook;
    view->reprintButton()->click();
    settle();
    EXPECT_TRUE(hook.prompts.isEmpty());
    EXPECT_EQ(QStringList(), listed(view));
}
