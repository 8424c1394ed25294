// The residential and commercial information pages of the tenant file with a
// recording sheet: the primary-occupant rule, roommates with separate
// charges, what the pages write and load, every charge of the list counted,
// "Add Transaction" and the postings queued until the tenancy is saved, and
// the balance that follows the ledger.

#include "controls/form_hyperlink.h"
#include "controls/hyper_link.h"
#include "controls/ledger/tenant_history.h"
#include "controls/people/person_edit.h"
#include "controls/people/tenant_people.h"
#include "controls/transaction_button.h"
#include "core/accounting/transaction.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_loader.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/tenant_file/commercial_page.h"
#include "modules/Mirolda/tenant_file/lease_tab.h"
#include "modules/Mirolda/tenant_file/rent_tab.h"
#include "modules/Mirolda/tenant_file/residential_page.h"
#include "modules/Mirolda/tenant_file/tenant_sheet_link.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/view_interface.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"
#include "tests/support/transaction_sheet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the sheet's place around a page and keeps a log instead of acting. Only toModePage and
// newLmrAmount write to it. The other calls give neutral answers: no pages, no window, a save that
// succeeds and no tenancy being loaded.
class InfoRecordingSheet : public mirolda::TenantSheetLink {
public:
    bool save() override { return true; }
    int loadBuildingAndRecord(int, int) override { return 0; }
    int toModePage() override
    {
        calls << QStringLiteral("mode page");
        return 0;
    }
    int mergeMenu(ht::FieldMap&, QMenu*) override { return 0; }
    void back() override {}
    void pageShown() override {}
    void setWizardButtons(int) override {}
    int newLmrAmount(const QString& amount) override
    {
        // The amount is logged as the text it arrives in, so the log also pins its format: a
        // credit of 75 has to come as "75.00" to give "lmr 75.00".
        calls << QStringLiteral("lmr ") + amount;
        return 0;
    }
    void removePage(CTenantPage*) override {}
    CTenantPage* modePage() const override { return nullptr; }
    CTenantPage* informationPage() const override { return nullptr; }
    CTenantPage* otherInformationPage() const override { return nullptr; }
    CTenantPage* parkingPage() const override { return nullptr; }
    QWidget* sheetWindow() override { return nullptr; }
    CTenantPage* activePage() const override { return nullptr; }
    bool loadingTenancy() const override { return false; }

    // The calls in the order they came. The sheet belongs to the fixture, so the log runs on over
    // the pages a test opens, and a test that checks it page by page clears it after each open.
    QStringList calls;
};

// Gives each test one property with two units: 101, let to Hart at a rent of 500, and S1, left
// without a tenancy for the tests that need another one. A test opens a page over these rows,
// works its controls by object name and then reads both the page and the database. One page lives
// at a time.
class InfoPageTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Several tests count the rows of tenanthistory or add up charges without naming a tenant,
        // so both tables have to be empty before the first tenancy is made.
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM chargetenant"));
        property = addProperty(QStringLiteral("Elm Court"));
        unit = addUnit(property, QStringLiteral("101"));
        shop = addUnit(property, QStringLiteral("S1"), 1);
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 500);
        // The person moveIn created for Hart. Ledger rows carry this ID in their fourth column, so
        // tests that post for the tenant compare with it.
        primary = value(QStringLiteral("SELECT ID FROM people WHERE TenantID = %1").arg(tenant)).toInt();
    }

    void TearDown() override
    {
        // The page holds plain pointers to the session and the sheet, so it goes before the base
        // class takes its own setup down.
        page.reset();
        // The handler is set on the class, not on one button, and would otherwise stay in force
        // for the next test's menus.
        FooButton::setPopupHandler(nullptr);
        MiroldaSessionTest::TearDown();
    }

    // The tenant row as the sheet's load reads it (the columns the pages read).
    CRow tenantRow(int id)
    {
        // FORMAT makes the balance a text with two decimals and a thousands separator, so 1234.5
        // reaches the page as "1,234.50". The other columns come as they are stored.
        CResultSet result = session.MakeResultSet(
            ht::trustedSql("SELECT ExtraCharge, RentIncreaseMonth, ParkingCharge, RentCharge, TenantInfo.ID, "
                           "LMRCredit, StartDate, AutoSetParking, FORMAT(Balance,2) AS Balance, MaximumRent, "
                           "DiscountRent, LeaseExpire, LeaseStart, Roommates, discountuse, 1 AS sameUnit FROM "
                           "tenantinfo WHERE ID = ")
            + ht::sqlNumber(id));
        return result.GetNextRow();
    }

    // A page of `mode` on `unitId` loaded with tenancy `id` (none below 1), as the sheet shows it.
    template <class Page>
    Page* open(int mode, int unitId, int id)
    {
        auto made = std::make_unique<Page>(mode);
        // The typed pointer is taken before the move, because `page` only knows the common base
        // CTenantInfo1 and the caller needs the residential or commercial type.
        Page* shown = made.get();
        // This assignment destroys the page opened before. Pointers a test kept to that page or
        // its controls dangle from here on, so each test fetches them again after another open.
        page = std::move(made);
        // The session, the ids, the mode and the sheet are set before the row is read, so the load
        // already knows which tenancy and unit it works for. OnSetActive comes last, once the
        // controls exist, since it brings them up to date.
        shown->m_pDB = &session;
        shown->m_nBuilding = property;
        shown->m_nUnit = unitId;
        shown->m_nTenant = id > 0 ? id : CTenantPage::kUnsavedTenant;
        shown->m_nMode = mode;
        shown->sheet = &sheet;
        shown->setFutureMoveOut(ht::nullDate());
        // A new tenancy has no row to read, so it loads an empty one, and the page starts with no
        // occupants and zero amounts.
        shown->MakeFromRow(id > 0 ? tenantRow(id) : CRow());
        shown->ensureCreated();
        shown->OnSetActive();
        return shown;
    }

    // The save of the sheet around the page: the tenant row, then the page's own rows, in one transaction;
    // `later` fails a statement after the page's part.
    bool save(CTenantInfo1& info, bool later = false)
    {
        // Validate is not called here, so a test can save a page whose occupants would be refused
        // by Finish. What is tested is that the tenant row, the occupants and the postings stand
        // or fall together.
        ht::TransactionScope scope(session);
        if (info.m_nTenant <= 0) {
            // GetWriteData begins with a comma, since it continues a SET list. The assignment to
            // RentIncreaseMonth gives it a first item to follow, in the insert as in the update
            // below.
            scope.run(ht::trustedSql("INSERT INTO TenantInfo SET RentIncreaseMonth = 0") + info.GetWriteData()
                      + ht::trustedSql(", MovedIn = 2, Balance = 0, AptID = ") + ht::sqlNumber(info.m_nUnit));
            // The new ID has to be in the page before AfterSave, whose rows refer to it. It stays
            // there even when the transaction is undone, so a test that tries the save again first
            // puts kUnsavedTenant back.
            info.m_nTenant = session.LastInsertID();
        } else {
            scope.run(ht::trustedSql("UPDATE TenantInfo SET RentIncreaseMonth = 0") + info.GetWriteData()
                      + ht::trustedSql(" WHERE ID = ") + ht::sqlNumber(info.m_nTenant));
        }
        // AfterSave reports a refused part by its result rather than by a failed statement, so the
        // scope has to be told, or the tenant row would be committed without the page's rows.
        if (!info.AfterSave())
            scope.fail();
        // The table does not exist, so the statement fails after the page has written everything,
        // which is the latest point at which a save can still be undone.
        if (later)
            scope.run(ht::trustedSql("INSERT INTO no_such_table VALUES (1)"));
        return scope.commit();
    }

    // Writes straight to the table, past any open page. Tests therefore call it before they open
    // the page, or hand the new ID to the page's list themselves. An id of 0 makes a person who
    // belongs to no tenancy yet.
    void addOccupant(int id, const QString& last, const QString& type, double charge = 0)
    {
        sql(QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type, Charge) VALUES (%1, '%2', 'A', "
                           "'%3', %4)")
                .arg(id)
                .arg(last, type)
                .arg(charge, 0, 'f', 2));
    }

    // The person editor the list opens for `row` (a new person for -1), with the charge set and saved.
    void editCharge(CTenantPeople& list, int row, const QString& charge)
    {
        // Earlier requests are dropped, so the one found below is the editor this call asked for.
        frame.requests.clear();
        if (row >= 0) {
            list.setCurrentItem(list.topLevelItem(row));
            list.OnCommand(CTenantPeople::kEdit);
        } else {
            list.OnCommand(CTenantPeople::kAddPerson);
        }
        // A failed assertion in a void helper leaves only the helper. The test itself goes on and
        // then fails at its own check of the rent.
        ASSERT_EQ(1u, frame.requests.size());
        CPersonEdit editor;
        // The editor is built by hand and given the request the frame recorded, followed by the
        // session, because the recording frame opens no window of its own.
        editor.OnUpdate(ht::ViewInterface::OpenedHint, &session, &frame.requests[0]);
        editor.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        QLineEdit* edit = nullptr;
        // The field is found by its caption, not by an object name: every form of the editor is
        // walked row by row, and the field beside the label starting with "Rent to pay" is taken.
        // Rows without a label are passed over.
        for (QFormLayout* form : editor.findChildren<QFormLayout*>())
            for (int line = 0; line < form->rowCount(); ++line) {
                QLayoutItem* caption = form->itemAt(line, QFormLayout::LabelRole);
                auto* text = caption ? qobject_cast<QLabel*>(caption->widget()) : nullptr;
                if (text && text->text().startsWith(QLatin1String("Rent to pay")))
                    edit = qobject_cast<QLineEdit*>(form->itemAt(line, QFormLayout::FieldRole)->widget());
            }
        ASSERT_NE(nullptr, edit);
        edit->setText(charge);
        // OnOK hands the changed person back to the list, which is what makes the page work out
        // its rent again. The people table stays as it was until the page is saved.
        editor.OnOK();
    }

    // The code whose item reads `text` on the first level of the button's menu.
    void chooseCode(CTenantInfo1& info, const QString& text)
    {
        // The handler gets the menu in place of showing it, so no popup waits for a user. It
        // compares captions without their "&" mnemonics and returns the code kept in the action's
        // data, or 0 when no item matches.
        FooButton::setPopupHandler([text](QMenu& menu) {
            for (const QAction* action : menu.actions())
                if (action->text().remove(QLatin1Char('&')) == text)
                    return action->data().toInt();
            return 0;
        });
        auto* button = info.findChild<CTransactionButton*>(QStringLiteral("addTransaction"));
        ASSERT_NE(nullptr, button);
        // The page is not laid out on a screen here, so the button gets a fixed size that surely
        // contains the point clicked below.
        button->resize(120, 24);
        // The click runs the whole posting before it returns. Whatever is to answer the
        // transaction sheet must therefore exist before chooseCode is called.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 12));
    }

    template <class T>
    T* child(QWidget* parent, const char* name)
    {
        // Gives null when no child has both this name and this type. Most callers use the result
        // at once, so a renamed control stops the test there. One test uses the null to show that
        // a box is absent.
        return parent->findChild<T*>(QString::fromLatin1(name));
    }

    QString label(QWidget* parent, const char* name) { return child<QLabel>(parent, name)->text(); }

    InfoRecordingSheet sheet;
    // Declared after `sheet`, so it is destroyed first even if TearDown did not get to reset it.
    std::unique_ptr<CTenantInfo1> page;
    int property = 0;
    int unit = 0;
    int shop = 0;
    int tenant = 0;
    int primary = 0;
};

TEST_F(InfoPageTest, ExactlyOnePresentPrimaryOccupant)
{
    // moveIn creates a primary occupant with the tenancy, so a tenancy with nobody in it needs the
    // people deleted afterwards.
    const int empty = moveIn(shop, QStringLiteral("Gone"), QStringLiteral("A"));
    sql(QStringLiteral("DELETE FROM people WHERE TenantID = %1").arg(empty));
    // moveIn brings the first primary and the call below the second.
    const int two = moveIn(shop, QStringLiteral("Lee"), QStringLiteral("A"));
    addOccupant(two, QStringLiteral("Lee"), QStringLiteral("Primary"));
    // With a second occupant present, removing the primary leaves a list that is not empty but has
    // no primary. That gets the "exactly one" message, not the "enter one" message of an empty
    // list.
    addOccupant(tenant, QStringLiteral("Hart"), QStringLiteral("Secondary"));
    const struct {
        const char* what;
        int id;
        bool removePrimary;
        const char* text;
    } cases[] = {
        {"no occupants", empty, false, "You must enter one primary tenant.\n"},
        {"two primaries", two, false, "You must have exactly one primary tenant.\n"},
        {"the primary removed", tenant, true, "You must have exactly one primary tenant.\n"},
        {"one primary", tenant, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, c.id);
        // The removal lives only in the page until a save. That is why the last case can open the
        // same tenancy again and find its primary still there.
        if (c.removePrimary) {
            // The answer has to be queued before the command, because the list asks for
            // confirmation while OnCommand is running.
            prompts.answerNext(ht::IDYES);
            info->occupants()->setCurrentItem(info->occupants()->topLevelItem(0));
            info->occupants()->OnCommand(CTenantPeople::kDelete);
        }
        EXPECT_EQ(QString::fromLatin1(c.text), info->Validate());
    }
    // Finish with an invalid list tells why and saves nothing.
    prompts.clear();
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, two);
    EXPECT_FALSE(info->OnWizardFinish());
    // Nor does a link leave the page.
    child<ht::HyperLink>(info, "otherInformationLink")->click();
    // One message comes from Finish and the same one from the link: both ways out of the page go
    // through the same check.
    EXPECT_EQ((QStringList{"You must have exactly one primary tenant.\n",
                           "You must have exactly one primary tenant.\n"}),
              prompts.texts());
}

TEST_F(InfoPageTest, RoommatesWithSeparateChargesMustAddUpToTheCharges)
{
    // A stored 1 means roommates who pay separately. Without that the people's charges would not
    // make the rent.
    sql(QStringLiteral("UPDATE tenantinfo SET Roommates = 1 WHERE ID = %1").arg(tenant));
    // Ida pays 300 and Moss 200, so the roommates' sum is 500 in each case below.
    sql(QStringLiteral("UPDATE people SET Charge = 300 WHERE TenantID = %1").arg(tenant));
    addOccupant(tenant, QStringLiteral("Moss"), QStringLiteral("Secondary"), 200);
    const struct {
        const char* other;
        // When heard, another charge of 0.01 lowers the rent to 500.00 - 0.01 = 499.99 and the
        // total stays 500.00. When not heard, the rent stays 500.00 and the total becomes 500.01,
        // one cent more than the roommates pay.
        bool heard;  // the charges recalculated, so the rent made again
        const char* rent;
        const char* text;
    } cases[] = {
        {"0.00", true, "500.00", ""},
        {"0.01", true, "499.99", ""},
        // Typed where no recalculation hears of it: the sums disagree.
        {"0.01", false, "500.00",
         "You have selected that this unit has roommates; the sum of the individual roommate charges is "
         "$500.00, but the total charge is $500.01. These two must be equal."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
        auto* rent = child<QLineEdit>(info, "rentCharge");
        EXPECT_EQ(QStringLiteral("500.00"), rent->text());
        EXPECT_FALSE(rent->isEnabled());  // the roommates' charges make the rent
        auto* other = child<QLineEdit>(info, "otherCharge");
        {
            // A blocker made with a null pointer blocks nothing, so one statement serves both
            // kinds of case. The braces end the block before the checks, leaving the field's
            // signals working again.
            const QSignalBlocker quiet(c.heard ? nullptr : other);
            other->setText(QString::fromLatin1(c.other));
        }
        EXPECT_EQ(QString::fromLatin1(c.rent), rent->text());
        EXPECT_EQ(QString::fromLatin1(c.text), info->Validate());
    }
}

// An edited, added or removed roommate hands the rent tab the roommates' new sum.
TEST_F(InfoPageTest, EveryChangeOfTheRoommatesMakesTheRentAgain)
{
    sql(QStringLiteral("UPDATE tenantinfo SET Roommates = 1 WHERE ID = %1").arg(tenant));
    sql(QStringLiteral("UPDATE people SET Charge = 300 WHERE TenantID = %1").arg(tenant));
    addOccupant(tenant, QStringLiteral("Moss"), QStringLiteral("Secondary"), 200);
    const struct {
        const char* what;
        // Each case starts from the stored 300 and 200, as nothing is saved in between: 300 +
        // 199.99 = 499.99, then 300 + 200 + 50 = 550, then 300 alone. An edit that reached the
        // table early would upset the next case.
        int row;             // -1: a new person
        const char* charge;  // none: the row is removed
        const char* rent;
    } cases[] = {
        {"edited", 1, "199.99", "499.99"},
        {"added", -1, "50.00", "550.00"},
        {"removed", 1, nullptr, "300.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
        if (c.charge) {
            editCharge(*info->occupants(), c.row, QString::fromLatin1(c.charge));
        } else {
            prompts.answerNext(ht::IDYES);
            info->occupants()->setCurrentItem(info->occupants()->topLevelItem(c.row));
            info->occupants()->OnCommand(CTenantPeople::kDelete);
        }
        EXPECT_EQ(QString::fromLatin1(c.rent), child<QLineEdit>(info, "rentCharge")->text());
        // The rent was made from the same sum Validate compares it with, and no case touches the
        // primary occupant in row 0, so the page has nothing to object to.
        EXPECT_EQ(QString(), info->Validate());
    }
}

// The roommates' charges make the rent on every recalculation of the charges
// (and when the page is shown, on the boxes' clicks and on a change of the
// roommates): the total stays the roommates' sum.
TEST_F(InfoPageTest, TheRoommatesMakeTheRentOnEveryChangeOfTheCharges)
{
    // The stored rent of 450 disagrees with the roommates' 300 + 200 on purpose. Showing 500.00
    // right after opening proves that the sum wins over the column.
    sql(QStringLiteral("UPDATE tenantinfo SET Roommates = 1, RentCharge = 450 WHERE ID = %1").arg(tenant));
    sql(QStringLiteral("UPDATE people SET Charge = 300 WHERE TenantID = %1").arg(tenant));
    addOccupant(tenant, QStringLiteral("Moss"), QStringLiteral("Secondary"), 200);
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
    auto* rent = child<QLineEdit>(info, "rentCharge");
    EXPECT_EQ(QStringLiteral("500.00"), rent->text());
    EXPECT_EQ(QStringLiteral("$500.00"), label(info, "totalMonthly"));
    child<QLineEdit>(info, "otherCharge")->setText(QStringLiteral("40.00"));
    // The rent is what the other charge leaves of the roommates' sum: 500 - 40 = 460. Both totals
    // then stay at 500, since the charge list is empty.
    EXPECT_EQ(QStringLiteral("460.00"), rent->text());
    EXPECT_EQ(QStringLiteral("$500.00"), label(info, "totalMonthly"));
    EXPECT_EQ(QStringLiteral("$500.00"), label(info, "monthlyWithOther"));
    EXPECT_EQ(QString(), info->Validate());
}

// A load of another tenancy into the page is no removal: the roommate boxes
// of the tenancy shown before make nothing of the loaded rent.
TEST_F(InfoPageTest, LoadingATenancyAfterRoommatesKeepsItsRent)
{
    sql(QStringLiteral("UPDATE tenantinfo SET Roommates = 1 WHERE ID = %1").arg(tenant));
    sql(QStringLiteral("UPDATE people SET Charge = 300 WHERE TenantID = %1").arg(tenant));
    addOccupant(tenant, QStringLiteral("Moss"), QStringLiteral("Secondary"), 200);
    const int other = addUnit(property, QStringLiteral("102"));
    const int single = moveIn(other, QStringLiteral("Lee"), QStringLiteral("Bo"), 800);
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
    auto* rent = child<QLineEdit>(info, "rentCharge");
    EXPECT_EQ(QStringLiteral("500.00"), rent->text());

    // The same page object is used again instead of a new one, so the occupants of the first
    // tenancy are still in the list when the load begins. The ids are changed before the row is
    // read, as in open.
    info->m_nUnit = other;
    info->m_nTenant = single;
    info->MakeFromRow(tenantRow(single));
    info->OnSetActive();
    EXPECT_EQ(QStringLiteral("800.00"), rent->text());
    // The new tenancy has no roommates, so its rent is free to be typed again. A box state left
    // from the first one would keep the field locked.
    EXPECT_TRUE(rent->isEnabled());
    save(*info);
    // The column held 800.00 before the save, so any sum left over from the roommates would show
    // here as a changed rent.
    EXPECT_EQ(QStringLiteral("800.00"),
              value(QStringLiteral("SELECT RentCharge FROM tenantinfo WHERE ID = %1").arg(single)));
}

// Shown while its unit box shows another unit, the page reads its unit's
// scheduled charge changes again: one made since the load counts.
TEST_F(InfoPageTest, ShownForAnotherUnitThanItsBoxShowsThePageReadsTheScheduledChangesAgain)
{
    const int other = addUnit(property, QStringLiteral("102"));
    moveIn(other, QStringLiteral("Lee"), QStringLiteral("Bo"), 800);
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
    EXPECT_EQ(QStringLiteral("$500.00"), label(info, "monthlyWithOther"));
    // A charge of 40 that is due now, kept as the statement text in the scheduled item. The page
    // has to read the items to know of it, since no signal tells it.
    TRANSACTION due;
    due.TenantID = tenant;
    due.Code = 2;
    due.Amount = 40.0;
    due.date = COleDateTime::GetCurrentTime();
    // Scheduled by another window of the program, through the session.
    session.PerformQuery(QStringLiteral(
                             "INSERT INTO futureitems (BuildingID, AptID, Type, `SQL`) VALUES (%1, %2, 5, '%3')")
                             .arg(property)
                             .arg(unit)
                             .arg(MakeTransaction(due)),
                         nullptr, 1);
    // Box and page agree on the unit, so this showing does not read the scheduled items, and the
    // total stays at 500 although the new item is already stored.
    info->OnSetActive();
    EXPECT_EQ(QStringLiteral("$500.00"), label(info, "monthlyWithOther")) << "the box shows the page's unit";
    // SetCurSelData gives the index it selected, so a result of 0 or more proves the other unit is
    // in the box. Without that the next step would test nothing.
    ASSERT_LE(0, info->unitBox->SetCurSelData(other, 0));
    info->OnSetActive();
    // The page puts its own unit back in the box and does not adopt the one it showed. The fresh
    // read then adds the scheduled charge: 500 + 40 = 540.
    EXPECT_EQ(unit, info->unitBox->GetData());
    EXPECT_EQ(QStringLiteral("$540.00"), label(info, "monthlyWithOther"));
}

TEST_F(InfoPageTest, RoommateBoxesWriteTheirStateAndChooseTheColumns)
{
    // The value written is 0 for no roommates, 2 for roommates who share one charge and 1 for
    // roommates who pay separately. Only the last swaps the columns: column 5 goes to width 0
    // while 8 and 9 open to 60.
    const struct {
        bool roommates;
        bool separate;
        int written;
        bool separateEnabled;
        int typeWidth;
        int chargeWidth;
    } cases[] = {
        {false, false, 0, false, 70, 0},
        {true, false, 2, true, 70, 0},
        {true, true, 1, true, 0, 60},
        {false, true, 0, false, 70, 0},  // "Separate Charges" alone counts for nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
        // Set before the roommates box is clicked, so that click already finds the state of both
        // boxes.
        child<QCheckBox>(info, "separateCharges")->setChecked(c.separate);
        child<QCheckBox>(info, "roommates")->click();
        // The box starts unchecked, so a second click takes it back to off. The cases without
        // roommates thus also test that switching off undoes the columns and the stored value.
        if (!c.roommates)
            child<QCheckBox>(info, "roommates")->click();
        // Roommates is the last column the residential page writes, so the end of the text is
        // enough to check it.
        EXPECT_TRUE(info->GetWriteData().toString().endsWith(QStringLiteral(", Roommates = %1").arg(c.written)));
        EXPECT_EQ(c.separateEnabled, child<QCheckBox>(info, "separateCharges")->isEnabled());
        EXPECT_EQ(c.typeWidth, info->occupants()->shownWidth(5));
        EXPECT_EQ(c.chargeWidth, info->occupants()->shownWidth(8));
        EXPECT_EQ(c.chargeWidth, info->occupants()->shownWidth(9));
    }
}

TEST_F(InfoPageTest, WritesItsColumnsAndLoadsThemBack)
{
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 1234.5 WHERE ID = %1").arg(tenant));
    addOccupant(tenant, QStringLiteral("Moss"), QStringLiteral("Secondary"));
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
    EXPECT_EQ(QStringLiteral("$1,234.50"), label(info, "balance"));
    EXPECT_EQ(2, info->occupants()->topLevelItemCount());
    // These amounts make the total checked further down: 725.50 + 40.00 + 12.25 = 777.75. The
    // discount does not lower it.
    child<QLineEdit>(info, "rentCharge")->setText(QStringLiteral("725.50"));
    child<QLineEdit>(info, "parkingCharge")->setText(QStringLiteral("40.00"));
    child<QLineEdit>(info, "otherCharge")->setText(QStringLiteral("12.25"));
    child<QCheckBox>(info, "autoSetParking")->click();
    child<QCheckBox>(info, "discountRent")->click();
    // The page stores the discount as a ratio of rent plus parking, leaving the other charge out:
    // 688.95 / (725.50 + 40.00) = 0.9.
    child<QLineEdit>(info, "discountedAmount")->setText(QStringLiteral("688.95"));
    child<QCheckBox>(info, "lease")->click();
    child<QCheckBox>(info, "started")->click();
    child<QDateEdit>(info, "leaseStart")->setDate(QDate(2026, 2, 1));
    child<QDateEdit>(info, "leaseExpire")->setDate(QDate(2027, 1, 31));
    child<QCheckBox>(info, "roommates")->click();
    EXPECT_EQ(QStringLiteral("$777.75"), label(info, "totalMonthly"));
    ASSERT_TRUE(save(*info));
    // One rent field fills two columns, RentCharge and MaximumRent. The last value is 2 because
    // the roommates box is on and "Separate Charges" is off.
    EXPECT_EQ((std::vector<QStringList>{
                  {"725.50", "725.50", "40.00", "12.25", "1", "1", "0.9000000", "2026-02-01", "2027-01-31", "2"}}),
              rows(QStringLiteral("SELECT RentCharge, MaximumRent, ParkingCharge, ExtraCharge, AutoSetParking, "
                                  "discountuse, FORMAT(DiscountRent, 7), LeaseStart, LeaseExpire, Roommates FROM "
                                  "tenantinfo WHERE ID = %1")
                       .arg(tenant)));

    CResidentialInfo1* again = open<CResidentialInfo1>(1, unit, tenant);
    EXPECT_EQ(QStringLiteral("725.50"), child<QLineEdit>(again, "rentCharge")->text());
    // The amount is not stored anywhere. It is made again from the ratio: 765.50 * 0.9 = 688.95.
    EXPECT_EQ(QStringLiteral("688.95"), child<QLineEdit>(again, "discountedAmount")->text());
    EXPECT_FALSE(child<QLineEdit>(again, "parkingCharge")->isEnabled());  // follows the spots
    EXPECT_TRUE(child<QCheckBox>(again, "roommates")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(again, "separateCharges")->isChecked());
    EXPECT_EQ(QDate(2026, 2, 1), child<QDateEdit>(again, "leaseStart")->date());
    EXPECT_EQ(QDate(2027, 1, 31), child<QDateEdit>(again, "leaseExpire")->date());

    // No lease: both dates NULL; a new tenant's page starts empty.
    child<QCheckBox>(again, "lease")->click();
    ASSERT_TRUE(save(*again));
    EXPECT_EQ(QStringLiteral("1"),
              value(QStringLiteral("SELECT COUNT(*) FROM tenantinfo WHERE ID = %1 AND LeaseStart "
                                   "IS NULL AND LeaseExpire IS NULL")
                        .arg(tenant)));
    CResidentialInfo1* fresh = open<CResidentialInfo1>(0, unit, 0);
    EXPECT_EQ(QStringLiteral("$0.00"), label(fresh, "balance"));
    EXPECT_EQ(QStringLiteral("0.00"), child<QLineEdit>(fresh, "rentCharge")->text());
    EXPECT_EQ(0, fresh->occupants()->topLevelItemCount());
}

TEST_F(InfoPageTest, EveryChargeOfTheListCounts)
{
    sql(QStringLiteral("DELETE FROM chargelist"));
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name) VALUES (1, 'Storage')"));
    // 51 charges of 1 each make the sum equal to the number of rows counted, so a list cut short
    // at some limit shows in the sum as well as in the size.
    for (int i = 1; i <= 51; ++i)
        sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount, name) VALUES (%1, 1, 1, 'c%2')")
                .arg(tenant)
                .arg(i));
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
    const ChargeTotals totals = info->collectTotals();
    EXPECT_EQ(52u, totals.charges.size());  // the header row and 51 charges
    EXPECT_DOUBLE_EQ(51.0, totals.chargeSum());
    // The rent of 500 plus the 51 charges.
    EXPECT_EQ(QStringLiteral("$551.00"), label(info, "monthlyWithOther"));
    EXPECT_FALSE(info->rentTab()->chargeList()->isHidden());
    // Without charges the list shows only its header and is hidden.
    sql(QStringLiteral("DELETE FROM chargetenant"));
    sql(QStringLiteral("DELETE FROM chargelist"));
    // Opened anew because the first page has already read its charges. That page is gone after
    // this call.
    EXPECT_TRUE(open<CResidentialInfo1>(1, unit, tenant)->rentTab()->chargeList()->isHidden());
}

TEST_F(InfoPageTest, CommercialPageNamesTheCompanyAndHasNoDiscount)
{
    const int renter = moveIn(shop, QStringLiteral("Acme Ltd"), QString(), 900);
    // A discount is switched on in the table although this page offers none, to see what a save
    // makes of it.
    sql(QStringLiteral("UPDATE tenantinfo SET discountuse = 1, ExtraCharge = 80 WHERE ID = %1").arg(renter));
    CCommercialInfo1* info = open<CCommercialInfo1>(1, shop, renter);
    EXPECT_EQ(65, info->GetPeopleFlags());
    EXPECT_EQ(QStringLiteral("Company/Last Name"), info->occupants()->headerItem()->text(0));
    // The roommates box does not exist on this page, while the discount box exists but is hidden.
    // The two need different checks.
    EXPECT_EQ(nullptr, child<QCheckBox>(info, "roommates"));
    EXPECT_TRUE(child<QCheckBox>(info, "discountRent")->isHidden());
    // The caption has no object name to look for, so the labels of the rent tab are searched for
    // one that reads so.
    bool camCaption = false;
    for (QLabel* caption : info->rentTab()->findChildren<QLabel*>())
        camCaption = camCaption || caption->text() == QLatin1String("CAM Charge");
    EXPECT_TRUE(camCaption);
    EXPECT_EQ(QStringLiteral("$980.00"), label(info, "totalMonthly"));
    const QString written = info->GetWriteData();
    EXPECT_FALSE(written.contains(QStringLiteral("Roommates")));
    ASSERT_TRUE(save(*info));
    // "DiscountRent = 0" is a comparison in the query, so the second "1" says the ratio is zero.
    // The switch itself is kept as it was stored.
    EXPECT_EQ((std::vector<QStringList>{{"1", "1", "900.00", "80.00"}}),
              rows(QStringLiteral("SELECT discountuse, DiscountRent = 0, RentCharge, ExtraCharge FROM tenantinfo WHERE "
                                  "ID = %1")
                       .arg(renter)));
}

TEST_F(InfoPageTest, AddTransactionPostsForACurrentTenant)
{
    using ht::test::TransactionSheetAnswer;
    const QString person = QString::number(primary);
    // The columns are the code, the amount, the kind of entry and the person it is posted to.
    const std::vector<QStringList> rent{{"4", "125.00", "Charge", person}};
    // The cases build on one another, as the ledger is not emptied between them: the posting of
    // the second is still there in the third, whose own 40.00 must not appear in the balance.
    const struct {
        const char* what;
        TransactionSheetAnswer::Act act;
        const char* balance;
        std::vector<QStringList> ledger;
        const char* scheduled;
        const char* sheetCall;
    } cases[] = {
        {"cancelled", TransactionSheetAnswer::cancel(), "$0.00", {}, "0", ""},
        {"posted", TransactionSheetAnswer::enter(QStringLiteral("125.00")), "$125.00", rent, "0", ""},
        // Applied later: filed for its date, not posted; the file must reload.
        {"the file must reload", TransactionSheetAnswer::enter(QStringLiteral("40.00"), "applyButton"), "$125.00", rent,
         "1", "mode page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
        // Cleared after the open, so only what the transaction causes is compared.
        sheet.calls.clear();
        const TransactionSheetAnswer answer(c.act);
        chooseCode(*info, QStringLiteral("Rent"));
        // The editor opened on the tenant's unit with the code chosen.
        EXPECT_EQ(QStringList{"Elm Court|101|Rent|0.00"}, answer.shown());
        EXPECT_EQ(QString::fromLatin1(c.balance), label(info, "balance"));
        EXPECT_EQ(c.ledger, ledgerOf(tenant));
        // mid(1) drops the dollar sign, so label and column are checked against one expected
        // value: "$125.00" becomes "125.00".
        EXPECT_EQ(QString::fromLatin1(c.balance).mid(1),
                  value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant)));
        EXPECT_EQ(QString::fromLatin1(c.scheduled),
                  value(QStringLiteral("SELECT COUNT(*) FROM futureitems WHERE AptID = %1 AND Description LIKE "
                                       "'%Amount: $40.00%'")
                            .arg(unit)));
        EXPECT_EQ(c.sheetCall[0] ? QStringList{QString::fromLatin1(c.sheetCall)} : QStringList(), sheet.calls);
        // The tenancy exists already, so the posting goes straight to the ledger and nothing waits
        // for a save.
        EXPECT_TRUE(info->queuedTransactions().empty());
    }
}

TEST_F(InfoPageTest, AnLmrTransactionTellsTheSheetTheNewCredit)
{
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
    const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::enter(QStringLiteral("75.00")));
    chooseCode(*info, QStringLiteral("Transfer to/Charge LMR"));
    // The sheet gets the new credit, not only the column, since other pages show it too. The exact
    // comparison also proves that it is told once.
    EXPECT_EQ((QStringList{"lmr 75.00"}), sheet.calls);
    EXPECT_EQ(QStringLiteral("75.00"),
              value(QStringLiteral("SELECT LMRCredit FROM tenantinfo WHERE ID = %1").arg(tenant)));
    // The code's ID is looked up by name, so the test does not depend on the number it has in the
    // table.
    EXPECT_EQ((std::vector<QStringList>{{value(QStringLiteral("SELECT ID FROM codes WHERE Name = 'Transfer to/Charge "
                                                              "LMR'")),
                                         "75.00", "Charge", QString::number(primary)}}),
              ledgerOf(tenant));
}

TEST_F(InfoPageTest, ParkingChargeIsReadAndSetForTheParkingPage)
{
    sql(QStringLiteral("UPDATE tenantinfo SET ParkingCharge = 50, discountuse = 1, DiscountRent = 0.9 WHERE ID = %1")
            .arg(tenant));
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
    // The parking page gets the switch, the amount and the discount ratio in one value, so it can
    // work on all three without reaching into this page's fields.
    const ParkingChargeSync read = info->parkingCharge();
    EXPECT_FALSE(read.followsSpots);
    EXPECT_DOUBLE_EQ(50.0, read.parking);
    EXPECT_NEAR(0.9, read.discountRatio, 1e-9);

    // Setting the switch locks the parking field, whose amount now comes from the spots. The total
    // follows at once: 500 + 30 = 530.
    info->setParkingCharge(ParkingChargeSync{true, 30.0, 0.0});
    EXPECT_TRUE(child<QCheckBox>(info, "autoSetParking")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(info, "parkingCharge")->isEnabled());
    EXPECT_EQ(QStringLiteral("30.00"), child<QLineEdit>(info, "parkingCharge")->text());
    EXPECT_EQ(QStringLiteral("$530.00"), label(info, "totalMonthly"));
}

TEST_F(InfoPageTest, PreviousTenantPageOnlyShows)
{
    // The tenancy is Hart's current one. The mode alone makes the page a view of a previous
    // tenant.
    CResidentialInfo1* info = open<CResidentialInfo1>(2, unit, tenant);
    EXPECT_EQ(QStringLiteral("Previous Tenant Information - Main Tenant Information"), info->windowTitle());
    EXPECT_EQ(QStringLiteral("To view an occupant's information, double click on that occupant.\n"),
              label(info, "headerSubtitle"));
    EXPECT_FALSE(info->propertyBox->isEnabled());
    EXPECT_FALSE(info->unitBox->isEnabled());
    auto* parking = child<CFormHyperlink>(info, "parkingLink");
    EXPECT_FALSE(parking->isEnabled());
    // The link is switched off twice, by its state and by a target of -1, while the link to the
    // other information keeps its target and still works.
    EXPECT_EQ(-1, parking->GetURL());
    EXPECT_EQ(2, child<CFormHyperlink>(info, "otherInformationLink")->GetURL());
}

TEST_F(InfoPageTest, MoveInPostingsWaitForTheSavedTenancy)
{
    CResidentialInfo1* info = open<CResidentialInfo1>(0, unit, 0);
    // The applicant moving in becomes the primary occupant when the file is saved.
    addOccupant(0, QStringLiteral("Applicant"), QStringLiteral("Pending"));
    // The person just added has the highest ID, which is how the test finds it without a return
    // value from addOccupant.
    info->occupants()->AddExisting(value(QStringLiteral("SELECT MAX(ID) FROM people")).toInt());
    {
        const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::enter(QStringLiteral("60.00")));
        chooseCode(*info, QStringLiteral("Rent"));
        // A posting for a tenancy that has no ID yet is queued without any message.
        EXPECT_EQ(QStringList(), prompts.texts());
    }
    ASSERT_EQ(1u, info->queuedTransactions().size());
    EXPECT_EQ(ht::transactions::ACTION_ADD | ht::transactions::ACTION_NONE, info->queuedTransactions().front().action);
    EXPECT_DOUBLE_EQ(60.0, info->queuedTransactions().front().Amount);
    // Until the save there is no tenant for a ledger row to belong to, so the table stays empty.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));

    // A save that fails after the postings leaves nothing and keeps them queued.
    EXPECT_FALSE(save(*info, true));
    // The helper left the ID of the undone row in the page. Kept there, it would send the next
    // save down the update branch, to a row that does not exist.
    info->m_nTenant = CTenantPage::kUnsavedTenant;
    EXPECT_EQ(1u, info->queuedTransactions().size());
    EXPECT_EQ(CTenantPage::kUnsavedTenant, info->rentTab()->tenant);
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));

    ASSERT_TRUE(save(*info));
    EXPECT_TRUE(info->queuedTransactions().empty());
    // The tabs keep their own copy of the tenant, which must change from the unsaved value only
    // after a save that held. The check after the failed save covers the other half.
    EXPECT_EQ(info->m_nTenant, info->rentTab()->tenant);
    EXPECT_EQ(info->m_nTenant, info->leaseTab()->tenant);
    const QString person =
        value(QStringLiteral("SELECT ID FROM people WHERE TenantID = %1 AND Type = 'Primary'").arg(info->m_nTenant));
    // The row carries the applicant's ID, so the person has to be made primary within the save
    // before the queued posting is written.
    EXPECT_EQ((std::vector<QStringList>{{"4", "60.00", "Charge", person}}), ledgerOf(info->m_nTenant));
    EXPECT_EQ(QStringLiteral("60.00"),
              value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(info->m_nTenant)));
}

TEST_F(InfoPageTest, WithoutTransactionsNothingIsCalledAndQueuedPostingsRefuseTheSave)
{
    CResidentialInfo1* info = open<CResidentialInfo1>(0, unit, 0);
    {
        const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::enter(QStringLiteral("60.00")));
        chooseCode(*info, QStringLiteral("Rent"));
    }
    ASSERT_EQ(1u, info->queuedTransactions().size());
    // The first posting was queued while the module could still be loaded. From here on the loader
    // finds none under that name, which is the state a save with a waiting queue has to cope with.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_no_such_module"));
    prompts.clear();

    // No answer is set up this time, because no transaction sheet opens. The loader's message is
    // the single prompt, and the queue keeps only the earlier posting.
    chooseCode(*info, QStringLiteral("Rent"));
    EXPECT_EQ(1u, prompts.texts().size());
    EXPECT_EQ(1u, info->queuedTransactions().size());

    prompts.clear();
    EXPECT_FALSE(save(*info));
    // The loader's message is put off while the save's transaction is open and comes with the next
    // events, so they have to run before the prompts are counted.
    QApplication::processEvents();
    EXPECT_EQ(1u, prompts.texts().size());  // the loader's, once the save is over
    EXPECT_EQ(1u, info->queuedTransactions().size());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    // The one row left is Hart's. The new tenant row was undone with the refused save.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM tenantinfo")));
}

TEST_F(InfoPageTest, QueuedPostingsGoWithThePageAndARefusedOneFailsTheSave)
{
    // Lives to the end of the test and so answers both transaction sheets opened below.
    const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::enter(QStringLiteral("60.00")));
    // Back to the unit choice and on to another unit: the page is made anew, its queue with it.
    CResidentialInfo1* info = open<CResidentialInfo1>(0, unit, 0);
    chooseCode(*info, QStringLiteral("Rent"));
    ASSERT_EQ(1u, info->queuedTransactions().size());
    const int other = addUnit(property, QStringLiteral("102"));
    info->m_nUnit = other;
    // Reading a new row starts the page over, and that drops the queue. Otherwise a charge entered
    // for unit 101 would be posted to the tenancy in unit 102.
    info->MakeFromRow(CRow());
    EXPECT_TRUE(info->queuedTransactions().empty());
    ASSERT_TRUE(save(*info));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("0.00"),
              value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(info->m_nTenant)));

    // A posting the engine refuses (its row cannot be written) fails the whole save, and stays queued for another try.
    info = open<CResidentialInfo1>(0, unit, 0);
    chooseCode(*info, QStringLiteral("Rent"));
    ASSERT_EQ(1u, info->queuedTransactions().size());
    // The first half has already saved one tenancy, so the number is read here instead of being
    // assumed.
    const QString files = value(QStringLiteral("SELECT COUNT(*) FROM tenantinfo"));
    // Only inserts into the ledger fail. The tenant row itself is still written, so its absence
    // afterwards shows that the whole save was undone.
    failOn(QStringLiteral("tenanthistory"), QStringLiteral("INSERT"));
    EXPECT_FALSE(save(*info));
    clearFailures();
    EXPECT_EQ(1u, info->queuedTransactions().size());
    EXPECT_EQ(files, value(QStringLiteral("SELECT COUNT(*) FROM tenantinfo")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
}

TEST_F(InfoPageTest, BalanceFollowsTheLedger)
{
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
    CTenantHistory ledger;
    info->followLedger(&ledger);
    // The signal is sent by hand, so no ledger row is needed. The label takes the value it carries
    // and puts the minus after the dollar sign.
    emit ledger.balanceChanged(-42.5);
    EXPECT_EQ(QStringLiteral("$-42.50"), label(info, "balance"));
}

TEST_F(InfoPageTest, MoveOutLabelShowsAScheduledMoveOut)
{
    CResidentialInfo1* info = open<CResidentialInfo1>(1, unit, tenant);
    auto* moveOut = child<QLabel>(info, "moveOutLabel");
    // open passes a null date, which means that no move-out is scheduled, so the label starts
    // hidden.
    EXPECT_TRUE(moveOut->isHidden());
    const COleDateTime day(2026, 5, 31, 0, 0, 0);
    info->setFutureMoveOut(day);
    // The setter only keeps the date. The label is brought up to date when the page is shown.
    info->OnSetActive();
    EXPECT_FALSE(moveOut->isHidden());
    EXPECT_EQ(QStringLiteral("Moving out on ") + day.Format(GetShortDateFormat(QLatin1Char('/'))), moveOut->text());
    // The comparison above uses the same format on both sides and would also pass if that format
    // left the date blank. The year shows that a real date was written.
    EXPECT_TRUE(moveOut->text().contains(QStringLiteral("2026")));
}

TEST_F(InfoPageTest, Screenshots)
{
    addOccupant(tenant, QStringLiteral("Moss"), QStringLiteral("Secondary"));
    CResidentialInfo1* residential = open<CResidentialInfo1>(1, unit, tenant);
    residential->resize(900, 620);
    residential->show();
    // Saved before the commercial page is opened, because that open destroys this one.
    ht::test::saveScreenshot(residential, QStringLiteral("tenant_residential_information"));
    const int renter = moveIn(shop, QStringLiteral("Acme Ltd"), QString(), 900);
    CCommercialInfo1* commercial = open<CCommercialInfo1>(1, shop, renter);
    commercial->resize(900, 620);
    commercial->show();
    ht::test::saveScreenshot(commercial, QStringLiteral("tenant_commercial_information"));
    EXPECT_TRUE(commercial->isVisible());
}

}  // namespace
