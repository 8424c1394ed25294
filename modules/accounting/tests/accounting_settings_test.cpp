// "Set Accounting Settings" on the test server: what it shows of the stored
// options, the twelve options OK stores all at once or not at all, and the
// test cheque in a style not yet stored.

#include "controls/date_edit.h"
#include "core/db/dbperm.h"
#include "modules/accounting/setup/accounting_settings_dlg.h"
#include "tests/support/locale_scope.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/sql_session_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kTwelve[] = {
    "IntegratedAccounting", "2.1_upgrade_date", "posting_period",          "reset_building",
    "warn_on_none",         "hide_buildings",   "cheque_style_name",       "cheque_signature",
    "aso_on_cheque",        "cheque_gray_box",  "default_tenant_pay_type", "cheque_address"};

class AccountingSettingsTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        sql(QStringLiteral("DELETE FROM reports"));
        // Cheque layouts are reports of type 28 named with "cheque", in any case.
        sql(QStringLiteral("INSERT INTO reports (Name, individualrecord) VALUES ('preprinted cheque', 28), ('Laser "
                           "CHEQUE', 28), ('Cheque Register', 5), ('Payments', 28), ('Blank cheque', 28)"));
        store({});
    }

    // Stores exactly these of the twelve options; the session holds them as
    // a sign-in reads them: its presets, then the stored rows.
    void store(const std::map<QString, QString>& options)
    {
        QStringList names;
        for (const char* name : kTwelve) {
            names << QStringLiteral("'%1'").arg(QLatin1String(name));
            session.options.remove(QString::fromLatin1(name));
        }
        sql(QStringLiteral("DELETE FROM options WHERE name IN (%1)").arg(names.join(QLatin1Char(','))));
        for (const auto& [name, preset] : std::map<QString, QString>{{"cheque_style_name", "preprinted cheque"},
                                                                     {"hide_buildings", "0"},
                                                                     {"default_tenant_pay_type", "0"},
                                                                     {"cheque_signature", "2"},
                                                                     {"aso_on_cheque", "0"},
                                                                     {"cheque_gray_box", "0"},
                                                                     {"cheque_address", "0"}})
            session.options[name] = preset;
        for (const auto& [name, stored] : options) {
            sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('%1', '%2')").arg(name, stored));
            session.options[name] = stored;
        }
    }

    CAccountingSettingsDlg& open()
    {
        dialog = std::make_unique<CAccountingSettingsDlg>(&session);
        dialog->show();
        return *dialog;
    }

    void pressOk() { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

    // The stored options as "name=value", each name once.
    QStringList stored()
    {
        QStringList list;
        for (const QStringList& row :
             rows(QStringLiteral("SELECT name, GROUP_CONCAT(value SEPARATOR '+') FROM options WHERE name IN "
                                 "('IntegratedAccounting', '2.1_upgrade_date', 'posting_period', 'reset_building', "
                                 "'warn_on_none', 'hide_buildings', 'cheque_style_name', 'cheque_signature', "
                                 "'aso_on_cheque', 'cheque_gray_box', 'default_tenant_pay_type', 'cheque_address') "
                                 "GROUP BY name ORDER BY name")))
            list << row.join(QLatin1Char('='));
        return list;
    }

    static QStringList items(const QComboBox* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    std::unique_ptr<CAccountingSettingsDlg> dialog;
};

// Nothing stored: the presets show, and OK stores all twelve.
TEST_F(AccountingSettingsTest, NothingStoredShowsThePresetsAndOkStoresAllTwelve)
{
    CAccountingSettingsDlg& d = open();
    EXPECT_FALSE(d.integratedCheck->isChecked());
    EXPECT_FALSE(d.startDate->isEnabled());
    EXPECT_EQ(QDate::currentDate(), d.startDate->date());
    EXPECT_FALSE(d.postingPeriodCheck->isChecked());
    EXPECT_FALSE(d.resetBuildingCheck->isChecked());
    EXPECT_FALSE(d.warnOnNoneCheck->isChecked());
    EXPECT_EQ(QStringLiteral("Always show all buildings"), d.buildingsList->currentText());
    EXPECT_EQ((QStringList{"Blank cheque", "Laser CHEQUE", "preprinted cheque"}), items(d.chequeStyleList));
    EXPECT_EQ(QStringLiteral("preprinted cheque"), d.chequeStyleList->currentText());
    EXPECT_EQ(QStringLiteral("2"), d.signatureList->currentText());
    EXPECT_EQ(0, d.payTypeList->currentIndex());
    EXPECT_EQ(QStringLiteral("None"), d.payTypeList->currentText());
    EXPECT_EQ(16, d.payTypeList->count());
    EXPECT_FALSE(d.chequeAddressCheck->isChecked());
    EXPECT_FALSE(d.asoCheck->isChecked());
    EXPECT_FALSE(d.grayBoxCheck->isChecked());
    ht::test::saveScreenshot(&d, QStringLiteral("accounting_settings"));

    pressOk();
    EXPECT_FALSE(d.isVisible());
    const QStringList expected{
        QStringLiteral("2.1_upgrade_date=") + QDate::currentDate().toString(Qt::ISODate),
        "aso_on_cheque=0",
        "cheque_address=0",
        "cheque_gray_box=0",
        "cheque_signature=2",
        "cheque_style_name=preprinted cheque",
        "default_tenant_pay_type=0",
        "hide_buildings=0",
        "IntegratedAccounting=0",
        "posting_period=0",
        "reset_building=0",
        "warn_on_none=0",
    };
    EXPECT_EQ(expected, stored());
    EXPECT_EQ(QStringLiteral("preprinted cheque"), session.options.value(QStringLiteral("cheque_style_name")));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// The stored texts as the dialog reads them: four switches only when exactly
// "1", the rest by the number they start with; the date as stored, whatever
// the user's locale.
TEST_F(AccountingSettingsTest, StoredValuesAreReadAsTheyAreStored)
{
    const ht::test::UserLocale german(QStringLiteral("de_DE"));
    store({{"IntegratedAccounting", " 1"},
           {"posting_period", "2"},
           {"reset_building", "1"},
           {"warn_on_none", "yes"},
           {"2.1_upgrade_date", "2014-03-05"},
           {"hide_buildings", "2"},
           {"cheque_signature", "1"},
           {"default_tenant_pay_type", "13"},
           {"cheque_address", "2"},
           {"aso_on_cheque", "1"},
           {"cheque_gray_box", "0"},
           {"cheque_style_name", "Laser CHEQUE"}});
    CAccountingSettingsDlg& d = open();
    EXPECT_FALSE(d.integratedCheck->isChecked());
    EXPECT_FALSE(d.postingPeriodCheck->isChecked());
    EXPECT_TRUE(d.resetBuildingCheck->isChecked());
    EXPECT_FALSE(d.warnOnNoneCheck->isChecked());
    EXPECT_EQ(QDate(2014, 3, 5), d.startDate->date());
    EXPECT_EQ(2, d.buildingsList->currentIndex());
    EXPECT_EQ(1, d.signatureList->currentIndex());
    EXPECT_EQ(13, d.payTypeList->currentIndex());
    EXPECT_TRUE(d.chequeAddressCheck->isChecked());
    EXPECT_TRUE(d.asoCheck->isChecked());
    EXPECT_FALSE(d.grayBoxCheck->isChecked());
    EXPECT_EQ(QStringLiteral("Laser CHEQUE"), d.chequeStyleList->currentText());

    // A start date stored in the user's own date form is read as well.
    store({{"2.1_upgrade_date", "06.03.2014"}});
    EXPECT_EQ(QDate(2014, 3, 6), open().startDate->date());
}

// Turning integration off only disables the date, which is still stored; the
// second "Direct" stores its own position; a style that is no cheque report
// any more stores empty.
TEST_F(AccountingSettingsTest, OkStoresWhatTheDialogShows)
{
    store({{"IntegratedAccounting", "1"},
           {"2.1_upgrade_date", "2014-03-05"},
           {"cheque_style_name", "Gone cheque"},
           {"hide_buildings", "7"}});
    CAccountingSettingsDlg& d = open();
    EXPECT_TRUE(d.startDate->isEnabled());
    EXPECT_EQ(-1, d.chequeStyleList->currentIndex());
    EXPECT_EQ(-1, d.buildingsList->currentIndex());
    d.integratedCheck->setChecked(false);
    EXPECT_FALSE(d.startDate->isEnabled());
    d.integratedCheck->setChecked(true);
    EXPECT_TRUE(d.startDate->isEnabled());
    d.integratedCheck->setChecked(false);
    EXPECT_EQ(QDate(2014, 3, 5), d.startDate->date());
    d.payTypeList->setCurrentIndex(13);
    EXPECT_EQ(QStringLiteral("Direct"), d.payTypeList->currentText());
    pressOk();
    const QStringList now = stored();
    EXPECT_TRUE(now.contains("IntegratedAccounting=0"));
    EXPECT_TRUE(now.contains("2.1_upgrade_date=2014-03-05"));
    EXPECT_TRUE(now.contains("default_tenant_pay_type=13"));
    EXPECT_TRUE(now.contains("cheque_style_name="));
    // A list without a selection stores -1.
    EXPECT_TRUE(now.contains("hide_buildings=-1"));
    EXPECT_EQ(12, now.size());
}

// "Print Void" prints in the style chosen, not yet stored; Cancel then keeps the stored one.
TEST_F(AccountingSettingsTest, PrintVoidPrintsTheChosenStyleAndCancelStoresNothing)
{
    sql(QStringLiteral("DELETE FROM payments"));
    sql(QStringLiteral("DELETE FROM companies"));
    sql(QStringLiteral("INSERT INTO companies (ID, Name, bankid) VALUES (3, 'North Office', 1010)"));
    store({{"cheque_style_name", "preprinted cheque"}});
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    reports.calls().clear();
    CAccountingSettingsDlg& d = open();
    d.chequeStyleList->setCurrentIndex(d.chequeStyleList->findText(QStringLiteral("Laser CHEQUE")));
    d.printVoidButton->click();
    ASSERT_EQ(1u, reports.calls().size());
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Laser CHEQUE;Item ID=-1;Item Type=Payment")},
              reports.calls()[0].texts);
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
    d.reject();
    EXPECT_EQ(QStringList{"cheque_style_name=preprinted cheque"}, stored());
}

// A failed write is told and the dialog stays, the stored options and the
// session's as they were; OK again stores each option once.
TEST_F(AccountingSettingsTest, AFailedWriteIsToldAndTheDialogStays)
{
    store({{"posting_period", "0"}});
    CAccountingSettingsDlg& d = open();
    d.postingPeriodCheck->setChecked(true);
    for (const char* event : {"DELETE", "INSERT"}) {
        SCOPED_TRACE(event);
        failOn(QStringLiteral("options"), QString::fromLatin1(event));
        prompts.clear();
        pressOk();
        clearFailures();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(prompts.texts().contains(QStringLiteral("The accounting settings could not be saved.")))
            << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QStringList{"posting_period=0"}, stored());
        EXPECT_EQ(QStringLiteral("0"), session.options.value(QStringLiteral("posting_period")));
    }
    pressOk();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(12, stored().size());
    EXPECT_TRUE(stored().contains("posting_period=1"));
    EXPECT_EQ(QStringLiteral("1"), session.options.value(QStringLiteral("posting_period")));
}

}  // namespace
