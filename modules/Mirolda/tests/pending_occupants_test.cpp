// "Pending Occupants" opened as the frame opens it: the filters by property
// and unit and by the person clicked; "Perform Move In" opening a new tenant
// file for the person and, once the person has a tenancy, offering to delete
// the others waiting for the unit; and the selection mode in which the
// occupants list of a tenant file picks a person through the module's export.

#include "controls/people/tenant_people.h"
#include "core/db/dbperm.h"
#include "modules/Mirolda/moves/pending_occupants.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// The tests open the view through this function of the module, as the frame does, and the view
// comes back as a request to the hosting frame. C linkage keeps the parameter types out of the
// symbol, so this declaration has to match the definition by hand: a difference would still link.
extern "C" void PendingTenants2(DBPERM* session, QWidget* frame, int selectionMode, int);

namespace {

// Opens the views of call form 6 as the frame does: in a window of their own
// that goes when closed, told the opening request, then the session; the
// views' modules stay loaded until the frame goes.
class ViewHostingFrame : public mirolda::test::HostingFrame {
public:
    // The session is kept by reference and handed to every view opened, so it must outlive this
    // frame.
    ViewHostingFrame(QWidget& host, DBPERM& db) : HostingFrame(host), m_session(db) {}

    void runExportMenu(const EXPORTMENU& request) override
    {
        HostingFrame::runExportMenu(request);
        // Only requests of form 6 that name a view class get a window here. Others, such as the
        // tenant file with form 9, are left to the base class.
        if (request.call_type == 6 && request.view_class) {
            auto* window = new QWidget;
            // Closing the window deletes it, and the view with it, since the view is its child.
            // The list of windows therefore holds guarded pointers that turn null.
            window->setAttribute(Qt::WA_DeleteOnClose);
            // The view's code stays loaded while the view lives, whoever asked for it.
            HMODULE module = nullptr;
            LoadDll(module, request.module);
            // One entry is added for each view opened, even when the module is the same, so that
            // each load is matched by one FreeDll at the end.
            m_modules.push_back(module);
            window->resize(760, 460);
            QWidget* view = request.view_class->create(window);
            (new QVBoxLayout(window))->addWidget(view);
            // The request is const but the hint takes a writable pointer, so a copy is passed. It
            // lasts only until this call returns.
            EXPORTMENU copy = request;
            if (ht::ViewInterface* v = ht::viewOf(view)) {
                v->OnUpdate(ht::ViewInterface::OpenedHint, &m_session, &copy);
                v->OnUpdate(ht::ViewInterface::SessionHint, &m_session, nullptr);
            }
            window->show();
            windows.push_back(window);
        }
        // This runs for every request, with or without a window, and before control returns to the
        // code that asked. A test can use it to change the data at just that moment.
        if (hosted)
            hosted(request);
    }

    // The windows go first, because the views' code, destructors included, lies in the modules.
    // Freeing a module earlier would leave a view that can no longer be destroyed. Windows already
    // closed are null, and deleting null does nothing.
    ~ViewHostingFrame() override
    {
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        for (HMODULE module : m_modules)
            FreeDll(module);
    }

    // Entries are kept after a window closes, so the last one may be null; the tests use that to
    // see that a view has gone.
    std::vector<QPointer<QWidget>> windows;
    // Runs after each request is hosted.
    std::function<void(const EXPORTMENU&)> hosted;

private:
    DBPERM& m_session;
    std::vector<HMODULE> m_modules;
};

// Sets up two people waiting for one unit, one for another unit of the same property, and one in a
// second property. With that spread, a filter by property and a filter by unit give different
// lists.
class PendingOccupantsTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        elm = addProperty(QStringLiteral("Elm Court"));
        fir = addProperty(QStringLiteral("Fir Lane"));
        first = addUnit(elm, QStringLiteral("101"));
        second = addUnit(elm, QStringLiteral("102"));
        third = addUnit(fir, QStringLiteral("1"));
        ames = pending(first, QStringLiteral("Ames"));
        bell = pending(first, QStringLiteral("Bell"));
        cole = pending(second, QStringLiteral("Cole"));
        dean = pending(third, QStringLiteral("Dean"));
    }

    void TearDown() override
    {
        // The open views work with the session, so they go before the base class takes the test
        // down. The frame's destructor then finds null pointers and only has its modules left to
        // free.
        for (const QPointer<QWidget>& window : views.windows)
            delete window.data();
        MiroldaSessionTest::TearDown();
    }

    // Someone waiting has no tenancy yet, so TenantID holds the unit's id made negative: unit 12
    // is stored as -12. The name goes into the statement as plain text and must hold no quote.
    int pending(int unit, const QString& last)
    {
        sql(QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type) VALUES (%1, '%2', 'P', "
                           "'Pending')")
                .arg(-unit)
                .arg(last));
        return value(QStringLiteral("SELECT MAX(ID) FROM people")).toInt();
    }

    CExistingPerson* openView()
    {
        // Mode 0 asks for the normal view, not the one for picking a person. The window is there
        // when the call returns, because the request is handled within it.
        PendingTenants2(&session, nullptr, 0, 1);
        return views.windows.empty() ? nullptr : views.windows.back()->findChild<CExistingPerson*>();
    }

    static QStringList names(const CTenantPeople* list)
    {
        QStringList shown;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            shown << list->topLevelItem(row)->text(0);
        // Sorted, so the tests do not depend on the order in which the list shows people; the
        // expected names are written alphabetically.
        shown.sort();
        return shown;
    }

    static QTreeWidgetItem* row(CTenantPeople* list, const QString& last)
    {
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            if (list->topLevelItem(r)->text(0) == last)
                return list->topLevelItem(r);
        return nullptr;
    }

    // Does what a mouse click does: the row is selected and the signal sent by hand. The view may
    // fill its list anew in answer, so no item fetched before this call may be used after it.
    static void click(CTenantPeople* list, const QString& last)
    {
        QTreeWidgetItem* item = row(list, last);
        ASSERT_NE(nullptr, item);
        list->clearSelection();
        item->setSelected(true);
        emit list->itemClicked(item, 0);
    }

    // The text is compared as it is set, with the & that marks the shortcut key, so callers must
    // write "&Add" and not "Add".
    static QPushButton* button(QWidget* view, const QString& text)
    {
        for (QPushButton* b : view->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    QStringList waiting()
    {
        QStringList left;
        for (const QStringList& r : rows(QStringLiteral("SELECT LastName FROM people WHERE Type = 'Pending' ORDER "
                                                        "BY LastName")))
            left << r.value(0);
        return left;
    }

    // Built from the base class's host and session, which exist before this member and are
    // destroyed after it.
    ViewHostingFrame views{host, session};
    int elm = 0, fir = 0, first = 0, second = 0, third = 0;
    int ames = 0, bell = 0, cole = 0, dean = 0;
};

// Walks through the filters in turn: everybody, the property of the person clicked, one unit, all
// units again, then the other property.
TEST_F(PendingOccupantsTest, TheViewFiltersByPropertyUnitAndThePersonClicked)
{
    CExistingPerson* view = openView();
    ASSERT_NE(nullptr, view);
    const EXPORTMENU& request = views.requests.back();
    EXPECT_EQ(6, request.call_type);
    EXPECT_EQ(QStringLiteral("Mirolda"), request.module);
    EXPECT_EQ(QStringLiteral("PendingTenants"), request.view_name);
    EXPECT_EQ(QStringLiteral("Pending Occupants"), request.label);
    EXPECT_EQ(QStringLiteral("Tenants"), request.panel);
    EXPECT_EQ(&CExistingPerson::kViewClass, request.view_class);
    EXPECT_TRUE(request.view_lock);
    EXPECT_EQ(0, view->selectionMode);
    EXPECT_TRUE(view->helpText->text().startsWith(QStringLiteral("A pending occupant is an occupant not yet")));
    // Asking isHidden tests the button's own state, whatever the state of the window around it.
    EXPECT_FALSE(view->moveInButton->isHidden());

    EXPECT_EQ((QStringList{"Ames", "Bell", "Cole", "Dean"}), names(view->list));
    EXPECT_EQ(QStringLiteral("[All Occupants]"), view->propertyBox->currentText());
    EXPECT_TRUE(view->unitBox->isEnabled());
    // Before a property is chosen the unit box is enabled but has nothing to offer.
    EXPECT_EQ(0, view->unitBox->count());

    // The person clicked: that unit of that property in the boxes, and the
    // property's pending occupants in the list.
    click(view->list, QStringLiteral("Cole"));
    EXPECT_EQ(elm, view->propertyBox->GetData());
    EXPECT_EQ(second, view->unitBox->GetData());
    // The click puts Cole's unit in the box but does not filter by it. Ames and Bell, who wait for
    // the other unit of Elm Court, stay in the list, and only Dean goes.
    EXPECT_EQ(0, view->unitFilter);
    EXPECT_EQ((QStringList{"Ames", "Bell", "Cole"}), names(view->list));
    // The unit shown becomes the filter only once it is chosen. The signal is sent for the item
    // already in the box, as when a user picks it again.
    emit view->unitBox->activated(view->unitBox->currentIndex());
    EXPECT_EQ(QStringList{"Cole"}, names(view->list));
    EXPECT_EQ(second, view->unitFilter);

    // "[All Units]" of a property, then another property.
    view->unitBox->setCurrentIndex(0);
    emit view->unitBox->activated(0);
    EXPECT_EQ(QStringLiteral("[All Units]"), view->unitBox->currentText());
    EXPECT_EQ((QStringList{"Ames", "Bell", "Cole"}), names(view->list));
    // A new property replaces the old list with its own people, so Dean comes back and the three
    // of Elm Court go.
    emit view->propertyBox->activated(view->propertyBox->SetCurSelData(fir, 0));
    EXPECT_EQ(QStringList{"Dean"}, names(view->list));
    emit view->unitBox->activated(view->unitBox->SetCurSelData(third, 0));
    EXPECT_EQ(QStringList{"Dean"}, names(view->list));
    EXPECT_EQ(third, view->unitFilter);
}

TEST_F(PendingOccupantsTest, PerformMoveInOpensANewTenantFileAndOffersToDropTheOthersWaiting)
{
    // Ames is moved in each time. Bell waits for the same unit and is the one the question is
    // about; Cole waits for another unit and must be left in every case.
    const struct {
        const char* name;
        bool movedByTheFile;
        int answer;
        QStringList left;
    } cases[] = {
        {"the file still open", false, ht::IDYES, {"Ames", "Bell", "Cole", "Dean"}},
        {"moved in, the others kept", true, ht::IDNO, {"Bell", "Cole", "Dean"}},
        {"moved in, the others deleted", true, ht::IDYES, {"Cole", "Dean"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts from the same people: Ames is waiting again, anyone beyond the four is
        // removed, and Bell is added anew if an earlier pass deleted that row.
        sql(QStringLiteral("UPDATE people SET TenantID = -%1, Type = 'Pending' WHERE ID = %2").arg(first).arg(ames));
        sql(QStringLiteral("DELETE FROM people WHERE ID NOT IN (%1, %2, %3, %4)")
                .arg(ames)
                .arg(bell)
                .arg(cole)
                .arg(dean));
        if (value(QStringLiteral("SELECT COUNT(*) FROM people WHERE ID = %1").arg(bell)) == QLatin1String("0"))
            bell = pending(first, QStringLiteral("Bell"));
        prompts.clear();
        CExistingPerson* view = openView();
        ASSERT_NE(nullptr, view);
        click(view->list, QStringLiteral("Ames"));
        EXPECT_EQ(first, view->unitBox->GetData());
        // The click filled the list anew for the property, so the row is looked up again and
        // selected for the button.
        row(view->list, QStringLiteral("Ames"))->setSelected(true);
        // The tenant file saved before it hands control back, as a file closed at once would.
        views.hosted = [&](const EXPORTMENU& request) {
            // Form 9 is the tenant file. A positive TenantID and a type other than Pending are
            // what show that the person now has a tenancy; no tenancy 4242 is needed.
            if (request.call_type == 9 && c.movedByTheFile)
                sql(QStringLiteral("UPDATE people SET TenantID = 4242, Type = 'Primary' WHERE ID = %1").arg(ames));
        };
        // An answer is queued only where the question is expected, so none is left over for a
        // later prompt.
        if (c.movedByTheFile)
            prompts.answerNext(c.answer);
        const size_t before = views.requests.size();
        view->moveInButton->click();
        // The function refers to this pass's case and local variables, so it is taken out before
        // they go.
        views.hosted = nullptr;

        ASSERT_EQ(before + 1, views.requests.size());
        const EXPORTMENU& file = views.requests.back();
        EXPECT_EQ(QStringLiteral("Add Tenant"), file.panel);
        EXPECT_EQ(elm, file.context_building_id);
        // The file opens on the unit, not on the person; the person waiting is given to the sheet
        // separately and checked below as m_nPendingPerson.
        EXPECT_EQ(first, file.context_record_id);
        EXPECT_TRUE(file.view_lock);
        auto* sheet = qobject_cast<CTenantSheet*>(file.icon_object);
        ASSERT_NE(nullptr, sheet);
        EXPECT_EQ(0, sheet->m_nMode);
        EXPECT_EQ(ames, sheet->m_nPendingPerson);
        const QString question = QStringLiteral("Would you like to delete the other pending occupants for this unit?");
        // The question comes only if the person has a tenancy by the time the file's request
        // returns. With the file still open and unsaved, nothing is asked and nobody is deleted.
        EXPECT_EQ(c.movedByTheFile ? 1 : 0, prompts.texts().count(question));
        for (const ht::PromptRequest& shown : prompts.shown()) {
            if (shown.text == question) {
                EXPECT_EQ(QStringLiteral("Question"), shown.caption);
            }
        }
        EXPECT_EQ(c.left, waiting());
    }

    // Without the move-in right no file opens.
    session.rights[6] = 0;
    CExistingPerson* view = openView();
    ASSERT_NE(nullptr, view);
    click(view->list, QStringLiteral("Cole"));
    row(view->list, QStringLiteral("Cole"))->setSelected(true);
    // Counted after openView, which sends a request of its own, so that an equal count means the
    // button sent none.
    const size_t before = views.requests.size();
    view->moveInButton->click();
    EXPECT_EQ(before, views.requests.size());
}

// Opens the view from a tenant file's occupants list and checks, for each way of closing it,
// whether the person selected ends up in that list.
TEST_F(PendingOccupantsTest, TheOccupantsListPicksAPendingPersonThroughTheView)
{
    sql(QStringLiteral("INSERT INTO tenantinfo (AptID, MovedIn) VALUES (%1, 'no')").arg(first));
    const int tenancy = value(QStringLiteral("SELECT MAX(ID) FROM tenantinfo")).toInt();
    const struct {
        const char* name;
        const char* selected;
        const char* pressed;  // clicked; with Enter, the button that has the focus (null: the list has it)
        bool enter;
        bool picked;
    } cases[] = {
        {"Bell picked", "Bell", "&Add", false, true},
        {"closed", nullptr, "&Close", false, false},
        {"Add with no one selected", nullptr, "&Add", false, false},
        {"Enter in the list adds the one selected", "Bell", nullptr, true, true},
        {"Enter on the focused Close only closes", "Bell", "&Close", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass has its own list, so a pick from the pass before cannot be counted again.
        CTenantPeople occupants;
        occupants.Init(&session, 1);
        occupants.SetData(tenancy, &session, 1);
        // The command returns with the view open: nothing waits for the pick.
        EXPECT_TRUE(occupants.OnCommand(CTenantPeople::kAddPending));
        ASSERT_FALSE(views.windows.empty());
        ASSERT_FALSE(views.windows.back().isNull());
        QWidget* view = views.windows.back()->findChild<QWidget*>(QStringLiteral("CExistingPerson"));
        ASSERT_NE(nullptr, view);
        // This is the view's list of people waiting, not the tenant file's list in occupants,
        // although both are of the same class.
        auto* list = view->findChild<CTenantPeople*>();
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(QStringLiteral("Add Pending Tenant"), view->windowTitle());
        // When a person is being picked there is nothing to move in, so that button is hidden
        // here.
        EXPECT_TRUE(button(view, QStringLiteral("Perform Move In"))->isHidden());
        EXPECT_EQ(1, views.requests.back().building_id);
        EXPECT_TRUE(occupants.persons().empty());
        if (c.selected)
            row(list, QString::fromLatin1(c.selected))->setSelected(true);
        else
            list->clearSelection();
        ht::test::saveScreenshot(views.windows.back(), QStringLiteral("pending_occupants_pick"));
        // With no button named, the key goes to the list itself.
        QWidget* target = c.pressed ? static_cast<QWidget*>(button(view, QString::fromLatin1(c.pressed))) : list;
        if (c.enter) {
            // Enter goes by the focus: in the list it adds the person selected, while on Close it
            // must only close, even though Bell is selected.
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
        } else {
            button(view, QString::fromLatin1(c.pressed))->click();
        }
        QApplication::processEvents();
        // processEvents leaves deferred deletions waiting when it is called outside an event loop,
        // as here. They are sent explicitly, or the closed window would still exist at the check
        // below.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(views.windows.back().isNull());
        const std::vector<PEOPLEINFO> held = occupants.persons();
        if (c.picked) {
            ASSERT_EQ(1u, held.size());
            // The list takes over the same person by id rather than making a new one. The type
            // changes from Pending to Secondary, and the entry is marked as modified.
            EXPECT_EQ(bell, held[0].ID);
            EXPECT_EQ(QStringLiteral("Bell"), held[0].LastName);
            EXPECT_EQ(QStringLiteral("Secondary"), held[0].Type);
            EXPECT_TRUE(held[0].modified);
            EXPECT_EQ(QStringList{"Bell"}, names(&occupants));
        } else {
            EXPECT_TRUE(held.empty());
        }
    }
}

// The view does not hold up the tenant file, so the list that asked for a person can be gone by
// the time one is picked. The pick must then reach nobody and the view must still close.
TEST_F(PendingOccupantsTest, APickAfterTheTenantFileClosedGoesNowhere)
{
    sql(QStringLiteral("INSERT INTO tenantinfo (AptID, MovedIn) VALUES (%1, 'no')").arg(first));
    const int tenancy = value(QStringLiteral("SELECT MAX(ID) FROM tenantinfo")).toInt();
    // Held by pointer, so that the list can be destroyed in the middle of the test.
    auto occupants = std::make_unique<CTenantPeople>();
    occupants->Init(&session, 1);
    occupants->SetData(tenancy, &session, 1);
    EXPECT_TRUE(occupants->OnCommand(CTenantPeople::kAddPending));
    ASSERT_FALSE(views.windows.empty());
    // A guarded pointer, so the end of the test can tell that the window was deleted.
    const QPointer<QWidget> window = views.windows.back();
    ASSERT_FALSE(window.isNull());
    QWidget* view = window->findChild<QWidget*>(QStringLiteral("CExistingPerson"));
    ASSERT_NE(nullptr, view);

    // The frame closes the tenant file, and its list, while the pick is open.
    occupants.reset();
    QApplication::processEvents();
    // Closing the file leaves the pick window open, with its own list still filled.
    auto* list = view->findChild<CTenantPeople*>();
    ASSERT_NE(nullptr, list);
    row(list, QStringLiteral("Bell"))->setSelected(true);
    button(view, QStringLiteral("&Add"))->click();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the view closes as after any pick";
}

TEST_F(PendingOccupantsTest, Screenshot)
{
    CExistingPerson* view = openView();
    ASSERT_NE(nullptr, view);
    // The click fills both boxes and narrows the list to the property, so the picture shows the
    // view in use.
    click(view->list, QStringLiteral("Ames"));
    ht::test::saveScreenshot(views.windows.back(), QStringLiteral("pending_occupants"));
}

}  // namespace
