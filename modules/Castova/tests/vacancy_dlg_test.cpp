// The vacancy list as a manager reads it: vacant units by company and by
// property, only the permitted ones for a restricted user, in the unit order
// of the options (the first offered one when the setting is empty or unknown),
// and a unit opened in the unit editor on its own property.

#include "core/records/property_sql.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "modules/Castova/vacancy_dlg.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

namespace {

// Each test starts from three tables emptied and refilled with known rows, opens the dialog
// through open() and compares the texts of its unit list. The openUnit hook stores its property
// and unit numbers in opened, so a test can check what would be edited without an editor window.
class VacancyDlgTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        for (const char* table : {"buildings", "apts", "companies"})
            sql(QStringLiteral("DELETE FROM ") + table);
        sql("INSERT INTO companies (ID, Name) VALUES (41, 'North Co'), (42, 'South Co')");
        sql("INSERT INTO buildings (ID, Name, InDatabase, CompanyID) VALUES (71, 'Maple Court', 1, 41), "
            "(72, 'Oak Row', 1, 42), (73, 'Gone Place', -1, 41)");
        // Only 101, 102, 103 and 201 count as vacant: 104 has a tenant, 105 has InDatabase -1, and
        // 301 belongs to property 73, whose own InDatabase is -1.
        sql("INSERT INTO apts (ID, Name, BuildingID, TenantID, InDatabase) VALUES (101, '10', 71, NULL, 1), "
            "(102, '9', 71, NULL, 1), (103, 'A1', 71, NULL, 1), (104, '11', 71, 901, 1), (105, '12', 71, NULL, -1), "
            "(201, '1', 72, NULL, 1), (301, '5', 73, NULL, 1)");
    }
    void open(int building)
    {
        // A second open() in the same test destroys the earlier dialog here, while opened keeps
        // its entries.
        dialog = std::make_unique<CVacancyDlg>(nullptr);
        dialog->m_pDB = &session;
        dialog->m_nBuildingID = building;
        dialog->openUnit = [this](DBPERM* s, QWidget* parent, int property, int unit) {
            EXPECT_EQ(&session, s);
            EXPECT_EQ(dialog.get(), parent);
            opened.emplace_back(property, unit);
        };
        dialog->show();
    }
    QStringList units()
    {
        QStringList texts;
        for (int r = 0; r < dialog->unitList->count(); ++r)
            texts << dialog->unitList->item(r)->text();
        return texts;
    }
    template <class Box>
    void choose(Box* box, const QString& text)
    {
        const int row = box->findText(text);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_GE(row, 0) << text.toStdString();
        box->setCurrentIndex(row);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand.
        emit box->activated(row);
    }

    std::unique_ptr<CVacancyDlg> dialog;
    std::vector<std::pair<int, int>> opened;
};

TEST_F(VacancyDlgTest, VacanciesByPropertyAndByCompany)
{
    open(-1);
    EXPECT_EQ(QStringLiteral("[All Companies]"), dialog->companyBox->currentText());
    EXPECT_EQ(QStringLiteral("[All Properties]"), dialog->propertyBox->currentText());
    // The numeric order puts 9 before 10, where plain text order would put 10 first. The property
    // name is appended only while all properties are listed.
    EXPECT_EQ(QStringList({"9-Maple Court", "10-Maple Court", "A1-Maple Court", "1-Oak Row"}), units());
    choose(dialog->companyBox, "South Co");
    EXPECT_EQ(QStringList({"1-Oak Row"}), units());
    choose(dialog->companyBox, "[All Companies]");
    choose(dialog->propertyBox, "Maple Court");
    EXPECT_EQ(QStringList({"9", "10", "A1"}), units());
    castova::test::screenshot(dialog.get(), QStringLiteral("vacancy_list"));

    open(72);
    EXPECT_EQ(QStringList({"1"}), units());
}

TEST_F(VacancyDlgTest, AnEmptyOrUnknownUnitOrderGivesTheFirstOfferedOne)
{
    // The third setting is an offered order. NOT REGEXP gives 0 for A1 and 1 for 9 and 10, so A1
    // comes first, and Name+0 then sorts 9 before 10.
    const struct {
        QString setting;
        QStringList expected;
    } cases[] = {
        {QString(), {"9", "10", "A1"}},
        {QStringLiteral("Apts.Name; DROP TABLE apts"), {"9", "10", "A1"}},
        {QStringLiteral("Apts.Name NOT REGEXP '^[a-zA-Z]', (Apts.Name+0), Apts.Name ASC"), {"A1", "9", "10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        session.options[QStringLiteral("unit_order")] = c.setting;
        open(71);
        EXPECT_EQ(c.expected, units());
        EXPECT_TRUE(problemReports().isEmpty());
    }
}

TEST_F(VacancyDlgTest, ARestrictedUserSeesOnlyPermittedUnitsAndProperties)
{
    // The two permissions add up: property 72 brings in its unit 201, while unit 102 is listed
    // although its property 71 is not permitted.
    session.listPerms[ht::kPropertiesList] = LISTACCESS{QStringLiteral("72"), 0};
    session.listPerms[ht::kUnitsList] = LISTACCESS{QStringLiteral("102"), 0};
    open(-1);
    EXPECT_EQ(QStringList({"9-Maple Court", "1-Oak Row"}), units());
}

TEST_F(VacancyDlgTest, AUnitOpensOnItsOwnPropertyWithTheUnitsRight)
{
    open(-1);
    // Row 3 is 1-Oak Row, so the pair must be property 72 and unit 201.
    dialog->unitList->setCurrentRow(3);
    emit dialog->unitList->itemDoubleClicked(dialog->unitList->item(3));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{72, 201}}), opened);

    // With this right at 0, OpenUnit() must not reach the hook, so opened stays at its one entry.
    session.rights[3] = 0;
    dialog->unitList->setCurrentRow(0);
    dialog->OpenUnit();
    EXPECT_EQ(1u, opened.size());
}

}  // namespace
