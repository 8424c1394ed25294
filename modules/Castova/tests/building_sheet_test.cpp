// The property editor as the office works it: opened through its command and
// hosted like the frame hosts it, a property made with "<Add New...>", reopened
// and changed, refused, deactivated, brought back and deleted, and the
// manager and property defaults set for every property that uses them.

#include "controls/country_list.h"
#include "controls/grids/custom_fields_grid.h"
#include "controls/notes/note_tab_ctrl.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/db/dbperm.h"
#include "modules/Castova/building_sheet.h"
#include "modules/Castova/castova_exports.h"
#include "modules/Castova/deactivate_dlg.h"
#include "modules/Castova/new_building1.h"
#include "modules/Castova/new_building2.h"
#include "modules/Castova/new_building3.h"
#include "modules/Castova/new_building4.h"
#include "modules/Castova/resize_picture.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/scripted_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

extern "C" void BuildingWizard(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace {

const QString kBuildingDuplicateText =
    QStringLiteral("A property with the inputed name already exists. Please type in another name.");

// Hosts the window a request carries, as the frame does for call form 9.
class BuildingHostingFrame : public ht::test::RecordingHostFrame {
public:
    explicit BuildingHostingFrame(QWidget& host) : m_host(host) {}
    void runExportMenu(const EXPORTMENU& request) override
    {
        RecordingHostFrame::runExportMenu(request);
        if (request.call_type != 9 || !request.icon_object)
            return;
        request.icon_object->setParent(&m_host, Qt::Widget);
        m_host.layout()->addWidget(request.icon_object);
        request.icon_object->show();
    }

private:
    QWidget& m_host;
};

class BuildingSheetTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        sql("DELETE FROM buildings");
        sql("DELETE FROM notes");
        sql("DELETE FROM options WHERE name LIKE 'default\\_building\\_%'");
        sql("DELETE FROM companies");
        sql("INSERT INTO companies (ID, Name) VALUES (4, 'North Books')");
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("4");
        session.options[QStringLiteral("IntegratedAccounting")] = QStringLiteral("1");
        host.resize(900, 700);
        new QVBoxLayout(&host);
    }
    void TearDown() override
    {
        delete sheet.data();
        CastovaSessionTest::TearDown();
    }

    // The command as the ribbon runs it; the sheet hosted as the frame hosts it.
    CBuildingSheet* open(int buildingId)
    {
        delete sheet.data();
        hosting.requests.clear();
        host.show();
        BuildingWizard(&session, nullptr, buildingId, 0);
        if (hosting.requests.empty())
            return nullptr;
        const EXPORTMENU& request = hosting.requests.back();
        EXPECT_EQ(QStringLiteral("Properties"), request.label);
        EXPECT_EQ(QStringLiteral("Setup"), request.panel);
        EXPECT_EQ(buildingId, request.context_building_id);
        sheet = qobject_cast<CBuildingSheet*>(request.icon_object);
        return sheet;
    }
    int listRow(QComboBox* list, const QString& text)
    {
        for (int row = 0; row < list->count(); ++row)
            if (list->itemText(row).trimmed() == text)
                return row;
        return -1;
    }
    void pick(QComboBox* list, const QString& text)
    {
        const int row = listRow(list, text);
        ASSERT_GE(row, 0) << text.toStdString();
        list->setCurrentIndex(row);
        emit list->activated(row);
    }
    void startNew(const QString& name)
    {
        sheet->tabs()->setCurrentIndex(0);
        pick(sheet->page1->propertyList, QStringLiteral("<Add New...>"));
        sheet->page1->nameEdit->selectAll();
        QTest::keyClicks(sheet->page1->nameEdit, name);
        ASSERT_EQ(name, sheet->page1->nameEdit->text());
        ASSERT_TRUE(sheet->nextButton()->isEnabled());
        sheet->nextButton()->click();
    }
    void type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void save() { sheet->finishButton()->click(); }
    // Answers the next modal dialog with `act` once it is shown.
    void whenModal(std::function<void(QWidget*)> act)
    {
        QTimer::singleShot(0, [act] {
            if (QWidget* modal = QApplication::activeModalWidget())
                act(modal);
        });
    }
    QString pngFile(const QString& name, QColor colour)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files.path() + QLatin1Char('/') + name;
        image.save(path, "PNG");
        return path;
    }
    int propertyId(const QString& name)
    {
        return value(QStringLiteral("SELECT ID FROM buildings WHERE Name = '%1'").arg(name)).toInt();
    }
    QString column(const QString& name, const QString& expression)
    {
        return value(QStringLiteral("SELECT %1 FROM buildings WHERE Name = '%2'").arg(expression, name));
    }

    QWidget host;
    BuildingHostingFrame hosting{host};
    QPointer<CBuildingSheet> sheet;
    ht::test::ScriptedFiles chooser;
    QTemporaryDir files;
};

TEST_F(BuildingSheetTest, NewPropertyIsMadeWithAddressManagerSignatureAndDefaults)
{
    ASSERT_NE(nullptr, open(0));
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_FALSE(sheet->nextButton()->isEnabled());
    EXPECT_EQ(QStringLiteral("&Save"), sheet->finishButton()->text());
    castova::test::screenshot(&host, QStringLiteral("property_selection_page"));
    startNew(QStringLiteral("Maple Court"));
    ASSERT_EQ(1, sheet->tabs()->currentIndex());

    CNewBuilding2* p2 = sheet->page2;
    type(p2->streetEdit, QStringLiteral("12 Maple St"));
    type(p2->cityEdit, QStringLiteral("Ottawa"));
    type(p2->superFirstEdit, QStringLiteral("Ann"));
    type(p2->superLastEdit, QStringLiteral("Vos"));
    type(p2->superPhoneEdit, QStringLiteral("6135550199"));
    castova::test::screenshot(&host, QStringLiteral("property_information_page"));

    sheet->nextButton()->click();
    CNewBuilding3* p3 = sheet->page3;
    type(p3->companyEdit, QStringLiteral("Vos Holdings"));
    type(p3->signerEdit, QStringLiteral("Ann Vos"));
    type(p3->emailEdit, QStringLiteral("ann@vos.test"));
    p3->agentCheck->click();
    chooser.chooseNext(pngFile(QStringLiteral("sign.png"), Qt::blue));
    p3->picture->click();
    EXPECT_FALSE(p3->picture->image.isNull());
    castova::test::screenshot(&host, QStringLiteral("property_manager_page"));

    sheet->nextButton()->click();
    CNewBuilding4* p4 = sheet->page4;
    // A new property starts from the page's first values and the user's company.
    EXPECT_EQ(QStringLiteral("25.00"), p4->nsfEdit->text());
    EXPECT_EQ(QStringLiteral("6.0000"), p4->interestRateEdit->text());
    EXPECT_EQ(4, p4->companyId);
    EXPECT_TRUE(p4->useCompanyDefaultsCheck->isChecked());
    type(p4->increaseEdit, QStringLiteral("2.5"));
    type(p4->nsfEdit, QStringLiteral("30.00"));
    p4->interestActionList->setCurrentIndex(1);
    p4->lmrUpdateCheck->click();
    castova::test::screenshot(&host, QStringLiteral("property_defaults_page"));
    save();

    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    const int id = propertyId(QStringLiteral("Maple Court"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(QStringLiteral(
                  "12 Maple St|Ottawa|Ann|Vos|6135550199|Vos Holdings|Ann Vos|ann@vos.test|1|30.00|2.5000|9|4"),
              column(QStringLiteral("Maple Court"),
                     "CONCAT_WS('|', Address, City, SuperFirstName, SuperLastName, SuperPhone, OwnerName, "
                     "NameOfSigner, email, agent, NSFCharge, IncreasePercent, LMRIncreaseType, companyid)"));
    // The PNG is stored as JPEG.
    EXPECT_TRUE(column(QStringLiteral("Maple Court"), "HEX(Signature)").startsWith(QStringLiteral("FFD8FF")));
    EXPECT_TRUE(hosting.calls.contains(QStringLiteral("setConnection %1").arg(id)));
    // Back on page 1 with the new property chosen.
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_EQ(id, sheet->page1->propertyList->GetData());
}

TEST_F(BuildingSheetTest, ReopenedPropertyKeepsItsSignatureWhenSavedWithoutItsPage)
{
    sql("INSERT INTO buildings (ID, Name, Address, OwnerName, LMRIncreaseType, IncreaseRound, NSFCharge, InDatabase, "
        "email) VALUES (31, 'Birch Hall', '1 Birch', 'Old Owner', 9, 0, 45, 1, 'b@hall.test')");
    ASSERT_NE(nullptr, open(0));
    startNew(QStringLiteral("Seed"));
    chooser.chooseNext(pngFile(QStringLiteral("s.png"), Qt::red));
    sheet->tabs()->setCurrentIndex(2);
    sheet->page3->picture->click();
    save();
    const QString stored = column(QStringLiteral("Seed"), "HEX(Signature)");
    ASSERT_FALSE(stored.isEmpty());
    const int seed = propertyId(QStringLiteral("Seed"));

    // Opened on the property: page 2, everything loaded; page 3 never shown.
    ASSERT_NE(nullptr, open(seed));
    EXPECT_EQ(1, sheet->tabs()->currentIndex());
    type(sheet->page2->streetEdit, QStringLiteral("9 Seed Lane"));
    save();
    EXPECT_EQ(QStringLiteral("9 Seed Lane"), column(QStringLiteral("Seed"), "Address"));
    EXPECT_EQ(stored, column(QStringLiteral("Seed"), "HEX(Signature)"));

    // Another property's values show as stored ...
    ASSERT_NE(nullptr, open(31));
    CNewBuilding4* p4 = sheet->page4;
    EXPECT_EQ(QStringLiteral("1 Birch"), sheet->page2->streetEdit->text());
    EXPECT_EQ(1, p4->interestActionList->currentIndex());
    EXPECT_TRUE(p4->lmrUpdateCheck->isChecked());
    EXPECT_FALSE(p4->roundCheck->isChecked());
    EXPECT_EQ(QStringLiteral("45.00"), p4->nsfEdit->text());
    // ... and "<Add New...>" after it starts from the first values, not from it.
    startNew(QStringLiteral("Fresh"));
    EXPECT_EQ(QString(), sheet->page2->streetEdit->text());
    EXPECT_EQ(QString(), sheet->page3->emailEdit->text());
    EXPECT_EQ(QStringLiteral("25.00"), p4->nsfEdit->text());
    EXPECT_EQ(0, p4->interestActionList->currentIndex());
    EXPECT_FALSE(p4->lmrUpdateCheck->isChecked());
    save();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("0|0.00|0"),
              column(QStringLiteral("Fresh"),
                     "CONCAT_WS('|', LMRIncreaseType, IncreaseRound, "
                     "Signature IS NOT NULL AND Signature <> '')"));
    // Unchanged values stored again as they were.
    ASSERT_NE(nullptr, open(31));
    save();
    EXPECT_EQ(QStringLiteral("9|0.00|45.00"),
              column(QStringLiteral("Birch Hall"), "CONCAT_WS('|', LMRIncreaseType, IncreaseRound, NSFCharge)"));
}

TEST_F(BuildingSheetTest, SignatureFileThatIsNoPictureIsRefusedAndClearRemovesIt)
{
    ASSERT_NE(nullptr, open(0));
    startNew(QStringLiteral("Pine Row"));
    sheet->tabs()->setCurrentIndex(2);
    CNewBuilding3* p3 = sheet->page3;
    chooser.chooseNext(pngFile(QStringLiteral("ok.png"), Qt::green));
    p3->picture->click();
    const QByteArray chosen = p3->signatureBytes();
    const QString text = files.path() + QStringLiteral("/notes.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    chooser.chooseNext(text);
    p3->picture->click();
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(chosen, p3->signatureBytes());
    save();
    EXPECT_EQ(QString::fromLatin1(chosen.toHex().toUpper()), column(QStringLiteral("Pine Row"), "HEX(Signature)"));

    ASSERT_NE(nullptr, open(propertyId(QStringLiteral("Pine Row"))));
    sheet->tabs()->setCurrentIndex(2);
    sheet->page3->clearButton->click();
    EXPECT_TRUE(sheet->page3->picture->image.isNull());
    save();
    EXPECT_EQ(QString(), column(QStringLiteral("Pine Row"), "HEX(Signature)"));
}

TEST_F(BuildingSheetTest, DuplicateNameAndFailedSaveWriteNothingAndSaySo)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (41, 'Elm Court', 1)");
    ASSERT_NE(nullptr, open(0));
    startNew(QStringLiteral("Elm Court"));
    type(sheet->page2->streetEdit, QStringLiteral("5 Elm"));
    save();
    EXPECT_EQ(QStringList{kBuildingDuplicateText}, prompts.texts());
    EXPECT_EQ(0, sheet->tabs()->currentIndex());
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM buildings"));
    EXPECT_FALSE(hosting.calls.join(QLatin1Char('|')).contains(QStringLiteral("setConnection")));

    // A statement failing after the row was written (the manager defaults'
    // copy) takes the row back with it; the pages keep their values.
    prompts.clear();
    startNew(QStringLiteral("Ash Court"));
    type(sheet->page2->streetEdit, QStringLiteral("7 Ash"));
    sheet->tabs()->setCurrentIndex(2);
    sheet->page3->useDefaultsCheck->click();
    failOn(QStringLiteral("buildings"), QStringLiteral("UPDATE"));
    save();
    ASSERT_EQ(1u, prompts.shown().size()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("The property could not be saved."), prompts.texts().front());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM buildings WHERE Name = 'Ash Court'"));
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM notes"));
    EXPECT_EQ(QStringLiteral("7 Ash"), sheet->page2->streetEdit->text());
    EXPECT_FALSE(hosting.calls.join(QLatin1Char('|')).contains(QStringLiteral("setConnection")));
    // Once the statement goes through, the same pages save.
    clearFailures();
    prompts.clear();
    save();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("7 Ash"), column(QStringLiteral("Ash Court"), "Address"));
}

TEST_F(BuildingSheetTest, PropertyIsDeactivatedReactivatedAndDeleted)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (51, 'Cedar Lane', 1), (52, 'Fir Grove', 1)");
    ASSERT_NE(nullptr, open(0));
    CNewBuilding1* p1 = sheet->page1;
    const auto state = [this] { return value("SELECT InDatabase FROM buildings WHERE ID = 51"); };

    pick(p1->propertyList, QStringLiteral("Cedar Lane"));
    QString message;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDeactivateDlg*>(modal);
        ASSERT_NE(nullptr, dialog);
        message = dialog->message->text();
        castova::test::screenshot(dialog, QStringLiteral("property_delete_dialog"));
        dialog->cancelButton->click();
    });
    p1->deleteButton->click();
    EXPECT_EQ(QStringLiteral("Are you sure you would like to delete Cedar Lane? This action cannot be undone!"),
              message);
    EXPECT_EQ(QStringLiteral("1"), state());

    whenModal([](QWidget* modal) { qobject_cast<CDeactivateDlg*>(modal)->deactivateButton->click(); });
    p1->deleteButton->click();
    EXPECT_EQ(QStringLiteral("-2"), state());
    EXPECT_EQ(-1, listRow(p1->propertyList, QStringLiteral("Cedar Lane")));

    p1->reactivateLink->click();
    ASSERT_TRUE(p1->deactivatedList->isVisible());
    pick(p1->deactivatedList, QStringLiteral("Cedar Lane"));
    p1->reactivateButton->click();
    EXPECT_EQ(QStringLiteral("1"), state());
    EXPECT_EQ(51, p1->propertyList->GetData());
    EXPECT_EQ(-1, listRow(p1->deactivatedList, QStringLiteral("Cedar Lane")));

    whenModal([](QWidget* modal) { qobject_cast<CDeactivateDlg*>(modal)->deleteButton->click(); });
    p1->deleteButton->click();
    EXPECT_EQ(QStringLiteral("-1"), state());
    EXPECT_EQ(-1, listRow(p1->propertyList, QStringLiteral("Cedar Lane")));
    p1->reactivateLink->click();
    EXPECT_EQ(-1, listRow(p1->deactivatedList, QStringLiteral("Cedar Lane")));
    EXPECT_EQ(QStringLiteral("1"), value("SELECT InDatabase FROM buildings WHERE ID = 52"));
}

TEST_F(BuildingSheetTest, SetAsDefaultReachesThePropertiesThatUseTheDefaults)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase, use_default_manager, use_default_defaults, OwnerName, NSFCharge) "
        "VALUES (61, 'Uses', 1, 1, 1, 'x', 10), (62, 'Own', 1, 0, 0, 'own', 10)");
    ASSERT_NE(nullptr, open(62));
    CNewBuilding3* p3 = sheet->page3;
    sheet->tabs()->setCurrentIndex(2);
    type(p3->companyEdit, QStringLiteral("Default Co"));
    chooser.chooseNext(pngFile(QStringLiteral("d.png"), Qt::darkGreen));
    p3->picture->click();
    const QString signature = QString::fromLatin1(p3->signatureBytes().toHex().toUpper());

    // No writes nothing.
    prompts.answerNext(ht::IDNO);
    p3->setDefaultButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM options WHERE name LIKE 'default\\_building\\_%'"));

    // A statement failing in the copy leaves the options as they were.
    failOn(QStringLiteral("buildings"), QStringLiteral("UPDATE"));
    prompts.answerNext(ht::IDYES);
    p3->setDefaultButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM options WHERE name LIKE 'default\\_building\\_%'"));
    EXPECT_EQ(QStringLiteral("x"), column(QStringLiteral("Uses"), "OwnerName"));
    clearFailures();

    prompts.answerNext(ht::IDYES);
    p3->setDefaultButton->click();
    EXPECT_EQ(signature, value("SELECT HEX(value) FROM options WHERE name = 'default_building_signature'"));
    EXPECT_EQ(QStringLiteral("Default Co"), column(QStringLiteral("Uses"), "OwnerName"));
    // The same picture, byte for byte.
    EXPECT_EQ(signature, column(QStringLiteral("Uses"), "HEX(Signature)"));
    EXPECT_EQ(QStringLiteral("own"), column(QStringLiteral("Own"), "OwnerName"));

    sheet->tabs()->setCurrentIndex(3);
    CNewBuilding4* p4 = sheet->page4;
    type(p4->nsfEdit, QStringLiteral("40.00"));
    p4->lmrUpdateCheck->click();
    p4->interestActionList->setCurrentIndex(2);
    prompts.answerNext(ht::IDYES);
    p4->setDefaultButton->click();
    EXPECT_EQ(QStringLiteral("40.00|2"), column(QStringLiteral("Uses"), "CONCAT_WS('|', NSFCharge, LMRIncreaseType)"));
    EXPECT_EQ(QStringLiteral("10.00"), column(QStringLiteral("Own"), "NSFCharge"));
    EXPECT_EQ(QStringLiteral("2"), value("SELECT value FROM options WHERE name = 'default_building_lmrincreasetype'"));
}

struct BuildingRightCase {
    int withheld;
    bool addNewOffered;
    bool deleteShown;
    bool existingSaved;
    bool opens;
};

TEST_F(BuildingSheetTest, RightsGateAddingChangingDeletingAndOpening)
{
    sql("INSERT INTO buildings (ID, Name, InDatabase, Address) VALUES (71, 'Oak Row', 1, 'old')");
    const BuildingRightCase cases[] = {
        {0, true, true, true, true},
        {castova::kRightPropertySetup, false, true, true, true},
        {castova::kRightChangeProperty, true, true, false, true},
        {castova::kRightDeleteProperty, true, false, true, true},
        {castova::kRightProperties, false, false, false, false},
    };
    for (const BuildingRightCase& c : cases) {
        SCOPED_TRACE(c.withheld);
        session.rights.assign(600, 1);
        session.rights[size_t(c.withheld)] = 0;
        sql("UPDATE buildings SET Address = 'old' WHERE ID = 71");
        prompts.clear();
        CBuildingSheet* opened = open(0);
        ASSERT_EQ(c.opens, opened != nullptr);
        if (!opened)
            continue;
        EXPECT_EQ(c.addNewOffered, listRow(sheet->page1->propertyList, QStringLiteral("<Add New...>")) >= 0);
        EXPECT_EQ(c.deleteShown, sheet->page1->deleteButton->isVisible());
        pick(sheet->page1->propertyList, QStringLiteral("Oak Row"));
        sheet->nextButton()->click();
        type(sheet->page2->streetEdit, QStringLiteral("new"));
        save();
        EXPECT_EQ(c.existingSaved ? QStringLiteral("new") : QStringLiteral("old"),
                  column(QStringLiteral("Oak Row"), "Address"));
        // A refusal is told, never passed off as a save.
        EXPECT_EQ(c.existingSaved ? 0u : 1u, prompts.shown().size());
    }
}

}  // namespace
