#include "controls/scheduled/future_list.h"
#include "core/property/future_items_exports.h"
#include "tests/support/loaded_module.h"
#include "tests/support/session_test.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

class FutureItemsListTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        for (auto& list : session.listPerms)
            list.all = 1;
        db().exec(QStringLiteral("DELETE FROM futureitems"));
        m_module.emplace(QString::fromLatin1(ht::futureitems::kModule));
        ASSERT_TRUE(*m_module);
    }

    void TearDown() override
    {
        m_module.reset();
        SessionTest::TearDown();
    }

    FutureItemsFn futureItems() { return m_module->get(ht::futureitems::kFutureItems); }

private:
    std::optional<ht::test::LoadedModule> m_module;
};

TEST_F(FutureItemsListTest, ShowsTheOpenToDosTasksAndWorkOrdersFromToday)
{
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Type, Description, `Date`, DueDate, Done) VALUES "
                             "(1, 0, 'Post the rent', CURDATE() + INTERVAL 3 DAY, CURDATE() + INTERVAL 3 DAY, 0), "
                             "(2, 1, 'Call the plumber', CURDATE() + INTERVAL 4 DAY, CURDATE() + INTERVAL 4 DAY, 0), "
                             "(3, 4, 'Fix the roof', CURDATE() + INTERVAL 5 DAY, CURDATE() + INTERVAL 5 DAY, 0), "
                             "(4, 2, 'Move out', CURDATE() + INTERVAL 6 DAY, CURDATE() + INTERVAL 6 DAY, 0), "
                             "(5, 1, 'Done already', CURDATE() + INTERVAL 7 DAY, CURDATE() + INTERVAL 7 DAY, 1), "
                             "(6, 1, 'Overdue', CURDATE() - INTERVAL 30 DAY, CURDATE() - INTERVAL 30 DAY, 0)"));
    QWidget link;
    QStringList shown;
    QString title;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        title = dialog->windowTitle();
        owner = dialog->parentWidget();
        auto* list = dialog->findChild<CFutureList*>();
        ASSERT_NE(nullptr, list);
        for (int row = 1; row < list->GetRowCount(); ++row)
            shown << list->GetTodo(row).Description;
        dialog->reject();
    });
    EXPECT_EQ(1, futureItems()(&session, &link));
    EXPECT_EQ(QStringLiteral("Todo"), title);
    EXPECT_EQ(&link, owner);
    shown.sort();
    EXPECT_EQ((QStringList{"Call the plumber", "Fix the roof", "Overdue", "Post the rent"}), shown);
}

TEST_F(FutureItemsListTest, WithoutASessionShowsNothing)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    EXPECT_EQ(0, futureItems()(nullptr, nullptr));
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}

}  // namespace
