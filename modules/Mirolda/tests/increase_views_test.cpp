// The increase list and "Send Increase Notices" as the office works them:
// the tenants whose yearly increase falls in the chosen month, their new
// amounts, the settings changed by double-clicking a tenant, the increase
// letter's merge fields, and the notices printed and previewed with their
// letters, legal forms and fixed settings read back from the database.

#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Mirolda/increases/increase_form.h"
#include "modules/Mirolda/increases/increase_settings.h"
#include "modules/Mirolda/mirolda_ribbon.h"
#include "modules/Mirolda/mirolda_views.h"
#include "modules/Mirolda/moves/pending_occupants.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/cell_tip.h"
#include "platform/ribbon_bar.h"
#include "platform/settings_store.h"
#include "platform/view_interface.h"
#include "tests/support/locale_scope.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/shown_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <memory>

extern "C" std::vector<const ViewClass*> HT_GetMenuViews();

namespace {

class IncreaseViewTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Rows left in these tables would turn up among the extra charges, the merge fields and
        // the MAX(ID) lookups below.
        for (const char* table : {"chargetenant", "notes", "listperms", "parking", "custom_fields", "labels",
                                  "security_deposit", "tenanthistory"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The property defaults are read for the properties the user may see.
        sql(QStringLiteral("INSERT INTO listperms (UserName, TableID, RecordID) VALUES ('%1', 0, 0)")
                .arg(session.GetUser()));
        // Both modules are replaced before a form exists, so print requests go to the recorders.
        // The raw pointers set below lead into these two objects and hold until they are reset.
        m_notes.emplace();
        m_forms.emplace(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
        ASSERT_TRUE(*m_notes && *m_forms);
        notesCalls = &m_notes->calls();
        // Tests count calls from the start of the recording, so it has to be empty, and the script
        // must not carry another test's answer.
        notesCalls->clear();
        notesScript = &m_notes->script();
        *notesScript = NotesStandInScript();
        formCalls = &m_forms->calls();
        formCalls->clear();
        // Kept for TearDown to put back. Tests install lambdas that capture their local variables
        // by reference, and those are gone once the test returns.
        m_savedDialog = increaseDialog();
        property = addProperty(QStringLiteral("Elm Court"));
    }
    void TearDown() override
    {
        setIncreaseDialog(m_savedDialog);
        form.reset();
        m_notes.reset();
        m_forms.reset();
        MiroldaSessionTest::TearDown();
    }

    // A tenant of a new unit of `building` with its yearly increase in `month` (0 January), in since 15 March 2024.
    int tenantOf(int building, const QString& unitName, const QString& lastName, double rent, int month = 4)
    {
        const int unit = addUnit(building, unitName);
        const int tenant = moveIn(unit, lastName, QStringLiteral("Ann"), rent);
        // Increase type 1 with an amount of 0 and decrease type 2 leave the rent at its old amount
        // until a test changes a setting, so a rent of 1000 shows a new rent of 1000.00. A month
        // of -1 stands for none.
        sql(QStringLiteral("UPDATE tenantinfo SET MaximumRent = %1, RentIncreaseMonth = %2, StartDate = '2024-03-15', "
                           "RentIncreaseType = 1, RentIncreaseAmount = 0, ParkingIncreaseType = 1, OtherIncreaseType "
                           "= 1, RentDecreaseType = 2, ParkingDecreaseType = 2, OtherDecreaseType = 2 WHERE ID = %3")
                .arg(rent, 0, 'f', 2)
                .arg(month)
                .arg(tenant));
        return tenant;
    }
    // Goes by the tenancy's own AptID, so it names the unit whichever tenant the unit points at
    // now.
    int unitOfTenant(int tenant) { return value(QStringLiteral("SELECT AptID FROM tenantinfo WHERE ID = %1").arg(tenant)).toInt(); }
    // Joins the columns with | in the order asked, so one text compares several settings, as in
    // 1|0.0000|0. A tenant without a row makes at(0) throw.
    QString tenantValue(int tenant, const QString& columns)
    {
        return rows(QStringLiteral("SELECT %1 FROM tenantinfo WHERE ID = %2").arg(columns).arg(tenant)).at(0).join(
            QLatin1Char('|'));
    }

    // The view opened from its ribbon entry as the frame opens it, then the month and year picked.
    CIncreaseForm* open(int building, int month, int year)
    {
        form.reset(static_cast<CIncreaseForm*>(mirolda::kIncreaseFormView.create(nullptr)));
        EXPORTMENU entry;
        // The entry carries the month in building_id and the property in context_building_id,
        // whatever the first name suggests.
        entry.building_id = month;
        entry.context_building_id = building;
        // This hint brings the entry, and with it the month and a proposed year; the session hint
        // follows.
        form->OnUpdate(ht::ViewInterface::OpenedHint, &session, &entry);
        form->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        form->resize(900, 420);
        // isVisible() is false for a child of a window not shown, and the preview tests ask it of
        // the next-form link.
        form->show();
        // Comes last because opening proposes a year of its own, which would replace one typed
        // earlier. The pointer returned stays owned by form and ends with the next open().
        pickYear(year);
        return form.get();
    }
    // Selecting the whole text first makes the digits replace the proposed year instead of joining
    // it. Real key strokes are sent, as a user would type them, and the list follows the year
    // without a separate load.
    void pickYear(int year)
    {
        form->yearEdit->selectAll();
        QTest::keyClicks(form->yearEdit, QString::number(year));
    }
    QStringList column(int at) const
    {
        QStringList texts;
        for (int row = 0; row < form->tenantList->topLevelItemCount(); ++row)
            texts << form->tenantList->topLevelItem(row)->text(at);
        return texts;
    }
    void tick(int row, bool on)
    {
        form->tenantList->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // Gives copies in the order of the calls, so a result has to be fetched again after further
    // clicks. It must not be given formCalls after useTheLegalFormsModule(), which sets that
    // pointer to null.
    std::vector<RecordedCall> calls(const std::vector<RecordedCall>* recorded, const QString& function) const
    {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : *recorded)
            if (call.function == function)
                found.push_back(call);
        return found;
    }
    // A template is a notes row with TableID 10 and RecordID 0 whose text is compressed. Both
    // texts go between quotes as they are, so they must hold no apostrophe.
    int addTemplate(const QString& description, const QString& body)
    {
        sql(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description, Note) VALUES (10, 0, '%1', "
                           "COMPRESS('%2'))")
                .arg(description, body));
        return value(QStringLiteral("SELECT MAX(ID) FROM notes")).toInt();
    }

    // From here on the notices' forms go to the real legal-forms module.
    void useTheLegalFormsModule()
    {
        m_forms.reset();
        formCalls = nullptr;
    }

    int property = 0;
    std::unique_ptr<CIncreaseForm> form;
    std::vector<RecordedCall>* notesCalls = nullptr;
    std::vector<RecordedCall>* formCalls = nullptr;
    NotesStandInScript* notesScript = nullptr;

private:
    std::optional<ht::test::NotesStandIn> m_notes;
    std::optional<ht::test::RecordingStandIn> m_forms;
    IncreaseDialog m_savedDialog;
};

// ---------------------------------------------------------------- the list

TEST_F(IncreaseViewTest, ListsTheTenantsWhoseIncreaseFallsInTheMonthOfTheYearPicked)
{
    // Five tenancies, one of them due. 102 came in on 10 April 2025 and 103 was raised on 1 May
    // 2025, both less than a year before the day after the increase; 104 falls in June and S1 is
    // commercial. 101 came in during March 2024 and was last raised in May 2024.
    const int listed = tenantOf(property, QStringLiteral("101"), QStringLiteral("Lee"), 1000);
    sql(QStringLiteral("UPDATE tenantinfo SET LastIncreaseDate = '2024-05-01' WHERE ID = %1").arg(listed));
    const int recent = tenantOf(property, QStringLiteral("102"), QStringLiteral("New"), 900);
    sql(QStringLiteral("UPDATE tenantinfo SET StartDate = '2025-04-10' WHERE ID = %1").arg(recent));
    const int raised = tenantOf(property, QStringLiteral("103"), QStringLiteral("Done"), 900);
    sql(QStringLiteral("UPDATE tenantinfo SET LastIncreaseDate = '2025-05-01' WHERE ID = %1").arg(raised));
    tenantOf(property, QStringLiteral("104"), QStringLiteral("June"), 900, 5);
    const int shop = addUnit(property, QStringLiteral("S1"), 1);
    const int commercial = moveIn(shop, QStringLiteral("Shop"), QStringLiteral("Sam"), 2000);
    sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseMonth = 4, StartDate = '2024-01-01' WHERE ID = %1")
            .arg(commercial));

    open(property, 4, 2025);
    EXPECT_EQ(QStringLiteral("May"), form->monthBox->currentText());
    EXPECT_EQ(QStringList{"101"}, column(CIncreaseDlgParent::kUnitColumn));
    EXPECT_EQ(QStringList{"Lee"}, column(CIncreaseDlgParent::kLastNameColumn));
    EXPECT_EQ(QStringList{"101"}, column(CIncreaseDlgParent::kBedroomColumn));
    EXPECT_EQ(Qt::Checked, form->tenantList->topLevelItem(0)->checkState(0));
    // A row leads to two ids that must not be mixed up: unitOf gives the unit's, tenants[row] the
    // tenancy's.
    EXPECT_EQ(unitOfTenant(listed), form->unitOf(0));
    EXPECT_EQ(QStringLiteral("1 Item(s)"), form->itemCount->text());
    ASSERT_EQ(1u, form->tenants.size());
    EXPECT_EQ(listed, form->tenants[0].tenant_id);

    // A year later the tenant raised in 2025 is due again.
    pickYear(2026);
    // 102 and 103 have their year behind them now. 104 and S1 stay out, ruled out by the month and
    // the kind of unit and not by a date.
    EXPECT_EQ((QStringList{"101", "102", "103"}), column(CIncreaseDlgParent::kUnitColumn));
    EXPECT_EQ(QStringLiteral("3 Item(s)"), form->itemCount->text());

}

TEST_F(IncreaseViewTest, ANameTooLongForItsColumnShowsWholeInATip)
{
    const int listed = tenantOf(property, QStringLiteral("101"), QStringLiteral("Lee"), 1000);
    sql(QStringLiteral("UPDATE tenantinfo SET LastIncreaseDate = '2024-05-01' WHERE ID = %1").arg(listed));
    open(property, 4, 2025);
    // Ten pixels cannot hold the name, which is what makes the cell offer a tip.
    form->tenantList->setColumnWidth(CIncreaseDlgParent::kLastNameColumn, 10);
    EXPECT_EQ(QStringLiteral("Lee"), cellTip(form->tenantList, 0, CIncreaseDlgParent::kLastNameColumn));
    // A row activates on one click.
    EXPECT_TRUE(
        form->tenantList->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, form->tenantList));
}

TEST_F(IncreaseViewTest, TheMonthBoxNamesTheMonthsAsItListsThemWhateverTheDesktopLanguage)
{
    {
        // French is in force just while the view is made and its box filled; names taken from the
        // user's locale would show mai in place of May.
        const ht::test::UserLocale french(QLocale(QLocale::French, QLocale::Canada));
        open(property, 4, 2025);
    }
    EXPECT_EQ(mirolda::test::listedMonthNames(), mirolda::test::itemTexts(*form->monthBox));
    EXPECT_EQ(QStringLiteral("May"), form->monthBox->currentText());
}

TEST_F(IncreaseViewTest, ATenantWithoutAnIncreaseMonthKeepsNoneThroughASaveAndIsNotInJanuarysList)
{
    tenantOf(property, QStringLiteral("101"), QStringLiteral("Jan"), 900, 0);
    // With 0 meaning January, a save that turned "none" into 0 would put this tenant on January's
    // list beside the first.
    const int none = tenantOf(property, QStringLiteral("102"), QStringLiteral("None"), 900, -1);
    // The tenant file saved as it was opened.
    CTenantSheet* sheet = openTenantFile(property, unitOfTenant(none));
    ASSERT_NE(nullptr, sheet);
    // Saved without an edit, so a month the sheet lost between reading and writing would show in
    // the stored column.
    ASSERT_TRUE(sheet->save());
    EXPECT_EQ(QStringLiteral("-1"), tenantValue(none, QStringLiteral("RentIncreaseMonth")));

    open(property, 0, 2030);
    EXPECT_EQ(QStringLiteral("January"), form->monthBox->currentText());
    EXPECT_EQ(QStringList{"101"}, column(CIncreaseDlgParent::kUnitColumn));
}

TEST_F(IncreaseViewTest, AllPropertiesLabelsEachUnitWithItsPropertyAndKeepsTheUnitOrderWhateverTheSetting)
{
    const int other = addProperty(QStringLiteral("Ash Lane"));
    // Units 2 and 10 tell an order by number from one by text, which would put 10 first. Ash Lane
    // was added after Elm Court and still leads, so the properties do not come in the order of
    // their ids.
    tenantOf(property, QStringLiteral("2"), QStringLiteral("Two"), 900);
    tenantOf(property, QStringLiteral("10"), QStringLiteral("Ten"), 900);
    tenantOf(other, QStringLiteral("7"), QStringLiteral("Seven"), 900);
    // An empty or unknown order falls back to the first the options offer instead of breaking the query.
    for (const QString& order : {QString(), QStringLiteral("Apts.Name; DROP TABLE apts")}) {
        session.options[QStringLiteral("unit_order")] = order;
        open(property, 4, 2030);
        // Index 0 is the entry for all properties. Unit names alone would be ambiguous there, so
        // each gets its property and a dash in front; with a single property picked the bare name
        // is shown.
        form->propertyBox->setCurrentIndex(0);
        form->LoadIncreaseList();
        EXPECT_EQ(QStringLiteral("[All Properties]"), form->propertyBox->currentText());
        EXPECT_EQ((QStringList{"Ash Lane-7", "Elm Court-2", "Elm Court-10"}), column(CIncreaseDlgParent::kUnitColumn))
            << order.toStdString();
        form->propertyBox->SetCurSelData(property, 0);
        form->LoadIncreaseList();
        EXPECT_EQ((QStringList{"2", "10"}), column(CIncreaseDlgParent::kUnitColumn));
    }
}

TEST_F(IncreaseViewTest, HiddenCompaniesAndListPermissionsLimitTheList)
{
    const int other = addProperty(QStringLiteral("Ash Lane"));
    tenantOf(property, QStringLiteral("1"), QStringLiteral("Elm"), 900);
    const int ash = tenantOf(other, QStringLiteral("2"), QStringLiteral("Ash"), 900);
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount, IncreaseType, IncreaseAmount) VALUES "
                       "(%1, 5, 20, 1, 1)")
            .arg(ash));
    // Ash Lane goes to company 7 and the rest to 3, which the next line makes the current company.
    sql(QStringLiteral("UPDATE buildings SET companyid = IF(ID = %1, 7, 3)").arg(other));
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");

    // With 1 both companies stay in the list; with 2, set further down, only the current company's
    // property does.
    session.options[QStringLiteral("hide_buildings")] = QStringLiteral("1");
    open(-1, 4, 2030);
    form->propertyBox->setCurrentIndex(0);
    form->LoadIncreaseList();
    EXPECT_EQ(2, form->tenantList->topLevelItemCount());

    session.options[QStringLiteral("hide_buildings")] = QStringLiteral("2");
    form->LoadIncreaseList();
    EXPECT_EQ(QStringList{"Elm Court-1"}, column(CIncreaseDlgParent::kUnitColumn));

    session.options[QStringLiteral("hide_buildings")] = QStringLiteral("1");
    // From here the session's permissions do the limiting: entry 0 gives up its right to all and
    // names Ash Lane alone. hide_buildings is back at 1, since at 2 the company filter would hide
    // that very property.
    session.listPerms[0].all = 0;
    session.listPerms[0].ids = QString::number(other);
    session.listPerms[1].ids = QStringLiteral("-1");
    form->LoadIncreaseList();
    EXPECT_EQ(QStringList{"Ash Lane-2"}, column(CIncreaseDlgParent::kUnitColumn));
    // The extra charge of 20.00 plus 1 still counts under new other, two columns after the new
    // rent, although entry 1 of the permissions names only -1.
    EXPECT_EQ(QStringList{"21.00"}, column(CIncreaseDlgParent::kNewRentColumn + 2));
}

TEST_F(IncreaseViewTest, ExtraChargesAddToNewOtherAndAnOldTotalOfNothingShowsNoPercent)
{
    const int tenant = tenantOf(property, QStringLiteral("1"), QStringLiteral("Lee"), 1000);
    sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseType = 0, RentIncreaseAmount = 3 WHERE ID = %1").arg(tenant));
    // Storage becomes 25.00 and cable 35.00. The tenancy's own other charge is 0, so new other
    // shows their 60.00.
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, name, Amount, IncreaseType, IncreaseAmount, "
                       "DecreaseType) VALUES (%1, 5, 'Storage', 20, 1, 5, 2), (%1, 6, 'Cable', 30, 1, 5, 2)")
            .arg(tenant));
    const int june = tenantOf(property, QStringLiteral("2"), QStringLiteral("June"), 500, 5);
    // June is not on May's list, and its 99.00 must not slip into a neighbour's charges. The
    // counts below leave no room for it: 3 + 2 for the first tenant, 3 for the last.
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount) VALUES (%1, 5, 99)").arg(june));
    tenantOf(property, QStringLiteral("3"), QStringLiteral("Free"), 0);

    open(property, 4, 2030);
    ASSERT_EQ(2u, form->tenants.size());
    EXPECT_EQ(5u, form->tenants[0].charges.size());
    EXPECT_EQ(3u, form->tenants[1].charges.size());
    // Before, 1000 + 20 + 30 = 1050.00; after, 1030 + 60 = 1090.00. The rise of 40.00 on 1050.00
    // is 3.81 %. For the tenant who pays nothing there is no old total to divide by, so the cell
    // stays blank.
    EXPECT_EQ((QStringList{"1050.00", "0.00"}), column(CIncreaseDlgParent::kOldTotalColumn));
    EXPECT_EQ((QStringList{"1030.00", "0.00"}), column(CIncreaseDlgParent::kNewRentColumn));
    EXPECT_EQ((QStringList{"60.00", "0.00"}), column(CIncreaseDlgParent::kNewRentColumn + 2));
    EXPECT_EQ((QStringList{"1090.00", "0.00"}), column(CIncreaseDlgParent::kTotalColumn));
    EXPECT_EQ((QStringList{"3.81", ""}), column(CIncreaseDlgParent::kPercentColumn));
}

TEST_F(IncreaseViewTest, PickingAnotherPropertyInTheFrameReloadsTheListForIt)
{
    const int other = addProperty(QStringLiteral("Ash Lane"));
    tenantOf(property, QStringLiteral("1"), QStringLiteral("Elm"), 900);
    tenantOf(other, QStringLiteral("2"), QStringLiteral("Ash"), 900);
    open(property, 4, 2030);
    EXPECT_EQ(QStringList{"Elm"}, column(CIncreaseDlgParent::kLastNameColumn));
    EXPORTMENU picked;
    picked.context_building_id = other;
    // The form is kept and only told of the new property. It has to move its own box and load
    // again, as the test makes no further call.
    form->OnUpdate(ht::ViewInterface::PropertyHint, &session, &picked);
    EXPECT_EQ(QStringLiteral("Ash Lane"), form->propertyBox->currentText());
    EXPECT_EQ(QStringList{"Ash"}, column(CIncreaseDlgParent::kLastNameColumn));
}

TEST_F(IncreaseViewTest, OpeningOnAMonthAlreadyBegunProposesNextYear)
{
    const QDate today = QDate::currentDate();
    for (int month = 0; month < 12; ++month) {
        // No session hint follows and this form is not shown, so month and year must both come
        // from the opened hint.
        form.reset(new CIncreaseForm);
        EXPORTMENU entry;
        entry.building_id = month;
        form->OnUpdate(ht::ViewInterface::OpenedHint, &session, &entry);
        // month counts from 0, QDate from 1. In October, month 9 gives 10 <= 10 and so next year,
        // while month 10 gives 11 and stays in this year.
        const int expected = month + 1 <= today.month() ? today.year() + 1 : today.year();
        EXPECT_EQ(QString::number(expected), form->yearEdit->text()) << month;
        EXPECT_EQ(month, form->monthBox->currentIndex());
    }
}

TEST_F(IncreaseViewTest, SelectAllAndNoneTickEveryRow)
{
    tenantOf(property, QStringLiteral("1"), QStringLiteral("One"), 900);
    tenantOf(property, QStringLiteral("2"), QStringLiteral("Two"), 900);
    open(property, 4, 2030);
    // The link's signal is emitted directly in place of a mouse click.
    emit form->selectNoneLink->notifyParent(CWndHyperlink::kIncompleteTarget);
    EXPECT_FALSE(form->isTicked(0) || form->isTicked(1));
    emit form->selectAllLink->notifyParent(CWndHyperlink::kIncompleteTarget);
    EXPECT_TRUE(form->isTicked(0) && form->isTicked(1));
}

TEST_F(IncreaseViewTest, DoubleClickingATenantChangesItsOwnSettingsAndCancelChangesNothing)
{
    const int tenant = tenantOf(property, QStringLiteral("1"), QStringLiteral("Lee"), 1000);
    open(property, 4, 2030);
    int asked = 0;
    bool answer = false;
    // Takes the dialog's place. It edits the data even when it then answers no, so the cancelled
    // round shows the edits being dropped. asked and answer are captured by reference, which lets
    // the test change the answer between two calls.
    setIncreaseDialog([&](IncreaseDialogData& data) {
        ++asked;
        EXPECT_EQ(QStringLiteral("May"), data.month);
        EXPECT_EQ(QStringLiteral("1"), data.unit);
        EXPECT_EQ(QStringLiteral("Elm Court"), data.property);
        data.settings.entries[0].increase_type = 0;
        data.settings.entries[0].increase_amount = QStringLiteral("2");
        data.settings.lmrIncreaseType = 3;
        return answer;
    });

    // Nothing selected: no dialog.
    form->OnDblclkTenantList();
    EXPECT_EQ(0, asked);

    // Opening left no row current, which is why the call above asked nothing. The dialog is for
    // the current row, not for the ticked ones.
    form->tenantList->setCurrentItem(form->tenantList->topLevelItem(0));
    form->OnDblclkTenantList();
    EXPECT_EQ(1, asked);
    // Neither the database nor the row took the edits; 2 % would have shown as 1020.00.
    EXPECT_EQ(QStringLiteral("1|0.0000|0"), tenantValue(tenant, QStringLiteral("RentIncreaseType, RentIncreaseAmount, LMRIncreaseType")));
    EXPECT_EQ(QStringList{"1000.00"}, column(CIncreaseDlgParent::kNewRentColumn));

    answer = true;
    form->OnDblclkTenantList();
    // The same edits are now stored for the tenant, and the row is worked out again without a
    // reload by the test.
    EXPECT_EQ(QStringLiteral("0|2.0000|3"), tenantValue(tenant, QStringLiteral("RentIncreaseType, RentIncreaseAmount, LMRIncreaseType")));
    EXPECT_EQ(QStringList{"1020.00"}, column(CIncreaseDlgParent::kNewRentColumn));
}

// ---------------------------------------------------------------- the letter's fields

struct LetterCase {
    const char* name;
    // Counted from 0; the interest ends on the day before the first of this month.
    int month;
    int year;
    const char* lastLmr;
    const char* interest;
};

class IncreaseLetterTest : public IncreaseViewTest {
protected:
    // Rent 1000.00 raised 3 % less 5 %, parking 50.00 raised by nothing and not decreased, other 0.
    int letterTenant(int month)
    {
        // OwnerPostal has its blank already, the unit's Postal below has none, and both must come
        // out as K1A 0B1. The property's 4 % differs from the tenant's own 3 %, so a field filled
        // from the wrong one would show.
        sql(QStringLiteral("UPDATE buildings SET OwnerPostal = 'K1A 0B1', OwnerName = 'Pat Roe', "
                           "IncreasePercent = 4, LMRIncreaseAmount = 1.5 WHERE ID = %1")
                .arg(property));
        const int tenant = tenantOf(property, QStringLiteral("101"), QStringLiteral("Lee"), 1000, month);
        const int unit = unitOfTenant(tenant);
        sql(QStringLiteral("UPDATE apts SET Postal = 'K1A0B1', Province = 1, unit_name = '101' WHERE ID = %1").arg(unit));
        // The rent goes from 1000 to 1030.00, and 5 % less is 978.50; parking stays at 50.00. That
        // is 1080.00 before the decrease and 1028.50 after it. DiscountRent is the share of the
        // present amount the tenant pays while discountuse is 1.
        sql(QStringLiteral("UPDATE tenantinfo SET RentCharge = 1000, ParkingCharge = 50, RentIncreaseType = 0, "
                           "RentIncreaseAmount = 3, RentDecreaseType = 0, RentDecreaseAmount = 5, ParkingIncreaseType "
                           "= 1, ParkingIncreaseAmount = 0, ParkingDecreaseType = 2, LMRCredit = 3650, "
                           "DiscountRent = 0.98, discountuse = 1 WHERE ID = %1")
                .arg(tenant));
        // Has to run before the insert below. It changes everyone in the tenancy, so Bob and Cy
        // would otherwise become Ann Lee on the lease as well.
        sql(QStringLiteral("UPDATE people SET FirstName = 'Ann', LastName = 'Lee', onLease = 1 WHERE TenantID = %1")
                .arg(tenant));
        sql(QStringLiteral("INSERT INTO people (TenantID, FirstName, LastName, Type, onLease) VALUES (%1, 'Bob', "
                           "'Ray', 'Other', 1), (%1, 'Cy', 'Doe', 'Other', 0)")
                .arg(tenant));
        return tenant;
    }
    ht::FieldMap fieldsOf(int row)
    {
        ht::FieldMap fields;
        // OnGetData takes no row: it answers for the tenant at m_nCurrentTenant, the same member
        // that keeps the form's place in a preview run.
        form->m_nCurrentTenant = row;
        EXPECT_EQ(1, form->OnGetData(fields, nullptr));
        return fields;
    }
};

TEST_F(IncreaseLetterTest, NewAmountsPostalCodesOccupantsAndTheDiscountedTotal)
{
    const int tenant = letterTenant(4);
    open(property, 4, 2030);
    ASSERT_EQ(1, form->tenantList->topLevelItemCount());
    const ht::FieldMap fields = fieldsOf(0);
    // 1030.00 + 50.00, without the decrease; the discounted amount below has the 5 % taken off the
    // rent.
    EXPECT_EQ(QStringLiteral("1080.00"), fields.value("New Total Amount"));
    EXPECT_EQ(QStringLiteral("1028.50"), fields.value("New Discounted Amount"));
    EXPECT_EQ(QStringLiteral("1050.00"), fields.value("Current Total Amount"));
    // 30.00 on 1050.00: the decrease has no part in the percentage.
    EXPECT_EQ(QStringLiteral("2.86"), fields.value("Percent Increase"));
    // The tenant pays 98 % of 1050.00.
    EXPECT_EQ(QStringLiteral("1029.00"), fields.value("Current Discounted Amount"));
    EXPECT_EQ(QStringLiteral("K1A 0B1"), fields.value("Building Postal Code"));
    EXPECT_EQ(QStringLiteral("K1A 0B1"), fields.value("Manager Postal Code"));
    EXPECT_EQ(QStringLiteral("Pat Roe"), fields.value("Manager Name"));
    EXPECT_EQ(QStringLiteral("Ann Lee\nBob Ray"), fields.value("Leaseholders"));
    EXPECT_EQ(QStringLiteral("Ann Lee, Bob Ray"), fields.value("Leaseholders comma"));
    EXPECT_EQ(QStringLiteral("Cy Doe"), fields.value("Nonlease occupants"));
    EXPECT_EQ(QStringLiteral("Lee"), fields.value("Last Name"));
    EXPECT_EQ(QStringLiteral("Ann"), fields.value("First Name"));
    EXPECT_EQ(QStringLiteral("May"), fields.value("Increase Month"));
    EXPECT_EQ(QStringLiteral("5"), fields.value("Increase Month Number"));
    EXPECT_EQ(QStringLiteral("1000.00"), fields.value("Maximum Rent"));
    EXPECT_EQ(QStringLiteral("4.0000"), fields.value("Building Increase Percent"));
    // Asked separately because value() gives an empty text for a missing field too, and here the
    // field must be present though empty.
    EXPECT_TRUE(fields.contains("Picture Signature"));
    EXPECT_EQ(QString(), fields.value("Picture Signature"));
    // The letter takes the property's LMR percentage into the tenant's settings of the view.
    EXPECT_EQ(QStringLiteral("1.50"), form->tenants[0].lmr_increase_amount);

    // Without a discount in use the tenant pays the whole.
    sql(QStringLiteral("UPDATE tenantinfo SET discountuse = 0 WHERE ID = %1").arg(tenant));
    // The list is not loaded again in between, so the discount has to be read from the database
    // for each letter.
    EXPECT_EQ(QStringLiteral("1050.00"), fieldsOf(0).value("Current Discounted Amount"));
    // An old total of nothing has no percentage.
    for (ALLINFO& each : form->tenants)
        for (INCREASEINFO& line : each.charges)
            line.amount = QStringLiteral("0");
    // The amounts were zeroed in the view's own tenants, which is what the percentage is worked
    // from.
    EXPECT_EQ(QString(), fieldsOf(0).value("Percent Increase"));

    // No letter data for a unit without a tenancy.
    sql(QStringLiteral("UPDATE apts SET TenantID = NULL WHERE ID = %1").arg(unitOfTenant(tenant)));
    ht::FieldMap none;
    // fieldsOf() expects a 1 and cannot be used here. A 0 together with an untouched map says
    // there is nothing to merge.
    EXPECT_EQ(0, form->OnGetData(none, nullptr));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(IncreaseLetterTest, TheCurrentDiscountedAmountReadsTheStoredShareAsTheOtherLettersDo)
{
    // Rent 1000.00 and parking 50.00: the tenant pays the stored share of 1050.00, and all of it when the
    // share is no discount at all.
    const struct {
        int inUse;
        const char* share;
        const char* amount;
    } cases[] = {
        {1, "0.98", "1029.00"},
        {1, "0.5", "525.00"},
        {1, "0", "1050.00"},     // "Discount Rent" ticked with no discounted amount
        {1, "1.25", "1050.00"},  // a discounted amount above rent and parking
        {1, "1", "1050.00"},
        {0, "0.5", "1050.00"},   // a share kept while the discount is not in use
    };
    // One tenant and one open view serve all the cases; between them just the two stored columns
    // change.
    const int tenant = letterTenant(4);
    open(property, 4, 2030);
    ASSERT_EQ(1, form->tenantList->topLevelItemCount());
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("in use %1, share %2").arg(c.inUse).arg(QLatin1String(c.share)).toStdString());
        sql(QStringLiteral("UPDATE tenantinfo SET discountuse = %1, DiscountRent = %2 WHERE ID = %3")
                .arg(c.inUse)
                .arg(QLatin1String(c.share))
                .arg(tenant));
        // Half of 1050.00 is 525.00. Taken literally, a share of 0 would leave nothing to pay and
        // 1.25 would make 1312.50, so both count as no discount.
        EXPECT_EQ(QLatin1String(c.amount), fieldsOf(0).value("Current Discounted Amount"));
    }
}

TEST_F(IncreaseLetterTest, CustomFieldsAndSecurityDeposits)
{
    const int tenant = letterTenant(4);
    const int unit = unitOfTenant(tenant);
    // recordtype says whose field it is, 4 a unit's, 7 a property's and 2 a tenant's, and decides
    // the first part of the merge field's name. The number in that name is the label's id, so it
    // does not depend on the label's text.
    sql(QStringLiteral("INSERT INTO labels (recordid, recordtype, label) VALUES (31, 4, 'Colour'), (32, 7, 'Zone'), "
                       "(33, 2, 'Pet')"));
    // recordid points at the label, recordid2 at the unit, property or tenancy the value belongs
    // to.
    sql(QStringLiteral("INSERT INTO custom_fields (recordid, recordtype, recordid2, value) VALUES (31, 4, %1, 'Blue'), "
                       "(32, 7, %2, 'North'), (33, 2, %3, 'Cat')")
            .arg(unit)
            .arg(property)
            .arg(tenant));
    sql(QStringLiteral("INSERT INTO security_deposit (name) VALUES ('Key'), ('Pet')"));
    open(property, 4, 2030);
    const ht::FieldMap fields = fieldsOf(0);
    EXPECT_EQ(QStringLiteral("Blue"), fields.value("Unit_Custom 31"));
    EXPECT_EQ(QStringLiteral("North"), fields.value("Building_Custom 32"));
    EXPECT_EQ(QStringLiteral("Cat"), fields.value("Tenant_Custom 33"));
    // Each deposit gets a colon and a tab after its name, with a line break between two and none
    // at the end.
    EXPECT_EQ(QStringLiteral("Key:\t\nPet:\t"), fields.value("Security Deposits"));
}

// Interest on 3650.00 at province 1's 1.6 % earns 0.16 a day up to the day before the increase the list is for.
class IncreaseLetterInterestTest : public IncreaseLetterTest, public ::testing::WithParamInterface<LetterCase> {};

// 3650.00 at 1.6 % is 58.40 a year, and over 365 days 0.16 a day. A leap year is divided by 365
// too: with 366, the 28 days of the first case would come to 4.47 and not 4.48.
TEST_P(IncreaseLetterInterestTest, LmrInterestRunsToTheDayBeforeTheListsIncrease)
{
    const LetterCase& c = GetParam();
    const int tenant = letterTenant(c.month);
    sql(QStringLiteral("UPDATE tenantinfo SET lastlmrdate = '%1' WHERE ID = %2").arg(QLatin1String(c.lastLmr)).arg(tenant));
    open(property, c.month, c.year);
    ASSERT_EQ(1, form->tenantList->topLevelItemCount());
    EXPECT_EQ(QLatin1String(c.interest), fieldsOf(0).value("LMR Interest"));
}

// From 1 to 29 February 2028 is 28 days, so 4.48; to 28 February 2027 it is 27, so 4.32; 1 to 31
// December 2027 is 30, so 4.80; 1 to 30 April 2031 is 29, so 4.64. The January case ends in the
// year before the one picked.
INSTANTIATE_TEST_SUITE_P(
    Dates, IncreaseLetterInterestTest,
    ::testing::Values(LetterCase{"March2028ToLeapDay", 2, 2028, "2028-02-01", "4.48"},
                      LetterCase{"March2027ToFebruary28", 2, 2027, "2027-02-01", "4.32"},
                      LetterCase{"January2028ToNewYearsEve", 0, 2028, "2027-12-01", "4.80"},
                      LetterCase{"YearNotTheClocks", 4, 2031, "2031-04-01", "4.64"}),
    [](const ::testing::TestParamInfo<LetterCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- the notices

TEST_F(IncreaseViewTest, PrintingLetsTheLetterAndFormOfEveryTickedTenantGoOutAndFixesTheAnnouncedSettings)
{
    // LMR type 1 goes with the credit letter, 71. The increase letter is set to 70 so that taking
    // the wrong column would show.
    sql(QStringLiteral("UPDATE buildings SET IncreasePercent = 3, IncreaseRound = 5, IncreaseRoundHow = 2, "
                       "DecreaseType = 2, DecreasePercent = 0, LMRIncreaseType = 1, LMRIncreaseAmount = 1.25, "
                       "LMRCreditLetter = 71, LMRIncreaseLetter = 70, LMRCreditAction = 1 WHERE ID = %1")
            .arg(property));
    // Tenancy ids apart from unit ids, so a letter filed under the unit would show.
    sql(QStringLiteral("ALTER TABLE tenantinfo AUTO_INCREMENT = 100000"));
    const int defaults = tenantOf(property, QStringLiteral("1"), QStringLiteral("Lee"), 1000);
    sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseType = 2, LMRIncreaseType = 0 WHERE ID = %1").arg(defaults));
    const int own = tenantOf(property, QStringLiteral("2"), QStringLiteral("Ray"), 900);
    sql(QStringLiteral("UPDATE tenantinfo SET LMRIncreaseType = 2, LMRLetter = 5 WHERE ID = %1").arg(own));
    const int skipped = tenantOf(property, QStringLiteral("3"), QStringLiteral("Doe"), 800);
    // With equal ids the checks on recordId below could not tell a tenancy from a unit.
    ASSERT_NE(unitOfTenant(defaults), defaults);
    const int letter = addTemplate(QStringLiteral("Increase notice"), QStringLiteral("New rent <<[New Total Amount]>>"));

    open(property, 4, 2030);
    form->SetIncreaseLetter(letter);
    // Rows come ticked from the load, so Doe has to be taken out; nothing may be sent or stored
    // for that tenancy.
    tick(2, false);
    form->copiesEdit->setText(QStringLiteral("2"));
    ht::test::saveScreenshot(form.get(), QStringLiteral("send_increase_notices"));
    form->mainButton->click();

    const std::vector<RecordedCall> letters = calls(notesCalls, QStringLiteral("PrintNote"));
    // In a recorded PrintNote, recordId is the tenancy and mode the template; the texts are the
    // copies and the table id, 12 for tenancies.
    ASSERT_EQ(2u, letters.size());
    EXPECT_EQ(defaults, letters[0].recordId);
    EXPECT_EQ(own, letters[1].recordId);
    EXPECT_EQ(letter, letters[0].mode);
    EXPECT_EQ((QStringList{"2", "12"}), letters[0].texts);
    EXPECT_EQ(form.get(), letters[0].frame);
    // Each letter is filed under its own tenancy with its own fields.
    EXPECT_EQ((std::vector<QStringList>{{"12", QString::number(defaults)}, {"12", QString::number(own)}}),
              rows(QStringLiteral("SELECT TableID, RecordID FROM notes WHERE TableID = 12 ORDER BY ID")));
    // The property's 3 % makes 1030.00 of 1000.00, already a multiple of the step of 5. The letter
    // therefore announces the same amount that the settings fixed below lead to.
    EXPECT_EQ(QStringLiteral("New rent 1030.00"),
              value(QStringLiteral("SELECT UNCOMPRESS(Note) FROM notes WHERE TableID = 12 AND RecordID = %1").arg(defaults)));

    const std::vector<RecordedCall> forms = calls(formCalls, QStringLiteral("LegalForm"));
    ASSERT_EQ(2u, forms.size());
    // The legal form goes by the unit, where the letter went by the tenancy. Its texts start with
    // the form type -2, the action and the copies, and its mode holds the logging flags.
    EXPECT_EQ(unitOfTenant(defaults), forms[0].recordId);
    EXPECT_EQ((QStringList{"-2", "print", "2", "0"}), forms[0].texts);
    EXPECT_EQ(1, forms[0].mode);
    EXPECT_EQ(unitOfTenant(own), forms[1].recordId);

    // The property's 3 %, step 5 up and "do not decrease" became the tenant's own; its LMR type 1 the tenant's 2.
    EXPECT_EQ(QStringLiteral("0|3.0000|5.00|2|2|0.0000"),
              tenantValue(defaults, QStringLiteral("RentIncreaseType, RentIncreaseAmount, RentIncreaseRound, "
                                                   "RentRoundHow, RentDecreaseType, RentDecreaseAmount")));
    // The amount, the credit letter and the credit letter's action come along with the type, so
    // later changes to the property no longer alter what this tenant was told.
    EXPECT_EQ(QStringLiteral("2|1.2500|71|1"),
              tenantValue(defaults, QStringLiteral("LMRIncreaseType, LMRIncreaseAmount, LMRLetter, LMRAction")));
    // Lines with their own settings and a tenant with its own LMR type keep them.
    EXPECT_EQ(QStringLiteral("1|1"), tenantValue(defaults, QStringLiteral("ParkingIncreaseType, OtherIncreaseType")));
    EXPECT_EQ(QStringLiteral("2|5"), tenantValue(own, QStringLiteral("LMRIncreaseType, LMRLetter")));
    EXPECT_EQ(QStringLiteral("1|0"), tenantValue(skipped, QStringLiteral("RentIncreaseType, LMRIncreaseType")));
}

TEST_F(IncreaseViewTest, PrintedNoticesReachTheLegalFormsPdfViewFilled)
{
    // The province is copied from the property, so the form stored is the one for the tenant's own
    // province.
    sql(QStringLiteral("INSERT INTO legalforms (PDFName, Province, type, PDFFile) SELECT 'N1', Province, -2, "
                       "'%PDF-1.4 N1' FROM buildings WHERE ID = %1")
            .arg(property));
    tenantOf(property, QStringLiteral("1"), QStringLiteral("Lee"), 1000);
    useTheLegalFormsModule();
    open(property, 4, 2030);
    form->copiesEdit->setText(QStringLiteral("1"));
    // Opening the view may have made requests of its own, so only the growth is checked.
    const std::size_t before = frame.requests.size();
    form->OnPrint();
    ASSERT_EQ(before + 1, frame.requests.size());
    const EXPORTMENU& shown = frame.requests.back();
    const ht::FdfData fdf = ht::test::shownForm(shown);
    // The name is put into the form in capitals, and the old amount is the rent before the
    // increase.
    EXPECT_EQ(QStringList{"ANN LEE"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nftenant_name")));
    EXPECT_EQ(QStringList{"1000.00"}, ht::test::fdfValues(fdf, QStringLiteral("old_amount")));
    EXPECT_EQ(0, shown.building_id);  // printed
}

TEST_F(IncreaseViewTest, ATenantOfAPropertyWhoseDefaultsWereNotReadKeepsItsSettingsAndTheProblemIsReported)
{
    // Each follows the property's defaults in one setting only: its rent line, or its LMR type.
    const struct {
        const char* name;
        const char* settings;
    } cases[] = {
        {"rent line",
         "RentIncreaseType = 2, RentIncreaseAmount = 4, RentDecreaseType = 1, RentDecreaseAmount = 9, "
         "LMRIncreaseType = 2, LMRIncreaseAmount = 3, LMRLetter = 5"},
        {"LMR type",
         "RentIncreaseType = 1, RentIncreaseAmount = 4, LMRIncreaseType = 0, LMRIncreaseAmount = 3, "
         "LMRLetter = 5, LMRAction = 1"},
    };
    // The user may see no property's defaults.
    sql(QStringLiteral("DELETE FROM listperms"));
    int unit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int tenant = tenantOf(property, QString::number(++unit), QStringLiteral("Lee"), 1000);
        sql(QStringLiteral("UPDATE tenantinfo SET %1 WHERE ID = %2").arg(QLatin1String(c.settings)).arg(tenant));
        open(property, 4, 2030);
        // The list still shows the tenant although the table of permissions is empty; what cannot
        // be read is the property's defaults.
        ASSERT_EQ(1, form->tenantList->topLevelItemCount());
        // Covers the decrease and the LMR letter and action as well, since fixing from defaults
        // that were not read could replace any of these with empty values.
        const QString columns = QStringLiteral("RentIncreaseType, RentIncreaseAmount, RentIncreaseRound, RentRoundHow, "
                                               "RentDecreaseType, RentDecreaseAmount, LMRIncreaseType, "
                                               "LMRIncreaseAmount, LMRLetter, LMRAction");
        const QString before = tenantValue(tenant, columns);
        form->OnPrint();
        EXPECT_EQ(before, tenantValue(tenant, columns));
        // No form goes out for settings that were not fixed, and the one report names the tenant
        // by last name and unit.
        EXPECT_TRUE(calls(formCalls, QStringLiteral("LegalForm")).empty());
        EXPECT_EQ(QStringList{QStringLiteral("The increase settings of Lee (unit %1) were not fixed: the property's "
                                             "increase defaults could not be read.")
                                  .arg(unit)},
                  problemReports());
        // Moves this tenant to January, so the next round's list for May has one row again.
        sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseMonth = 0 WHERE ID = %1").arg(tenant));
    }
}

struct CopiesCase {
    const char* name;
    const char* copies;
    // An empty or zero copies box reaches PrintNote as -1 but the legal form as 0, hence two
    // expected numbers for one input.
    int letterCount;
    int formCopies;
};

class IncreaseCopiesTest : public IncreaseViewTest, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(IncreaseCopiesTest, TheLetterAndTheFormGetTheCopiesAsked)
{
    const CopiesCase& c = GetParam();
    tenantOf(property, QStringLiteral("1"), QStringLiteral("Lee"), 1000);
    open(property, 4, 2030);
    form->copiesEdit->setText(QLatin1String(c.copies));
    // No letter has been chosen in this test; PrintNote is called for the ticked tenant all the
    // same.
    form->OnPrint();
    const std::vector<RecordedCall> letters = calls(notesCalls, QStringLiteral("PrintNote"));
    const std::vector<RecordedCall> forms = calls(formCalls, QStringLiteral("LegalForm"));
    ASSERT_EQ(1u, letters.size());
    ASSERT_EQ(1u, forms.size());
    EXPECT_EQ(QString::number(c.letterCount), letters[0].texts.value(0));
    EXPECT_EQ(QString::number(c.formCopies), forms[0].texts.value(2));
}

INSTANTIATE_TEST_SUITE_P(Copies, IncreaseCopiesTest,
                         ::testing::Values(CopiesCase{"Empty", "", -1, 0}, CopiesCase{"Zero", "0", -1, 0},
                                           CopiesCase{"Two", "2", 2, 2}),
                         [](const ::testing::TestParamInfo<CopiesCase>& param) { return std::string(param.param.name); });

struct LogCase {
    const char* name;
    bool logged;
    int place;
    // 1 for logging plus 2 for the second place in the box. The place is passed on even with
    // logging off, so ClearPending expects 2 and TickedPending 3.
    int flags;
};

class IncreaseLogTest : public IncreaseViewTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(IncreaseLogTest, TheFormIsLoggedWhereTheUserSays)
{
    const LogCase& c = GetParam();
    tenantOf(property, QStringLiteral("1"), QStringLiteral("Lee"), 1000);
    open(property, 4, 2030);
    // These are the defaults of a new view; checked before the case sets its own values.
    EXPECT_TRUE(form->logBox->isChecked());
    EXPECT_EQ(QStringLiteral("Tenant File"), form->logPlaceBox->currentText());
    form->logBox->setChecked(c.logged);
    form->logPlaceBox->setCurrentIndex(c.place);
    form->OnPrint();
    const std::vector<RecordedCall> forms = calls(formCalls, QStringLiteral("LegalForm"));
    ASSERT_EQ(1u, forms.size());
    EXPECT_EQ(c.flags, forms[0].mode);
}

INSTANTIATE_TEST_SUITE_P(LogFlags, IncreaseLogTest,
                         ::testing::Values(LogCase{"TickedTenantFile", true, 0, 1}, LogCase{"TickedPending", true, 1, 3},
                                           LogCase{"ClearTenantFile", false, 0, 0},
                                           LogCase{"ClearPending", false, 1, 2}),
                         [](const ::testing::TestParamInfo<LogCase>& param) { return std::string(param.param.name); });

struct LmrTypeCase {
    const char* name;
    // The tenant's types run one above the property's, as the tenant's 0 means following the
    // property. Property type 1, credit, becomes 2 here, and type 3, no action, becomes 4 with
    // letter 0.
    int propertyType;
    int tenantType;
    const char* after;  // LMRIncreaseType|LMRLetter
};

class IncreaseLmrTypeTest : public IncreaseViewTest, public ::testing::WithParamInterface<LmrTypeCase> {};

TEST_P(IncreaseLmrTypeTest, ATenantOnTheBuildingDefaultsTakesThePropertysLmrTypeAndLetter)
{
    const LmrTypeCase& c = GetParam();
    sql(QStringLiteral("UPDATE buildings SET LMRIncreaseType = %1, LMRIncreaseLetter = 70, LMRCreditLetter = 71, "
                       "LMRChequeLetter = 72 WHERE ID = %2")
            .arg(c.propertyType)
            .arg(property));
    const int tenant = tenantOf(property, QStringLiteral("1"), QStringLiteral("Lee"), 1000);
    // Letter 5 is a marker: it stays only where the tenant keeps its own type.
    sql(QStringLiteral("UPDATE tenantinfo SET LMRIncreaseType = %1, LMRLetter = 5 WHERE ID = %2").arg(c.tenantType).arg(tenant));
    open(property, 4, 2030);
    form->OnPrint();
    EXPECT_EQ(QLatin1String(c.after), tenantValue(tenant, QStringLiteral("LMRIncreaseType, LMRLetter")));
}

// Tenant types 0 and 8 both give way to the property's type and letter, while type 2 is the
// tenant's own choice and stays with letter 5.
INSTANTIATE_TEST_SUITE_P(
    LmrTypes, IncreaseLmrTypeTest,
    ::testing::Values(LmrTypeCase{"NoActionSendsNoLetter", 3, 0, "4|0"}, LmrTypeCase{"CreditLetter", 1, 0, "2|71"},
                      LmrTypeCase{"IncreaseLetter", 0, 0, "1|70"}, LmrTypeCase{"ChequeLetter", 2, 0, "3|72"},
                      LmrTypeCase{"ChargedToUpdate", 1, 8, "2|71"}, LmrTypeCase{"OwnTypeKept", 1, 2, "2|5"}),
    [](const ::testing::TestParamInfo<LmrTypeCase>& param) { return std::string(param.param.name); });

TEST_F(IncreaseViewTest, PreviewMakesTheFirstLetterThenOneFormPerClickUntilTheLinkHides)
{
    sql(QStringLiteral("UPDATE buildings SET IncreasePercent = 2 WHERE ID = %1").arg(property));
    const int first = tenantOf(property, QStringLiteral("1"), QStringLiteral("One"), 1000);
    tenantOf(property, QStringLiteral("2"), QStringLiteral("Two"), 1000);
    const int third = tenantOf(property, QStringLiteral("3"), QStringLiteral("Three"), 1000);
    // Without a WHERE all three tenants follow the property, so a notice that has been fixed shows
    // as a change from 2 to 0.
    sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseType = 2"));
    const int letter = addTemplate(QStringLiteral("Notice"), QStringLiteral("x"));
    open(property, 4, 2030);
    form->SetIncreaseLetter(letter);
    tick(1, false);
    form->copiesEdit->setText(QStringLiteral("2"));

    form->previewButton->click();
    // The preview makes one letter, that of the first ticked tenant, and the first form along with
    // it.
    ASSERT_EQ(1u, calls(notesCalls, QStringLiteral("PrintNote")).size());
    EXPECT_EQ(first, calls(notesCalls, QStringLiteral("PrintNote"))[0].recordId);
    std::vector<RecordedCall> forms = calls(formCalls, QStringLiteral("LegalForm"));
    ASSERT_EQ(1u, forms.size());
    EXPECT_EQ(QStringLiteral("open"), forms[0].texts.value(1));
    EXPECT_EQ(QStringLiteral("Click to advance to next form. Processed: 1/2"), form->nextFormLink->text());
    EXPECT_TRUE(form->nextFormLink->isVisible());
    // The run already stands on the next ticked row, having passed over row 1.
    EXPECT_EQ(2, form->m_nCurrentTenant);
    // Settings are fixed form by form: the first tenant's are stored, the third keeps following
    // the property until its own form is made. A run given up halfway thus leaves the rest alone.
    EXPECT_EQ(QStringLiteral("0"), tenantValue(first, QStringLiteral("RentIncreaseType")));
    EXPECT_EQ(QStringLiteral("2"), tenantValue(third, QStringLiteral("RentIncreaseType")));
    ht::test::saveScreenshot(form.get(), QStringLiteral("send_increase_notices_preview"));

    // The copies were read when the run began.
    form->copiesEdit->setText(QStringLiteral("5"));
    emit form->nextFormLink->notifyParent(CWndHyperlink::kIncompleteTarget);
    // Further clicks make forms only, so the count of letters stays at one.
    EXPECT_EQ(1u, calls(notesCalls, QStringLiteral("PrintNote")).size());
    forms = calls(formCalls, QStringLiteral("LegalForm"));
    ASSERT_EQ(2u, forms.size());
    EXPECT_EQ(unitOfTenant(third), forms[1].recordId);
    EXPECT_EQ(QStringLiteral("2"), forms[0].texts.value(2));
    EXPECT_EQ(QStringLiteral("2"), forms[1].texts.value(2));
    EXPECT_EQ(QStringLiteral("Click to advance to next form. Processed: 2/2"), form->nextFormLink->text());
    // No ticked row is left after the third tenant, so there is nothing to advance to.
    EXPECT_FALSE(form->nextFormLink->isVisible());
    EXPECT_EQ(QStringLiteral("0"), tenantValue(third, QStringLiteral("RentIncreaseType")));
}

TEST_F(IncreaseViewTest, APreviewRunReadsTheTicksAgainAtEachForm)
{
    std::vector<int> units;
    for (const char* name : {"1", "2", "3", "4"})
        units.push_back(unitOfTenant(tenantOf(property, QLatin1String(name), QLatin1String(name), 1000)));
    open(property, 4, 2030);
    // Rows 0 and 2 stay ticked, which is the 2 in the first count.
    tick(1, false);
    tick(3, false);
    form->previewButton->click();
    ASSERT_EQ(QStringLiteral("Click to advance to next form. Processed: 1/2"), form->nextFormLink->text());

    // Ticked between two forms: the run goes on to it, and the count has it.
    tick(3, true);
    emit form->nextFormLink->notifyParent(CWndHyperlink::kIncompleteTarget);
    EXPECT_EQ(QStringLiteral("Click to advance to next form. Processed: 2/3"), form->nextFormLink->text());
    EXPECT_TRUE(form->nextFormLink->isVisible());
    // Row 2 has just been done and the newly ticked row 3 is next. A run that kept its first total
    // of two would have ended here and hidden the link.
    EXPECT_EQ(3, form->m_nCurrentTenant);
    emit form->nextFormLink->notifyParent(CWndHyperlink::kIncompleteTarget);
    const std::vector<RecordedCall> forms = calls(formCalls, QStringLiteral("LegalForm"));
    ASSERT_EQ(3u, forms.size());
    EXPECT_EQ((std::vector<int>{units[0], units[2], units[3]}),
              (std::vector<int>{forms[0].recordId, forms[1].recordId, forms[2].recordId}));
    EXPECT_EQ(QStringLiteral("Click to advance to next form. Processed: 3/3"), form->nextFormLink->text());
    EXPECT_FALSE(form->nextFormLink->isVisible());
}

TEST_F(IncreaseViewTest, AReloadEndsAPreviewRunSoTheLinkNeverActsOnWhoeverSitsAtTheOldRow)
{
    sql(QStringLiteral("UPDATE buildings SET IncreasePercent = 2 WHERE ID = %1").arg(property));
    const int other = addProperty(QStringLiteral("Ash Lane"));
    tenantOf(property, QStringLiteral("1"), QStringLiteral("One"), 1000);
    tenantOf(property, QStringLiteral("2"), QStringLiteral("Two"), 1000);
    const int ashFirst = tenantOf(other, QStringLiteral("11"), QStringLiteral("AshOne"), 1000);
    const int ashSecond = tenantOf(other, QStringLiteral("12"), QStringLiteral("AshTwo"), 1000);
    // The Ash Lane tenants follow their property as well, so an unwanted notice for one of them
    // would turn its 2 into 0.
    sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseType = 2"));
    open(property, 4, 2030);
    form->previewButton->click();
    ASSERT_TRUE(form->nextFormLink->isVisible());
    ASSERT_EQ(1u, calls(formCalls, QStringLiteral("LegalForm")).size());

    // The frame picks another property: its tenants now sit at the rows of the run.
    EXPORTMENU picked;
    picked.context_building_id = other;
    form->OnUpdate(ht::ViewInterface::PropertyHint, &session, &picked);
    ASSERT_EQ((QStringList{"AshOne", "AshTwo"}), column(CIncreaseDlgParent::kLastNameColumn));
    EXPECT_FALSE(form->nextFormLink->isVisible());
    // Sent although the link is hidden: the handler itself has to know that the run is over, as
    // the old row number would now lead to an Ash Lane tenant.
    emit form->nextFormLink->notifyParent(CWndHyperlink::kIncompleteTarget);
    EXPECT_EQ(1u, calls(formCalls, QStringLiteral("LegalForm")).size());
    for (int tenant : {ashFirst, ashSecond})
        EXPECT_EQ(QStringLiteral("2"), tenantValue(tenant, QStringLiteral("RentIncreaseType")));
}

TEST_F(IncreaseViewTest, TheSettingsDialogsResultGoesToItsTenantWhereverTheListMovedIt)
{
    const int lee = tenantOf(property, QStringLiteral("2"), QStringLiteral("Lee"), 1000);
    tenantOf(property, QStringLiteral("3"), QStringLiteral("Moss"), 900);
    tenantOf(property, QStringLiteral("4"), QStringLiteral("Pike"), 900);
    open(property, 4, 2030);
    int ames = 0;
    setIncreaseDialog([&](IncreaseDialogData& data) {
        // Meanwhile a tenant of unit 1 comes in and the list is loaded again: Lee moves to the second row.
        ames = tenantOf(property, QStringLiteral("1"), QStringLiteral("Ames"), 800);
        // This load happens while the double-click handler still waits for its answer. A row
        // number or a reference into form->tenants taken before the dialog no longer leads to Lee
        // afterwards.
        form->LoadIncreaseList();
        data.settings.entries[0].increase_type = 0;
        data.settings.entries[0].increase_amount = QStringLiteral("2");
        return true;
    });
    form->tenantList->setCurrentItem(form->tenantList->topLevelItem(0));
    form->OnDblclkTenantList();
    ASSERT_EQ((QStringList{"Ames", "Lee", "Moss", "Pike"}), column(CIncreaseDlgParent::kLastNameColumn));
    // Lee is found again by tenancy. Going by row 0 would have given the 2 % to Ames, whose new
    // rent would read 816.00 in place of 800.00.
    EXPECT_EQ(QStringLiteral("0|2.0000"), tenantValue(lee, QStringLiteral("RentIncreaseType, RentIncreaseAmount")));
    EXPECT_EQ(QStringLiteral("1|0.0000"), tenantValue(ames, QStringLiteral("RentIncreaseType, RentIncreaseAmount")));
    EXPECT_EQ((QStringList{"800.00", "1020.00", "900.00", "900.00"}), column(CIncreaseDlgParent::kNewRentColumn));
}

TEST_F(IncreaseViewTest, NoTickedTenantMakesNothing)
{
    tenantOf(property, QStringLiteral("1"), QStringLiteral("One"), 1000);
    open(property, 4, 2030);
    // With no row ticked neither run has a tenant to start on, so no letter or form may be made
    // and the preview must not bring up its link.
    tick(0, false);
    form->OnPrint();
    form->OnPreview();
    EXPECT_TRUE(calls(notesCalls, QStringLiteral("PrintNote")).empty());
    EXPECT_TRUE(formCalls->empty());
    EXPECT_FALSE(form->nextFormLink->isVisible());
}

TEST_F(IncreaseViewTest, ANoticeWhoseSettingsCannotBeFixedLeavesTheTenantAsItWasIsReportedAndTheRunGoesOn)
{
    sql(QStringLiteral("UPDATE buildings SET IncreasePercent = 3, LMRIncreaseType = 1 WHERE ID = %1").arg(property));
    const int first = tenantOf(property, QStringLiteral("1"), QStringLiteral("One"), 1000);
    const int second = tenantOf(property, QStringLiteral("2"), QStringLiteral("Two"), 1000);
    sql(QStringLiteral("UPDATE tenantinfo SET RentIncreaseType = 2, LMRIncreaseType = 0"));
    open(property, 4, 2030);
    // Rent and LMR settings are compared in one text because they are written by separate
    // statements and must be stored together or not at all.
    const QString columns = QStringLiteral("RentIncreaseType, RentIncreaseAmount, LMRIncreaseType");
    const QString before = tenantValue(first, columns);
    // The first tenant's rent statement goes through; the LMR statement after it is refused.
    sql(QStringLiteral("CREATE TRIGGER increase_refuse_lmr BEFORE UPDATE ON tenantinfo FOR EACH ROW BEGIN IF NEW.ID "
                       "= %1 AND NEW.LMRIncreaseType <> OLD.LMRIncreaseType THEN SIGNAL SQLSTATE '45000' SET "
                       "MESSAGE_TEXT = 'refused by the test'; END IF; END")
            .arg(first));
    form->OnPrint();
    EXPECT_EQ(before, tenantValue(first, columns));
    EXPECT_EQ(QStringLiteral("0|3.0000|2"), tenantValue(second, columns));
    std::vector<RecordedCall> forms = calls(formCalls, QStringLiteral("LegalForm"));
    // The refused tenant gets no form, since its settings were not stored, while the second
    // tenant's notice goes out as usual.
    ASSERT_EQ(1u, forms.size());
    EXPECT_EQ(unitOfTenant(second), forms[0].recordId);
    const QStringList reports = problemReports();
    ASSERT_EQ(1, reports.size());
    EXPECT_TRUE(reports[0].contains(QStringLiteral("refused by the test")));

    // Previewed, the refused notice makes no form and the link goes on to the next.
    form->OnPreview();
    EXPECT_EQ(1u, calls(formCalls, QStringLiteral("LegalForm")).size());
    // The count is of forms made, not of rows passed: the first tenant was refused, so it reads 0
    // of 2, though the run already stands on the second.
    EXPECT_EQ(QStringLiteral("Click to advance to next form. Processed: 0/2"), form->nextFormLink->text());
    EXPECT_TRUE(form->nextFormLink->isVisible());
    emit form->nextFormLink->notifyParent(CWndHyperlink::kIncompleteTarget);
    forms = calls(formCalls, QStringLiteral("LegalForm"));
    ASSERT_EQ(2u, forms.size());
    EXPECT_EQ(unitOfTenant(second), forms[1].recordId);
    // Reading the reports empties them, so this is the one from the preview's attempt and not the
    // print run's again.
    EXPECT_EQ(1, problemReports().size());
    // A trigger belongs to the table, not to its rows, so emptying tenantinfo would not remove it;
    // it also has to go before the last run can succeed.
    sql(QStringLiteral("DROP TRIGGER increase_refuse_lmr"));

    // Once the statement goes through, the same run fixes it.
    form->OnPrint();
    EXPECT_EQ(QStringLiteral("0|3.0000|2"), tenantValue(first, columns));
}

TEST_F(IncreaseViewTest, TheChosenLetterIsRememberedAndNoneIsShownAsSuch)
{
    const int letter = addTemplate(QStringLiteral("Yearly increase"), QStringLiteral("x"));
    open(property, 4, 2030);
    EXPECT_EQ(0, form->letterTemplate);

    notesScript->chosenTemplate = letter;
    form->changeButton->click();
    const std::vector<RecordedCall> chosen = calls(notesCalls, QStringLiteral("ChooseTemplate"));
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ(3, chosen[0].recordId);
    EXPECT_EQ(0, chosen[0].mode);
    EXPECT_EQ(QStringLiteral("Yearly increase"), form->letterName->text());

    // A cancelled choice changes nothing; the letter comes back with the next view.
    notesScript->chosenTemplate = 0;
    form->changeButton->click();
    // open() builds a new form, so the letter cannot come from a member of the old one and must
    // have been stored outside it.
    open(property, 4, 2030);
    EXPECT_EQ(letter, form->letterTemplate);
    EXPECT_EQ(QStringLiteral("Yearly increase"), form->letterName->text());

    notesScript->chosenTemplate = -1;
    form->changeButton->click();
    EXPECT_EQ(QStringLiteral("None Selected"), form->letterName->text());
    EXPECT_EQ(-1, form->letterTemplate);
}

TEST_F(IncreaseViewTest, TheRibbonEntryOpensTheViewOnTheMonthFourMonthsAhead)
{
    ht::RibbonBar ribbon;
    CommandMap commands;
    // 10 is the present month, October counted from 1, handed in so that the result does not hang
    // on the clock. Counted from 0 it is 9; four months on is 13, which wraps round to 1,
    // February.
    mirolda::addMenuItems(&session, &ribbon, &commands, 300, 10, nullptr);
    const EXPORTMENU* notices = nullptr;
    for (const auto& [id, entry] : commands)
        if (entry.label == QLatin1String("Send Increase Notices"))
            notices = &entry;
    ASSERT_NE(nullptr, notices);
    EXPECT_EQ(&mirolda::kIncreaseFormView, notices->view_class);
    EXPECT_EQ(6, notices->call_type);
    EXPECT_EQ(1, notices->building_id);  // October's view proposes February
    // Compared by address and in order, so each entry must be the registered view object itself,
    // and adding or moving a view means changing this list.
    EXPECT_EQ((std::vector<const ViewClass*>{&mirolda::kIncreaseFormView, &mirolda::kRentIncreaseView,
                                             &mirolda::kLmrIncreaseView, &CExistingPerson::kViewClass}),
              HT_GetMenuViews());
    // Made without a parent, so the unique_ptr owns the widget. The cast gives null if the entry
    // creates another kind of view.
    std::unique_ptr<QWidget> view(notices->view_class->create(nullptr));
    EXPECT_NE(nullptr, dynamic_cast<CIncreaseForm*>(view.get()));
}

}  // namespace
