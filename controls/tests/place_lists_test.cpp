/*
 * Fills the country, province and parking lists from the database and checks their rows, their
 * selection and the renaming of a row. Rows are compared through rowsOf(), which joins each text
 * with its item data. A rename test picks a row, queues the user's answer in a RenameScript, calls
 * OnSubmenuRename() and then compares the list with the stored name.
 */
#include "controls/country_list.h"
#include "controls/parking_list.h"
#include "controls/province.h"
#include "controls/tests/rename_script.h"
#include "core/records/sql_values.h"
#include "platform/settings_store.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// A parking spot listed with the first letter of its location: "P12 (I)".
class PARKING_SPOT : public CDBItem {
    // A record type of the test's own, so that the parking list has rows whose text differs from
    // the stored name.
    HT_RECORD(PARKING_SPOT, "parking")
public:
    const ht::RecordColumns& Columns() const override
    {
        // Built on the first call and kept, so the returned reference stays valid.
        static const ht::RecordColumns columns =
            ht::ColumnsOf<PARKING_SPOT>().text("Name", &PARKING_SPOT::name).text("Location", &PARKING_SPOT::location);
        return columns;
    }
    QString GetColumnText(int column) override
    {
        if (column != 0)
            return INVALID_COLUMN_TEXT;
        // "Indoor" gives "P12 (I)"; a spot whose Location is NULL shows the bare name, "Visitor".
        return location.isEmpty() ? name : name + QStringLiteral(" (") + location.left(1) + QLatin1Char(')');
    }
    QString location;
};

HT_IMPLEMENT_RECORD(PARKING_SPOT, CDBItem)

QStringList rowsOf(const CDBList& list)
{
    // Text and data in one string, such as "Canada=1", let a single comparison check wording,
    // order and ids together.
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows << list.itemText(row) + QLatin1Char('=') + QString::number(list.GetItemData(row));
    return rows;
}

class PlaceListsTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().execAll({"DELETE FROM provinces", "DELETE FROM countries",
                      "INSERT INTO countries (ID, Name) VALUES (1, 'Canada'), (2, 'United States')",
                      "INSERT INTO provinces (ID, Name, ShortForm, CountryID) VALUES (5, 'Ontario', 'ON', 1), "
                      "(6, 'Quebec', 'QC', 1), (9, 'Vermont', 'VT', 2)",
                      "DELETE FROM parking",
                      "INSERT INTO parking (ID, Name, Location) VALUES (3, 'P12', 'Indoor'), (4, 'Visitor', NULL)"});
    }
};

TEST_F(PlaceListsTest, CountriesAreListedOnceHoweverOftenFilled)
{
    CCountryList countries;
    countries.SetData(&session);
    // The second fill must replace the rows of the first, not add to them.
    countries.SetData(&session);
    EXPECT_EQ(rowsOf(countries), QStringList({"Canada=1", "United States=2"}));
    EXPECT_EQ(countries.currentIndex(), -1);
    // Looks the row up by its id: 2 is found in row 1, and that row number is returned.
    EXPECT_EQ(countries.SetCurSelData(2, 0), 1);
    EXPECT_EQ(countries.GetData(), 2);
}

TEST_F(PlaceListsTest, ProvincesOfOneCountryByNameOrShortForm)
{
    CProvince provinces;
    provinces.setData(1, &session);
    EXPECT_EQ(rowsOf(provinces), QStringList({"Ontario=5", "Quebec=6"}));
    // Only switches between name and short form; rows already in the list keep their text until
    // setData() runs again.
    provinces.SetLong(0);
    EXPECT_EQ(rowsOf(provinces), QStringList({"Ontario=5", "Quebec=6"}));  // until the next fill
    provinces.setData(1, &session);
    EXPECT_EQ(rowsOf(provinces), QStringList({"ON=5", "QC=6"}));
    provinces.setData(2, &session);
    EXPECT_EQ(rowsOf(provinces), QStringList({"VT=9"}));
    // No province belongs to country 7, so the list must end up empty and not keep Vermont from
    // the fill before.
    provinces.setData(7, &session);
    EXPECT_TRUE(rowsOf(provinces).isEmpty());
}

// A plain list renames its row by ID; the name is stored as typed. A row
// that begins "<Add New...>" in any letter case goes back to its place as
// "<Add New...>".
TEST_F(PlaceListsTest, CountryRenameStoresTheNameAsTyped)
{
    CCountryList countries;
    countries.SetData(&session);
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), "Add at Top", 1);
    countries.addItem(QStringLiteral("<add new...> here"));
    // The two countries take rows 0 and 1, so this is the row just added. After the rename it
    // stands on top with data -1, so neither its wording nor its 7 survives.
    countries.SetItemData(2, 7);
    countries.EnableRename(1);
    countries.SetCurSelData(1, 0);
    ASSERT_TRUE(countries.RenameOffered());
    // The apostrophe and the backslash both have a meaning inside an SQL string, so they show
    // whether the name is stored unaltered.
    ht::test::RenameScript script({QStringLiteral("Côte d'Ivoire \\ 2")});
    countries.OnSubmenuRename();
    EXPECT_EQ(script.offered, QStringList{"Canada"});
    EXPECT_EQ(db().value("SELECT Name FROM countries WHERE ID = 1"), QStringLiteral("Côte d'Ivoire \\ 2"));
    EXPECT_EQ(rowsOf(countries), QStringList({"<Add New...>=-1", "Côte d'Ivoire \\ 2=1", "United States=2"}));
    EXPECT_EQ(countries.currentText(), QStringLiteral("Côte d'Ivoire \\ 2"));
}

// A row another user deleted after the list was filled is not renamed: the
// user is told, nothing is written and the row keeps its text.
TEST_F(PlaceListsTest, ARowDeletedMeanwhileIsNotRenamed)
{
    CCountryList countries;
    countries.SetData(&session);
    countries.EnableRename(1);
    countries.SetCurSelData(2, 0);
    std::vector<int> renamed;
    QObject::connect(&countries, &CDBList::renamed, [&](int id, const QString&) { renamed.push_back(id); });
    // Deleted behind the list's back: the row still shows and can be selected, and only the rename
    // finds out that it is gone.
    db().exec("DELETE FROM countries WHERE ID = 2");
    ht::test::RenameScript script({QStringLiteral("USA")});
    countries.OnSubmenuRename();
    EXPECT_EQ(prompts.texts(), QStringList{"This item was deleted by another user meanwhile; it was not renamed."});
    EXPECT_EQ(db().value("SELECT COUNT(*) FROM countries WHERE Name = 'USA'"), "0");
    EXPECT_EQ(countries.itemText(1), QStringLiteral("United States"));
    EXPECT_TRUE(renamed.empty());

    // A row still there is renamed, and the owner hears of it.
    countries.SetCurSelData(1, 0);
    ht::test::RenameScript again({QStringLiteral("Canada East")});
    countries.OnSubmenuRename();
    // Holds only id 1, as the refused rename sent no signal.
    EXPECT_EQ(renamed, std::vector<int>{1});
    EXPECT_EQ(db().value("SELECT Name FROM countries WHERE ID = 1"), QStringLiteral("Canada East"));
}

// The code after the name survives a rename; a row without one is renamed whole.
TEST_F(PlaceListsTest, ParkingRenameKeepsTheCode)
{
    CParkingListOf<PARKING_SPOT> parking;
    std::map<QString, QString> none;
    parking.SetData(&session, none, false);
    parking.EnableRename(1);
    // The item data here are row positions, 0 and 1, not the ids 3 and 4. That is why the cases
    // below carry the id separately.
    EXPECT_EQ(rowsOf(parking), QStringList({"P12 (I)=0", "Visitor=1"}));

    // The cases run in order on one list. The first gives no answer and must leave "P12 (I)"
    // alone, or the second could not find its row. That one is offered "P12", answers "P14", shows
    // "P14 (I)" and stores "P14".
    const struct {
        const char* row;
        std::optional<QString> answer;
        QString offered;
        QString shown;
        int id;
        QString stored;
    } cases[] = {
        {"P12 (I)", std::nullopt, "P12", "P12 (I)", 3, "P12"},
        {"P12 (I)", "P14", "P12", "P14 (I)", 3, "P14"},
        {"Visitor", "Guest", "Visitor", "Guest", 4, "Guest"},
    };
    for (const auto& c : cases) {
        parking.setCurrentIndex(parking.findText(c.row));
        ht::test::RenameScript script({c.answer});
        parking.OnSubmenuRename();
        EXPECT_EQ(script.offered, QStringList{c.offered}) << c.row;
        EXPECT_EQ(parking.currentText(), c.shown);
        EXPECT_EQ(db().value("SELECT Name FROM parking WHERE ID = " + QString::number(c.id)), c.stored);
    }
}

}  // namespace

// The parking list's text of a spot: its location for mode 1, its name otherwise.
TEST(ParkingListText, LocationForModeOneNameOtherwise)
{
    CParkingList list;
    PARKING spot;
    spot.PutName(QStringLiteral("P12"));
    spot.location = QStringLiteral("Garage");
    EXPECT_EQ(QStringLiteral("Garage"), list.GetText(spot, 1));
    EXPECT_EQ(QStringLiteral("P12"), list.GetText(spot, 0));
    // Mode 2 stands for the other values: it falls back to the name just as 0 does.
    EXPECT_EQ(QStringLiteral("P12"), list.GetText(spot, 2));
}
