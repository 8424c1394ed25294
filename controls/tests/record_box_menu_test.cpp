// The menu of a record box: right-clicking its text opens the box's own menu,
// or none; its "&Rename" asks again after a name that is taken.

#include "controls/db_cbox.h"
#include "controls/rename.h"
#include "controls/tests/fruit_record.h"
#include "tests/support/session_test.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Restrictions = std::map<QString, QString>;

// The entries of every menu that a right-click on `target` opens, each menu closed once read.
QStringList menuOfRightClick(QWidget* target)
{
    QStringList entries;
    const auto readOpenMenu = [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text();
        menu->close();
    };
    // A menu that waits for its choice is read while it waits; one that does not, once the click is handled.
    QTimer whileOpen;
    whileOpen.setInterval(0);
    QObject::connect(&whileOpen, &QTimer::timeout, readOpenMenu);
    whileOpen.start();
    const QPoint at = target->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &click);
    readOpenMenu();
    return entries;
}

// Stands in for the user at each rename dialog that opens: notes what it shows
// (current value, selected new value), types the next name and presses OK.
class RenameAnswers {
public:
    explicit RenameAnswers(QStringList names) : m_names(std::move(names))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<CRename*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || m_names.isEmpty())
                return;
            shown << dialog->currentEdit()->text() + QStringLiteral(" | ") + dialog->m_Edit->selectedText();
            dialog->m_Edit->setText(m_names.takeFirst());
            dialog->okButton()->click();
        });
        m_timer.start();
    }

    QStringList shown;

private:
    QStringList m_names;
    QTimer m_timer;
};

class RecordBoxMenuTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        FRUIT::createTable({"('Apple', 'tree', 0, 1)", "('Banana', 'plant', 0, 1)"});
        SessionTest::SetUp();
        box = new CDBCBox<FRUIT>(&window);
        box->setEditable(true);
        window.show();
        Restrictions shop{{QStringLiteral("shop"), QStringLiteral("1")}};
        box->SetData(&session, shop, false);
        box->setCurrentIndex(box->findText(QStringLiteral("Apple")));
    }

    QWidget window;
    CDBCBox<FRUIT>* box = nullptr;
};

TEST_F(RecordBoxMenuTest, RightClickOnTheTextOpensTheBoxsMenuOrNone)
{
    ASSERT_NE(nullptr, box->lineEdit());
    box->EnableRename(1);
    ASSERT_TRUE(box->RenameOffered());
    EXPECT_EQ(QStringList{QStringLiteral("&Rename")}, menuOfRightClick(box->lineEdit()));
    // Without the rename command there is no menu at all, not the edit's own.
    box->EnableRename(0);
    EXPECT_EQ(QStringList(), menuOfRightClick(box->lineEdit()));
}

// The name refused as taken is what the dialog asks about next: shown as the
// current value and selected as the new one.
TEST_F(RecordBoxMenuTest, ATakenNameIsAskedAboutAgainAsTheCurrentValue)
{
    box->EnableRename(1);
    RenameAnswers user({QStringLiteral("Banana"), QStringLiteral("Cherry")});
    box->OnSubmenuRename();
    EXPECT_EQ((QStringList{QStringLiteral("Apple | Apple"), QStringLiteral("Banana | Banana")}), user.shown);
    EXPECT_EQ(QStringList{QStringLiteral("An item with that name already exists. Please type in another name.")},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM fields_fruit WHERE Name = 'Cherry'")));
}

// A plain list never watches its text: right-clicking it shows the edit's own menu.
TEST_F(RecordBoxMenuTest, APlainListsTextKeepsTheEditsOwnMenu)
{
    CDBList plain(&window);
    plain.setEditable(true);
    plain.addItem(QStringLiteral("Canada"));
    plain.setCurrentIndex(0);
    plain.EnableRename(1);
    plain.show();
    EXPECT_FALSE(menuOfRightClick(plain.lineEdit()).isEmpty());
}

}  // namespace
