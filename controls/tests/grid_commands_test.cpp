// A command acts on what the user sees: an amount still being typed into a
// grid cell is the cell's value when a command of its window runs, whichever
// road the command takes (a ribbon button, a toolbar button, a menu item, a
// shortcut, a link, a command sent to the window), none of which takes the
// focus from the cell. A click elsewhere, or inside the cell's own editor,
// leaves the edit open.

#include "controls/gridkit/grid_cell_parsed_edit.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/hyper_link.h"
#include "controls/parsed_edit.h"
#include "controls/record_tool_bar.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "platform/view_interface.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace gridkit;

namespace {

constexpr int kSaveCommand = 57603;

// A view holding a grid of amounts; Save keeps the amount the grid holds at that moment.
class AmountsView : public QWidget, public ht::ViewInterface {
public:
    explicit AmountsView(QWidget* parent) : QWidget(parent), grid(new CGridCtrl(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        grid->SetFixedRowCount(1);
        grid->InsertColumn(QStringLiteral("Item"));
        grid->InsertColumn(QStringLiteral("Amount"));
        grid->InsertRow(QStringLiteral("Rent"));
        grid->SetCellType(1, 1, CGridCellParsedEdit::Class());
        CGridCellParsedEdit::Init(grid, 1, 1, CParsedEdit::Amount);
        grid->SetItemText(1, 1, QStringLiteral("12.50"));
    }

    bool OnCommand(int id) override
    {
        if (id != kSaveCommand)
            return false;
        saved << grid->GetItemText(1, 1);
        return true;
    }

    CGridCtrl* grid;
    QStringList saved;
};

class CommandLink : public ht::HyperLink {
public:
    CommandLink(QWidget* parent, std::function<void()> run) : ht::HyperLink(parent), m_run(std::move(run))
    {
        setText(QStringLiteral("Save"));
    }

protected:
    void OnClicked() override { m_run(); }

private:
    std::function<void()> m_run;
};

// A window as the program builds them: a ribbon, a menu bar, the record toolbar (its Save also on Ctrl+S), a
// link, the view; every road ends in the view's OnCommand. A command sent to the window reaches it too.
class CommandWindow : public QWidget {
public:
    CommandWindow()
    {
        auto* layout = new QVBoxLayout(this);
        menuBar = new QMenuBar(this);
        layout->setMenuBar(menuBar);
        ribbon = new ht::RibbonBar(this);
        ribbonSave = new ht::RibbonButton(kSaveCommand, QStringLiteral("Save"));
        ribbon->addCategory(QStringLiteral("Home"))->addPanel(QStringLiteral("File"))->add(ribbonSave);
        tools = ht::makeRecordToolBar(this);
        tools.saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        fileMenu = menuBar->addMenu(QStringLiteral("&File"));
        menuSave = fileMenu->addAction(QStringLiteral("&Save"));
        view = new AmountsView(this);
        link = new CommandLink(this, [this] { view->OnCommand(kSaveCommand); });
        layout->addWidget(ribbon);
        layout->addWidget(tools.bar);
        layout->addWidget(view, 1);
        layout->addWidget(link);
        QObject::connect(ribbon, &ht::RibbonBar::commandTriggered, this, [this](int id) { view->OnCommand(id); });
        QObject::connect(tools.saveAction, &QAction::triggered, this, [this] { view->OnCommand(kSaveCommand); });
        QObject::connect(menuSave, &QAction::triggered, this, [this] { view->OnCommand(kSaveCommand); });
        resize(600, 500);
    }

    bool event(QEvent* event) override
    {
        if (event->type() == ht::CommandEvent::eventType()) {
            event->setAccepted(view->OnCommand(static_cast<ht::CommandEvent*>(event)->commandId()));
            return true;
        }
        return QWidget::event(event);
    }

    QMenuBar* menuBar;
    QMenu* fileMenu;
    QAction* menuSave;
    ht::RibbonBar* ribbon;
    ht::RibbonButton* ribbonSave;
    ht::RecordToolBar tools;
    AmountsView* view;
    CommandLink* link;
};

struct CommandsFixture {
    CommandWindow window;

    CommandsFixture()
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Types "75" into the amount cell and leaves its editor open, the focus in it.
    void typeAmount()
    {
        CGridCtrl* grid = window.view->grid;
        grid->SetFocusCell(1, 1);
        grid->KillTimer(kEditTimerId);
        QTest::keyClick(grid->viewport(), '7');
        ASSERT_TRUE(grid->IsEditing());
        QTest::keyClick(grid->GetEditWnd(), '5');
        ASSERT_EQ(qobject_cast<QLineEdit*>(grid->GetEditWnd())->text(), QStringLiteral("75"));
        ASSERT_TRUE(grid->GetEditWnd()->hasFocus());
    }
};

}  // namespace

TEST(GridCommands, EveryRoadOfACommandFindsTheTypedAmount)
{
    const std::vector<std::pair<const char*, std::function<void(CommandWindow&)>>> roads{
        {"ribbon button", [](CommandWindow& w) { QTest::mouseClick(w.ribbonSave, Qt::LeftButton); }},
        {"toolbar button",
         [](CommandWindow& w) { QTest::mouseClick(w.tools.bar->widgetForAction(w.tools.saveAction), Qt::LeftButton); }},
        {"shortcut",
         [](CommandWindow& w) { QTest::keyClick(w.view->grid->GetEditWnd(), Qt::Key_S, Qt::ControlModifier); }},
        {"menu item clicked",
         [](CommandWindow& w) {
             w.fileMenu->popup(w.mapToGlobal(QPoint(10, 10)));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(w.fileMenu));
             QTest::mouseClick(w.fileMenu, Qt::LeftButton, {}, w.fileMenu->actionGeometry(w.menuSave).center());
         }},
        {"menu item by its key",
         [](CommandWindow& w) {
             w.fileMenu->popup(w.mapToGlobal(QPoint(10, 10)));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(w.fileMenu));
             QTest::keyClick(w.fileMenu, Qt::Key_S);
         }},
        {"link", [](CommandWindow& w) { QTest::mouseClick(w.link, Qt::LeftButton, {}, QPoint(3, 3)); }},
        {"command sent to the window", [](CommandWindow& w) { ht::sendCommand(&w, kSaveCommand); }},
    };
    for (const auto& [road, run] : roads) {
        SCOPED_TRACE(road);
        CommandsFixture f;
        f.typeAmount();
        run(f.window);
        EXPECT_EQ(f.window.view->saved, QStringList{QStringLiteral("75.00")});
        EXPECT_FALSE(f.window.view->grid->IsEditing());
        EXPECT_EQ(f.window.view->grid->GetItemText(1, 1), QStringLiteral("75.00"));
    }
}

// Only the window's own commands end the edit, and not a click inside the cell's editor.
TEST(GridCommands, ClicksElsewhereLeaveTheEditOpen)
{
    CommandWindow other;
    other.show();
    CommandsFixture f;
    f.typeAmount();
    CGridCtrl* grid = f.window.view->grid;
    QWidget* editor = grid->GetEditWnd();
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(grid->GetEditWnd(), editor);
    // A button of another window.
    QTest::mouseClick(other.tools.bar->widgetForAction(other.tools.saveAction), Qt::LeftButton);
    EXPECT_EQ(grid->GetEditWnd(), editor);
    EXPECT_TRUE(f.window.view->saved.isEmpty());
    EXPECT_EQ(other.view->saved, QStringList{QStringLiteral("12.50")});
    // Its own toolbar then commits it.
    QTest::mouseClick(f.window.tools.bar->widgetForAction(f.window.tools.saveAction), Qt::LeftButton);
    EXPECT_EQ(f.window.view->saved, QStringList{QStringLiteral("75.00")});
}
