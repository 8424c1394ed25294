// The vendors view on the test server, as a user works it: opened on a vendor
// or on none, the list pane, "Make Global?" and GlobalAccounting, the
// purchase account's vendor_gl rows, Same, the country and the postal code,
// the other-info page with its terms and tax list, the bank account under
// the bank password, Save with what it writes (one transaction: a statement
// made to fail leaves the database as it was), a duplicate code, Delete
// refused while payments name the vendor, the ledger report and a company
// change.

#include "controls/country_list.h"
#include "controls/date_edit.h"
#include "controls/hyper_link.h"
#include "controls/notes/note_tab.h"
#include "controls/notes/notes_list.h"
#include "controls/parsed_edit.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/tests/plugins/ht_test_zelmont.h"
#include "core/util/phone.h"
#include "modules/accounting/chart/monthly_bars.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "modules/accounting/vendors/vendor_dlg.h"
#include "modules/accounting/vendors/vendor_tab1.h"
#include "modules/accounting/vendors/vendor_tab2.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_modules.h"
#include "tests/support/test_note.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

extern "C" void Vendors(DBPERM* session, QWidget* parent, int first, int second);

namespace {

// Compared whole with the recorded prompts, so a change of wording in the view has to be made here
// as well.
const QString kDuplicate = QStringLiteral("A vendor already exists with the specified ID. Please try again.");
const QString kVendorNotSaved = QStringLiteral("The vendor could not be saved. Your changes are still shown.");
// Serves both as the scripted answer to the password question and as the key of sealedField and
// openedField. The two uses have to agree, or the rows a test seals could not be opened by the
// view.
const QString kVendorBankPassword = QStringLiteral("open sesame");

// The fixture of all the vendor tests. The ids are fixed, so the tests name rows by number: 94xx
// vendors, 95xx and 96xx accounts, 97xx tax types. A row added to SetUp shows up in the whole
// lists that the tests compare, such as the pane's.
class VendorDlgTest : public accounting::test::BooksSetupTest {
protected:
    // Company 9101 (province 9) has Acme Plumbing (9401, code AP1, account
    // 9501, tax 9701) and the inactive birch Electric (9402, another cheque
    // name, country 2); company 9102 has Cedar Roofing (9403); Delta Shared
    // (9404) belongs to every company, with vendor_gl rows of companies 0
    // and 9102 and a tax type of another province. A payment names Acme.
    void SetUp() override
    {
        // The base class is set up first and torn down last, so this fixture's own changes are
        // made and undone while the base's set-up is in place.
        BooksSetupTest::SetUp();
        makeCurrent(9101);
        // Some tests read a whole table without a WHERE, such as the count of three
        // bank_information rows or the single note, so nothing may be left in these tables when a
        // test starts.
        for (const char* table : {"vendor_gl", "bank_information", "payments", "invoices", "tax_types", "notes"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The test of a bank password changed elsewhere inserts this row itself and then updates
        // it by name, so none may be there already.
        sql("DELETE FROM options WHERE name = 'bank_hash'");
        sql("INSERT INTO companies (ID, Name, province) VALUES (9101, 'North Office', 9), (9102, 'South Office', 2)");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (9501, '5000', 'Repairs', "
            "9101), (9502, '5100', 'Supplies', 9101), (9601, '5000', 'South Repairs', 9102)");
        // order_id runs against the ids: Exempt (9702) has 1 and HST (9701) has 2. A list sorted
        // by id would start with HST, so the expected "None", "Exempt", "HST" shows that the ids
        // do not set the order. PST belongs to province 2 and must not be offered to a vendor of
        // province 9.
        sql("INSERT INTO tax_types (id, name, province, order_id) VALUES (9701, 'HST', 9, 2), (9702, 'Exempt', 9, "
            "1), (9703, 'PST', 2, 1)");
        // The small b of "birch Electric" is deliberate test data: sorted by character code it
        // comes after "Delta Shared", while a sort that ignores case would put it second. Acme's
        // two names are equal and Birch's differ, which gives Same both of its states. Delta has
        // NULL for its code, so its pane row has an empty middle column.
        sql("INSERT INTO vendors (ID, VendorID, Name, cheque_name, CompanyID, IsActive, Country, Province, Postal, "
            "City, PhoneNumber1, due_type, due_days, discount_days, discount_percent, tax_id, direct_payment) VALUES "
            "(9401, 'AP1', 'Acme Plumbing', 'Acme Plumbing', 9101, 1, 1, 9, 'N1H2K3', 'Guelph', '5195550101', 1, "
            "30, 10, 2.5, 9701, 1), (9402, 'BE1', 'birch Electric', 'Birch Electric Ltd.', 9101, 0, 2, 0, "
            "'9021012345', '', '', 0, 15, 0, 0, 0, 0), (9403, 'CR1', 'Cedar Roofing', 'Cedar Roofing', 9102, 1, "
            "1, 2, '', '', '', 1, 30, 0, 0, 0, 0), (9404, NULL, 'Delta Shared', 'Delta Shared', 0, 1, 1, 9, '', "
            "'', '', 2, 5, 0, 0, 9703, 0)");
        // Delta has no row for company 9101, only one for company 0 and one for 9102. A view of
        // company 9101 therefore has to fall back on company 0's account, 9502, and must leave the
        // 9102 row alone.
        sql("INSERT INTO vendor_gl (vendorid, companyid, chartid) VALUES (9401, 9101, 9501), (9404, 0, 9502), "
            "(9404, 9102, 9601)");
        // This one payment is what makes Acme undeletable. Delta has none, so the delete test can
        // show both outcomes.
        sql("INSERT INTO payments (iD, VendorID, Memo, Name, Date, CompanyID) VALUES (9801, 9401, '', 'Acme "
            "Plumbing', '2026-11-02', 9101)");
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
        // The session keeps the bank password once it has been given. One left over would still
        // open the bank row in the test where the user gives no password.
        session.options.remove(QStringLiteral("bank_password"));
    }
    void TearDown() override
    {
        ht::test::setModuleStandIn(QStringLiteral("Zelmont"), QString());
        BooksSetupTest::TearDown();
    }

    // A bank field as the page stores it under kVendorBankPassword, and the text a stored one opens to.
    QString sealedField(const QString& text)
    {
        // A failed encipher is not reported here but becomes an empty string. The row is then
        // stored with an empty field, and the test fails later, where it compares the text that
        // was shown.
        return CBankFieldCipher(session, kVendorBankPassword).encipher(text).value_or(QString());
    }
    QString openedField(const QString& stored)
    {
        return CBankFieldCipher(session, kVendorBankPassword).decipher(stored).text;
    }

    // Creates a view as the frame would: the menu entry with company and vendor comes first, the
    // session after it, and then the pending events run. A vendor of 0 means none is picked, a
    // company of -1 that none is selected. The entry is a local, so the view has to take what it
    // needs from it during the call. The caller owns the view; the session passed by address must
    // outlive it.
    std::unique_ptr<CVendorDlg> open(int company, int vendor)
    {
        auto view = std::make_unique<CVendorDlg>();
        EXPORTMENU entry;
        entry.parent_icon_id = company;
        entry.building_id = vendor;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        QApplication::processEvents();
        return view;
    }
    // The pane's rows: "*" before the selected one, the three columns joined by "|".
    QStringList paneRows(CVendorDlg& view)
    {
        // The pane belongs to the fixture and serves every view a test opens, so it is emptied
        // first; rows of an earlier call would otherwise be able to mix with the new ones.
        pane.clear();
        view.FillList(&pane);
        QStringList texts;
        for (int i = 0; i < pane.topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = pane.topLevelItem(i);
            // The bars are left out only when both further columns are empty, as for "<Add
            // New...>". A vendor without a code keeps them, so Delta reads "Delta Shared||Delta
            // Shared".
            texts << (item == pane.currentItem() ? QStringLiteral("*") : QString()) + item->text(0)
                    + (item->text(1).isEmpty() && item->text(2).isEmpty()
                           ? QString()
                           : QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2));
        }
        return texts;
    }
    static QStringList comboTexts(const QComboBox& box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts;
    }
    // Reads the listed columns of the vendor that the condition names as one comma-separated text.
    // CONCAT_WS skips NULL values, so a NULL column vanishes instead of leaving an empty place:
    // "VendorID, Name" of Delta gives just "Delta Shared". A column that may be NULL has to be
    // wrapped in IFNULL, as the wsib check does.
    QString vendor(const QString& where, const char* columns)
    {
        return value(QStringLiteral("SELECT CONCAT_WS(',', %1) FROM vendors WHERE %2").arg(QLatin1String(columns), where));
    }
    // The vendor's account rows as "company,account", sorted by company so that whole lists can be
    // compared. Delta starts with "0,9502" and "9102,9601".
    QStringList vendorGl(int vendorId)
    {
        QStringList texts;
        for (const QStringList& row : rows(QStringLiteral("SELECT CONCAT_WS(',', companyid, chartid) FROM vendor_gl "
                                                          "WHERE vendorid = %1 ORDER BY companyid")
                                               .arg(vendorId)))
            texts << row.value(0);
        return texts;
    }
    // The rows a save may touch, read in a fixed order so that two snapshots are equal exactly
    // when these texts are. Of notes only four columns are taken, and options is not covered. A
    // table that the save begins to write has to be added here, or the rollback tests will not
    // notice a change in it.
    std::vector<QStringList> snapshot()
    {
        std::vector<QStringList> all;
        for (const char* query : {"SELECT * FROM vendors ORDER BY ID", "SELECT * FROM vendor_gl ORDER BY vendorid, "
                                  "companyid", "SELECT * FROM bank_information ORDER BY ID",
                                  "SELECT ID, TableID, RecordID, Description FROM notes ORDER BY ID"})
            for (QStringList& row : rows(QString::fromLatin1(query)))
                all.push_back(row);
        return all;
    }
    // A new vendor started from "<Add New...>" in the pane.
    static void startNew(CVendorDlg& view, const QString& name)
    {
        // -1 is the id of the new-vendor entry, the same value the tests read back from
        // vendorCombo; it differs from 0, which open() uses for no vendor. The name is typed after
        // the pick, because a pick changes what the pages show.
        view.OnListPane(1, -1);
        view.mainTab->nameEdit->setText(name);
    }
    static void chooseCountry(CVendorTab1& page, int country)
    {
        // Selecting a row from code does not emit activated, which Qt sends only for a user's
        // choice. It is emitted by hand, since the postal field changes its kind on a country
        // change and not when a vendor is merely shown.
        const int row = page.countryBox->SetCurSelData(country, 0);
        emit page.countryBox->activated(row);
    }

    QTreeWidget pane;
    // Records each message the view shows and gives the scripted answers. The recorded texts pile
    // up until clear(), so a test that counts or indexes them has to clear them between its steps.
    ht::test::ScriptedPrompts prompts;
};

TEST_F(VendorDlgTest, OpenedOnAVendorBothPagesShowIt)
{
    const auto view = open(9101, 9401);
    CVendorTab1& main = *view->mainTab;
    EXPECT_EQ(QStringLiteral("AP1"), main.vendorIdEdit->text());
    EXPECT_EQ(QStringLiteral("Acme Plumbing"), main.nameEdit->text());
    // Same has no column of its own among the stored data: it is on here because Acme's name and
    // cheque name are equal, and off for vendor 9402, where they differ.
    EXPECT_TRUE(main.sameCheck->isChecked());
    EXPECT_FALSE(main.chequeNameEdit->isEnabled());
    // Compared after fromProperPhone, so the check does not depend on how the field punctuates the
    // number.
    EXPECT_EQ(QStringLiteral("5195550101"), fromProperPhone(main.phone1Edit->text()));
    EXPECT_EQ(QStringLiteral("N1H2K3"), main.postalEdit->text());
    // The account comes from the vendor_gl row of company 9101, not from the vendors table.
    EXPECT_EQ(9501, main.accountBox->GetData());
    EXPECT_TRUE(main.activeCheck->isChecked());
    EXPECT_FALSE(main.type1099Box->isEnabled());
    EXPECT_TRUE(view->deleteButton->isEnabled());
    CVendorTab2& other = *view->otherTab;
    EXPECT_TRUE(other.daysRadio->isChecked());
    EXPECT_EQ(QStringLiteral("days"), other.dueLabel->text());
    EXPECT_EQ(QStringLiteral("30"), other.dueEdit->text());
    EXPECT_EQ(QStringLiteral("10"), other.discountDaysEdit->text());
    EXPECT_EQ(QStringLiteral("2.50"), other.discountEdit->text());
    EXPECT_TRUE(other.directDepositCheck->isChecked());
    EXPECT_FALSE(other.wsibCheck->isChecked());
    // The tax types of the vendor's province, "None" first, by their order.
    EXPECT_EQ((QStringList{"None", "Exempt", "HST"}), comboTexts(*other.taxBox));
    EXPECT_EQ(QStringLiteral("HST"), other.taxBox->currentText());
    EXPECT_EQ(QStringLiteral("Payment Summary"), other.paymentChart->title());
    // The company's vendors, inactive ones too, and the shared ones; by name as stored.
    EXPECT_EQ((QStringList{"<Add New...>", "*Acme Plumbing|AP1|Acme Plumbing", "Delta Shared||Delta Shared",
                           "birch Electric|BE1|Birch Electric Ltd."}),
              paneRows(*view));
    // findText gives -1 for a text that is not in the box. The combo thus offers the inactive
    // vendor of this company but not Cedar, which belongs to company 9102.
    EXPECT_GE(view->vendorCombo->findText(QStringLiteral("birch Electric")), 0);
    EXPECT_LT(view->vendorCombo->findText(QStringLiteral("Cedar Roofing")), 0);
    EXPECT_EQ(9, view->defaultProvince());
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    view->resize(620, 640);
    ht::test::saveScreenshot(view.get(), QStringLiteral("vendors_main_info"));
    view->tabs->setCurrentIndex(1);
    ht::test::saveScreenshot(view.get(), QStringLiteral("vendors_other_info"));
    EXPECT_TRUE(prompts.texts().isEmpty());

    // Opened on none, the pages wait for a pick.
    const auto none = open(9101, 0);
    EXPECT_FALSE(none->mainTab->nameEdit->isEnabled());
    EXPECT_FALSE(none->otherTab->bankButton->isEnabled());
    EXPECT_FALSE(none->deleteButton->isEnabled());
    // Save with nothing picked asks nothing and writes nothing.
    const QString before = value("SELECT COUNT(*) FROM vendors");
    // click() does nothing on a disabled button, so the message expected next also shows that Save
    // stays enabled while no vendor is picked.
    none->saveButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("Pick a vendor, or \"<Add New...>\" for a new one, before saving.")},
              prompts.texts());
    EXPECT_EQ(before, value("SELECT COUNT(*) FROM vendors"));
}

TEST_F(VendorDlgTest, WithoutACompanyTheViewTellsAndCloses)
{
    const auto view = open(-1, 0);
    EXPECT_EQ(QStringList{QStringLiteral("You must select an accounting company first.")}, prompts.texts());
    // A second round of events after the one in open(), so that a close which was only queued has
    // run before visibility is read.
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(VendorDlgTest, TheListPaneFollowsPicksAndSaves)
{
    const auto view = open(9101, 0);
    view->OnListPane(1, 9402);
    EXPECT_EQ(QStringLiteral("birch Electric"), view->mainTab->nameEdit->text());
    EXPECT_EQ(QStringLiteral("*birch Electric|BE1|Birch Electric Ltd."), paneRows(*view).last());
    // The vendor already shown is not loaded again: what was typed stays.
    view->mainTab->cityEdit->setText(QStringLiteral("Kitchener"));
    view->OnListPane(1, 9402);
    EXPECT_EQ(QStringLiteral("Kitchener"), view->mainTab->cityEdit->text());
    view->mainTab->nameEdit->setText(QStringLiteral("Birch Electric"));
    view->saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    // The trailing 0 is IsActive: saving an inactive vendor must not make it active.
    EXPECT_EQ(QStringLiteral("Birch Electric,Kitchener,0"), vendor(QStringLiteral("ID = 9402"), "Name, City, IsActive"));
    // After an existing vendor's save the pages are empty and disabled; the pane reads the vendors again.
    EXPECT_TRUE(view->mainTab->nameEdit->text().isEmpty());
    EXPECT_FALSE(view->mainTab->nameEdit->isEnabled());
    // With its capital B the renamed vendor now sorts between Acme and Delta; before the save its
    // small b put it last. No row has a star, since nothing is selected after the save.
    EXPECT_EQ((QStringList{"<Add New...>", "Acme Plumbing|AP1|Acme Plumbing", "Birch Electric|BE1|Birch Electric Ltd.",
                           "Delta Shared||Delta Shared"}),
              paneRows(*view));
    // The same vendor picked again after the save loads it.
    view->OnListPane(1, 9402);
    EXPECT_EQ(QStringLiteral("Birch Electric"), view->mainTab->nameEdit->text());
    EXPECT_TRUE(view->mainTab->nameEdit->isEnabled());
}

// The company a new vendor gets: the answer to "Make Global?", unless
// GlobalAccounting makes every vendor shared.
TEST_F(VendorDlgTest, MakeGlobalDecidesANewVendorsCompany)
{
    // Yes stores company 0 and No the view's company, 9101. In the third case the answer is No as
    // well, yet GlobalAccounting "1" makes the company 0; the question is still asked there.
    const struct {
        int answer;
        const char* globalAccounting;
        const char* name;
        int company;
    } cases[] = {{ht::IDYES, "0", "Elm Glass", 0}, {ht::IDNO, "0", "Fir Paint", 9101}, {ht::IDNO, "1", "Gum Tile", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.options[QStringLiteral("GlobalAccounting")] = QLatin1String(c.globalAccounting);
        const auto view = open(9101, 0);
        startNew(*view, QLatin1String(c.name));
        EXPECT_FALSE(view->deleteButton->isEnabled());
        // Drops what the round before recorded. Without it the second round would count two texts
        // and the assertion of exactly one would stop the test.
        prompts.clear();
        prompts.answerNext(c.answer);
        view->saveButton->click();
        ASSERT_EQ(1, prompts.texts().size());
        EXPECT_EQ(QStringLiteral("Would you like to make this vendor globally accessible across all companies?"),
                  prompts.texts()[0]);
        EXPECT_EQ(QStringLiteral("Make Global?"), prompts.shown()[0].caption);
        EXPECT_EQ(QString::number(c.company), vendor(QStringLiteral("Name = '%1'").arg(QLatin1String(c.name)), "CompanyID"));
        // The form is empty and ready for the next vendor.
        EXPECT_EQ(-1, view->vendorCombo->GetItemData(view->vendorCombo->currentIndex()));
        EXPECT_TRUE(view->mainTab->nameEdit->isEnabled());
        EXPECT_TRUE(view->mainTab->nameEdit->text().isEmpty());
        EXPECT_EQ(0, view->tabs->currentIndex());
    }
    // The last case leaves the option at "1" in the session that the next view uses too, so it is
    // put back before the other company's list is read.
    session.options[QStringLiteral("GlobalAccounting")] = QStringLiteral("0");
    // A shared vendor is listed for the other company too.
    makeCurrent(9102);
    const auto south = open(9102, 0);
    const QStringList rowsOfSouth = paneRows(*south);
    EXPECT_TRUE(rowsOfSouth.contains(QStringLiteral("Elm Glass||Elm Glass")));
    EXPECT_FALSE(rowsOfSouth.contains(QStringLiteral("Fir Paint||Fir Paint")));
}

TEST_F(VendorDlgTest, ThePurchaseAccountReplacesTheVendorsRowOfItsCompany)
{
    const auto view = open(9101, 9404);
    // Company 9101 has no row for Delta, so the account shown is 9502 from company 0's row.
    EXPECT_EQ(9502, view->mainTab->accountBox->GetData());
    // No account: only company 0's row goes, none is written.
    view->mainTab->accountBox->setCurrentIndex(-1);
    view->saveButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("9102,9601")}, vendorGl(9404));
    // An account of company 9101: its row is written beside the other company's.
    view->OnListPane(1, 9404);
    // The row of company 9102 is still there but is not shown to a view of company 9101.
    EXPECT_EQ(-1, view->mainTab->accountBox->currentIndex());
    view->mainTab->accountBox->SetCurSelData(9501, 0);
    view->saveButton->click();
    // The new row is stored under 9101, the view's company, and not under 0, although the vendor
    // itself is shared. Delta goes from "0,9502" and "9102,9601" to "9102,9601" alone, and then to
    // these two.
    EXPECT_EQ((QStringList{"9101,9501", "9102,9601"}), vendorGl(9404));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(VendorDlgTest, SameKeepsTheChequeNameOnTheDisplayName)
{
    const auto view = open(9101, 9402);
    CVendorTab1& main = *view->mainTab;
    EXPECT_FALSE(main.sameCheck->isChecked());
    EXPECT_TRUE(main.chequeNameEdit->isEnabled());
    EXPECT_EQ(QStringLiteral("Birch Electric Ltd."), main.chequeNameEdit->text());
    // Switching Same on copies the display name at once and locks the cheque name, which then
    // follows each change of the display name.
    main.sameCheck->click();
    EXPECT_EQ(QStringLiteral("birch Electric"), main.chequeNameEdit->text());
    EXPECT_FALSE(main.chequeNameEdit->isEnabled());
    main.nameEdit->setText(QStringLiteral("Birch Power"));
    EXPECT_EQ(QStringLiteral("Birch Power"), main.chequeNameEdit->text());
    // Switching Same off only unlocks the field. It keeps "Birch Power", the last name copied,
    // while the display name moves on to "Birch Power Co."; the save then stores the two apart.
    main.sameCheck->click();
    main.nameEdit->setText(QStringLiteral("Birch Power Co."));
    EXPECT_EQ(QStringLiteral("Birch Power"), main.chequeNameEdit->text());
    EXPECT_TRUE(main.chequeNameEdit->isEnabled());
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("Birch Power Co.,Birch Power"), vendor(QStringLiteral("ID = 9402"), "Name, cheque_name"));
}

TEST_F(VendorDlgTest, TheCountryDecidesThePostalCodesKind)
{
    const auto view = open(9101, 9401);
    CVendorTab1& main = *view->mainTab;
    EXPECT_EQ(static_cast<unsigned long>(CParsedEdit::PostalCode), main.postalEdit->GetType());
    chooseCountry(main, 2);
    // A country change drops the code typed so far, because a code of the old kind need not fit
    // the new one.
    EXPECT_TRUE(main.postalEdit->text().isEmpty());
    EXPECT_EQ(static_cast<unsigned long>(CParsedEdit::TenChars), main.postalEdit->GetType());
    main.postalEdit->setFocus();
    // Typed key by key, so that the field's own limit applies as it does for a user: of the twelve
    // digits the first ten are kept.
    QTest::keyClicks(main.postalEdit, QStringLiteral("902101234567"));
    EXPECT_EQ(QStringLiteral("9021012345"), main.postalEdit->text());
    chooseCountry(main, 1);
    EXPECT_TRUE(main.postalEdit->text().isEmpty());
    // Six characters, the length of a code stored without its space, such as N1H2K3.
    EXPECT_EQ(6, main.postalEdit->TextLimit());

    // Showing a vendor of another country keeps the kind of the last country change.
    const auto fresh = open(9101, 9402);
    EXPECT_EQ(2, fresh->mainTab->countryBox->GetData());
    // Loading country 2 emits no activated signal, so the field still has the kind it was created
    // with. The stored ten characters are shown whole all the same.
    EXPECT_EQ(static_cast<unsigned long>(CParsedEdit::PostalCode), fresh->mainTab->postalEdit->GetType());
    EXPECT_EQ(QStringLiteral("9021012345"), fresh->mainTab->postalEdit->text());
}

TEST_F(VendorDlgTest, TheOtherInfoPageSavesTermsDiscountTaxAndWsib)
{
    const auto view = open(9101, 9401);
    CVendorTab2& other = *view->otherTab;
    other.endOfMonthRadio->click();
    EXPECT_FALSE(other.dueEdit->isEnabled());
    // setText also works on a disabled field, where a user could not type. The 12 has to survive
    // the switch to day of month and back, and ends up in due_days beside a due_type of 2.
    other.dueEdit->setText(QStringLiteral("12"));
    other.dayOfMonthRadio->click();
    EXPECT_EQ(QStringLiteral("of next month"), other.dueLabel->text());
    EXPECT_TRUE(other.dueEdit->isEnabled());
    other.endOfMonthRadio->click();
    other.discountEdit->setText(QStringLiteral("1.75"));
    other.taxBox->setCurrentIndex(other.taxBox->findText(QStringLiteral("Exempt")));
    other.wsibCheck->setChecked(true);
    other.wsibEdit->setDate(QDate(2027, 3, 31));
    other.directDepositCheck->setChecked(false);
    view->saveButton->click();
    // The day field's number is saved though end of month does not use it.
    EXPECT_EQ(QStringLiteral("2,12,1.75,9702,2027-03-31,0"),
              vendor(QStringLiteral("ID = 9401"), "due_type, due_days, discount_percent, tax_id, wsib, direct_payment"));

    // A tax type of another province is not listed: it shows no choice and is saved as 0; no WSIB date is NULL.
    view->OnListPane(1, 9404);
    // Delta's tax type is 9703, of province 2, while the vendor is in province 9.
    EXPECT_EQ(-1, other.taxBox->currentIndex());
    // Delta is stored with due_type 2, end of month, so the day field is locked on loading as it
    // is after a click on the radio button.
    EXPECT_FALSE(other.dueEdit->isEnabled());
    // Delta is left here without a save, so its stored tax type is still 9703. The save at the end
    // of the test is what turns it into 0.
    view->OnListPane(1, 9401);
    EXPECT_TRUE(other.wsibCheck->isChecked());
    other.wsibCheck->setChecked(false);
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("NULL"), value("SELECT IFNULL(wsib, 'NULL') FROM vendors WHERE ID = 9401"));
    view->OnListPane(1, 9404);
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("0"), vendor(QStringLiteral("ID = 9404"), "tax_id"));
}

// The bank account is read and written under the bank password, asked for
// once: the session keeps it for every later showing and save.
TEST_F(VendorDlgTest, TheBankAccountIsReadAndWrittenUnderTheBankPassword)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    ASSERT_TRUE(zelmont);
    // The first text is what the password question returns, the second the account number that the
    // editor hands back. The stored account is a different number, so finding 7654321 later shows
    // that the editor's result was taken.
    zelmont.get(ht::test::kHtTestZelmontAnswers)(kVendorBankPassword, QStringLiteral("7654321"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    const auto sealed = [this](const QString& text) { return sealedField(text); };
    // Two rows: the last is shown. Its name was enciphered by another writer.
    sql(QStringLiteral("INSERT INTO bank_information (ID, name, institution, branch, account, person_type, "
                       "account_id) VALUES (9901, 'Old Bank', '', '', '', 2, 9401), (9902, '%1', '%2', '%3', '%4', "
                       "2, 9401), (9903, 'Tenant Bank', '', '', '', 1, 9401)")
            .arg(sealed(QStringLiteral("Acme Payables")), sealed(QStringLiteral("004")), sealed(QStringLiteral("12345")),
                 sealed(QStringLiteral("1111111"))));
    const auto view = open(9101, 9401);
    view->tabs->setCurrentIndex(1);
    view->otherTab->bankButton->click();
    // One click makes two calls: first the password check, then the editor under the module's own
    // name.
    ASSERT_EQ(2u, zelmont.calls().size());
    EXPECT_EQ(QStringLiteral("CheckBankPassword"), zelmont.calls()[0].function);
    EXPECT_EQ(QStringLiteral("Zelmont"), zelmont.calls()[1].function);
    // Row 9903 has a higher id and the same account_id, but its person_type is 1, so it is not the
    // vendor's. Among those of type 2, 9902 comes after 9901.
    EXPECT_EQ(9902, zelmont.calls()[1].recordId);
    EXPECT_EQ(2, zelmont.calls()[1].mode);
    // A reference to the page's own details and not a copy, so it is read before the save below
    // can change them.
    const BANKINFO& bank = view->otherTab->bank();
    EXPECT_EQ(QStringLiteral("Acme Payables"), bank.name);
    EXPECT_EQ(QStringLiteral("004"), bank.institution);
    EXPECT_EQ(QStringLiteral("12345"), bank.branch);
    EXPECT_EQ(QStringLiteral("7654321"), bank.account);
    view->saveButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    // The name and the numbers go back enciphered; the other rows stay.
    const auto stored = rows("SELECT name, institution, branch, account FROM bank_information WHERE ID = 9902");
    ASSERT_EQ(1u, stored.size());
    // Both comparisons are needed: the first shows that the stored value is not the plain text,
    // the second that it opens to the right one.
    EXPECT_NE(QStringLiteral("Acme Payables"), stored[0][0]);
    EXPECT_EQ(QStringLiteral("Acme Payables"), openedField(stored[0][0]));
    EXPECT_NE(QStringLiteral("004"), stored[0][1]);
    EXPECT_EQ(QStringLiteral("004"), openedField(stored[0][1]));
    EXPECT_EQ(QStringLiteral("12345"), openedField(stored[0][2]));
    EXPECT_EQ(QStringLiteral("7654321"), openedField(stored[0][3]));
    EXPECT_EQ(QStringLiteral("3"), value("SELECT COUNT(*) FROM bank_information"));

    // Asked no more: the user would give nothing now, the kept password still opens the row.
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("7654321"));
    // The save before emptied the pages, so this pick loads the vendor and its bank row afresh.
    view->OnListPane(1, 9401);
    view->otherTab->bankButton->click();
    EXPECT_EQ(QStringLiteral("Acme Payables"), view->otherTab->bank().name);
    EXPECT_EQ(QStringLiteral("004"), view->otherTab->bank().institution);
    // A plainly stored name shows as stored.
    sql("DELETE FROM bank_information WHERE ID = 9902");
    // Acme is still the vendor shown, and picking it again would not load it. The detour over 9402
    // makes the next pick read the bank rows again, now without 9902.
    view->OnListPane(1, 9402);
    view->OnListPane(1, 9401);
    view->otherTab->bankButton->click();
    EXPECT_EQ(QStringLiteral("Old Bank"), view->otherTab->bank().name);
    EXPECT_EQ(9901, view->otherTab->bank().id);
    EXPECT_TRUE(prompts.texts().isEmpty());
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
}

TEST_F(VendorDlgTest, WithoutTheBankPasswordNothingIsShownOrStored)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    // An empty first answer stands for a user who gives no password. The account number and
    // outcome are still scripted, so an editor opened by mistake would leave a trace.
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("7654321"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    sql("INSERT INTO bank_information (ID, name, account, person_type, account_id) VALUES (9901, 'Old Bank', 'x', 2, "
        "9401)");
    const auto view = open(9101, 9401);
    view->otherTab->bankButton->click();
    // Only the password check was called; the editor must not open without a password.
    ASSERT_EQ(1u, zelmont.calls().size());
    EXPECT_EQ(QStringLiteral("CheckBankPassword"), zelmont.calls()[0].function);
    // Nothing more happens: no box of its own after the password question.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // An id of -1 means that no bank details were opened, and the save then leaves the bank table
    // alone. It differs from 0, which stands for details entered but not stored yet.
    EXPECT_EQ(-1, view->otherTab->bank().id);
    EXPECT_TRUE(view->otherTab->bank().name.isEmpty());
    view->saveButton->click();
    // GROUP_CONCAT joins the accounts of the whole table, so this one check would show both an
    // overwritten value and a further row with an account.
    EXPECT_EQ(QStringLiteral("x"), value("SELECT GROUP_CONCAT(account) FROM bank_information"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
}

TEST_F(VendorDlgTest, ANewVendorsBankRowIsInsertedUnderItsNewId)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    zelmont.get(ht::test::kHtTestZelmontAnswers)(kVendorBankPassword, QStringLiteral("7654321"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    sql(QStringLiteral("INSERT INTO bank_information (ID, name, institution, person_type, account_id) VALUES (9901, "
                       "'Acme Bank', '%1', 2, 9401)")
            .arg(sealedField(QStringLiteral("004"))));
    const auto view = open(9101, 9401);
    view->otherTab->bankButton->click();
    EXPECT_EQ(QStringLiteral("004"), view->otherTab->bank().institution);
    // Another vendor's details shown before: the new vendor's editor starts empty.
    startNew(*view, QStringLiteral("Hazel Pumps"));
    view->otherTab->bankButton->click();
    // Two calls for each of the two clicks, so index 3 is the editor opened for the new vendor.
    // Its record id is -1 because there is no bank row to edit yet.
    ASSERT_EQ(4u, zelmont.calls().size());
    EXPECT_EQ(-1, zelmont.calls()[3].recordId);
    EXPECT_TRUE(view->otherTab->bank().institution.isEmpty());
    EXPECT_EQ(0, view->otherTab->bank().id);
    // Answers "Make Global?", which each save of a new vendor asks.
    prompts.answerNext(ht::IDNO);
    view->saveButton->click();
    // The id exists only once the vendor has been inserted, so the bank row has to be written
    // after it and carry this number in account_id.
    const QString id = vendor(QStringLiteral("Name = 'Hazel Pumps'"), "ID");
    const auto stored = rows(QStringLiteral("SELECT person_type, name, institution, branch, account FROM "
                                            "bank_information WHERE account_id = %1")
                                 .arg(id));
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(QStringLiteral("2"), stored[0][0]);
    // Empty fields stay empty.
    EXPECT_EQ(QStringLiteral(""), stored[0][1] + stored[0][2] + stored[0][3]);
    EXPECT_EQ(QStringLiteral("7654321"), openedField(stored[0][4]));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
}

// The session keeps the bank password for the run. When another client
// changed it meanwhile, the save is refused (told): the account sealed under
// the old key would never open again. The vendor stays as it was, the form
// as typed.
TEST_F(VendorDlgTest, ASaveAfterTheBankPasswordChangedElsewhereIsRefused)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    zelmont.get(ht::test::kHtTestZelmontAnswers)(kVendorBankPassword, QStringLiteral("7654321"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    sql(QStringLiteral("INSERT INTO bank_information (ID, name, account, person_type, account_id) VALUES (9902, "
                       "'Acme Payables', '%1', 2, 9401)")
            .arg(sealedField(QStringLiteral("1111111"))));
    // The stored digest matches the password when the details are opened, so opening them works;
    // only the update further down makes the two differ.
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
            .arg(BankPasswordDigest(kVendorBankPassword)));
    const auto view = open(9101, 9401);
    view->otherTab->bankButton->click();
    ASSERT_EQ(QStringLiteral("7654321"), view->otherTab->bank().account);
    view->mainTab->nameEdit->setText(QStringLiteral("Acme Renamed"));
    sql(QStringLiteral("UPDATE options SET value = '%1' WHERE name = 'bank_hash'")
            .arg(BankPasswordDigest(QStringLiteral("lake 7 north"))));
    // Taken after the digest is changed, just before the save. options is not part of the
    // snapshot, so a difference found afterwards could only come from the save.
    const auto before = snapshot();
    view->saveButton->click();
    EXPECT_EQ(QStringList{bankKeyChangedText()}, prompts.texts());
    EXPECT_EQ(before, snapshot());
    EXPECT_EQ(QStringLiteral("Acme Renamed"), view->mainTab->nameEdit->text());
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
}

TEST_F(VendorDlgTest, OnlyADuplicateCodeIsToldAsADuplicate)
{
    const auto view = open(9101, 0);
    startNew(*view, QStringLiteral("Acme Twin"));
    view->mainTab->vendorIdEdit->setText(QStringLiteral("AP1"));
    // Moves to the second page so that the later check has something to show: a duplicate code
    // brings the user back to the first page, where the code is entered.
    view->tabs->setCurrentIndex(1);
    const QString before = value("SELECT COUNT(*) FROM vendors");
    prompts.answerNext(ht::IDNO);
    view->saveButton->click();
    // The first expected text is taken from the recorded list itself. That leaves the wording of
    // "Make Global?" to its own test, while still requiring exactly two messages with the
    // duplicate one second.
    EXPECT_EQ((QStringList{prompts.texts().value(0), kDuplicate}), prompts.texts());
    EXPECT_EQ(0, view->tabs->currentIndex());
    EXPECT_EQ(before, value("SELECT COUNT(*) FROM vendors"));
    EXPECT_EQ(QStringLiteral("Acme Twin"), view->mainTab->nameEdit->text());
    // The entry is still -1, so the next save inserts again and does not update some existing
    // vendor.
    EXPECT_EQ(-1, view->vendorCombo->GetItemData(view->vendorCombo->currentIndex()));

    // Any other failure is told as such.
    view->mainTab->vendorIdEdit->setText(QStringLiteral("AT1"));
    // INSERT statements on vendors fail from here until clearFailures(). The code is free now, so
    // the failure is not a duplicate and must not be told as one.
    failOn(QStringLiteral("vendors"), QStringLiteral("INSERT"));
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    view->saveButton->click();
    clearFailures();
    // Index 0 is the answered question, so the failure text is at index 1. value() gives an empty
    // text if it is missing, which fails the comparison without a crash.
    EXPECT_EQ(kVendorNotSaved, prompts.texts().value(1));
    EXPECT_EQ(before, value("SELECT COUNT(*) FROM vendors"));
    // The retry stores it once.
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("AT1,9101"), vendor(QStringLiteral("Name = 'Acme Twin'"), "VendorID, CompanyID"));
}

// Each statement of the save made to fail: the vendor, its account rows, its
// bank row and its notes stay as they were, the user is told, the pages keep
// what was typed, and the retry stores it all.
TEST_F(VendorDlgTest, AFailingStatementLeavesTheVendorAsItWas)
{
    ht::test::RecordingStandIn zelmont(QStringLiteral("Zelmont"), QStringLiteral("ht_test_zelmont"));
    zelmont.get(ht::test::kHtTestZelmontAnswers)(kVendorBankPassword, QStringLiteral("7654321"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(1);
    // The table and the kind of statement that each round makes fail. The bank row is updated
    // because every round starts with one stored, and the note is inserted because it is new.
    const std::pair<const char*, const char*> failures[] = {
        {"vendors", "UPDATE"},           {"vendor_gl", "DELETE"}, {"vendor_gl", "INSERT"},
        {"bank_information", "UPDATE"}, {"notes", "INSERT"},
    };
    for (const auto& [table, event] : failures) {
        SCOPED_TRACE(std::string(table) + " " + event);
        // The retry of the round before stored a bank row and a note. Both go, and with the two
        // updates at the end of the loop each round starts from the same rows.
        sql("DELETE FROM bank_information");
        sql("DELETE FROM notes");
        sql("INSERT INTO bank_information (ID, name, account, person_type, account_id) VALUES (9901, 'Old Bank', "
            "'', 2, 9401)");
        const auto before = snapshot();
        const auto view = open(9101, 9401);
        view->mainTab->cityEdit->setText(QStringLiteral("Kitchener"));
        view->mainTab->accountBox->SetCurSelData(9502, 0);
        // Without opening the details the save would leave the bank table alone, and the round
        // that makes its UPDATE fail would have nothing to fail.
        view->otherTab->bankButton->click();
        view->notesTab->GetListCtrl()->setNotes({ht::test::newTextNote(QStringLiteral("Call before noon"))});
        prompts.clear();
        failOn(QLatin1String(table), QLatin1String(event));
        view->saveButton->click();
        // Has to come before the retry, or that would fail as well.
        clearFailures();
        EXPECT_EQ(before, snapshot());
        // Saving an existing vendor asks no question, so the failure text is the only message.
        EXPECT_EQ(QStringList{kVendorNotSaved}, prompts.texts());
        EXPECT_TRUE(view->mainTab->nameEdit->isEnabled());
        EXPECT_EQ(QStringLiteral("Kitchener"), view->mainTab->cityEdit->text());
        prompts.clear();
        // Nothing is typed again: the retry has to store the city, the account, the bank details
        // and the note from what the pages kept.
        view->saveButton->click();
        EXPECT_TRUE(prompts.texts().isEmpty());
        EXPECT_EQ(QStringLiteral("Kitchener"), vendor(QStringLiteral("ID = 9401"), "City"));
        EXPECT_EQ(QStringList{QStringLiteral("9101,9502")}, vendorGl(9401));
        EXPECT_EQ(QStringLiteral("7654321"),
                  openedField(value("SELECT account FROM bank_information WHERE ID = 9901")));
        EXPECT_EQ(QStringLiteral("28,9401,Call before noon"),
                  value("SELECT CONCAT_WS(',', TableID, RecordID, Description) FROM notes"));
        // Puts back the city and account that the retry changed, so that "Kitchener" and 9502 are
        // real changes in the next round too.
        sql("UPDATE vendors SET City = 'Guelph' WHERE ID = 9401");
        sql("UPDATE vendor_gl SET chartid = 9501 WHERE vendorid = 9401");
    }
    // A new vendor whose bank row fails stays new: the retry inserts it once, with its row.
    const auto view = open(9101, 0);
    startNew(*view, QStringLiteral("Ivy Drains"));
    view->otherTab->bankButton->click();
    // Here the vendor's own INSERT succeeds and the later one for the bank row fails, so the new
    // vendor has to be rolled back with it. If its row stayed, the retry would store the vendor
    // twice.
    failOn(QStringLiteral("bank_information"), QStringLiteral("INSERT"));
    prompts.answerNext(ht::IDNO);
    view->saveButton->click();
    clearFailures();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM vendors WHERE Name = 'Ivy Drains'"));
    // The vendor is still new, so the retry asks "Make Global?" again and needs its own answer.
    prompts.answerNext(ht::IDNO);
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM vendors WHERE Name = 'Ivy Drains'"));
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM bank_information b JOIN vendors v ON v.ID = "
                                         "b.account_id WHERE v.Name = 'Ivy Drains' AND b.person_type = 2"));
    zelmont.get(ht::test::kHtTestZelmontOutcome)(0);
    zelmont.get(ht::test::kHtTestZelmontAnswers)(QString(), QStringLiteral("0012345"));
}

TEST_F(VendorDlgTest, AVendorWithPaymentsIsNotDeleted)
{
    const auto view = open(9101, 9401);
    // The first pass answers No, and the vendor stays with no further message. The second answers
    // Yes, and then the payment keeps it from being deleted.
    prompts.answerNext(ht::IDNO);
    view->deleteButton->click();
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM vendors WHERE ID = 9401"));
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("Are you sure you want to delete the selected vendor? You cannot undo this action!"),
              prompts.texts()[0]);
    EXPECT_EQ(QStringLiteral("Are you sure?"), prompts.shown()[0].caption);

    prompts.clear();
    prompts.answerNext(ht::IDYES);
    view->deleteButton->click();
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM vendors WHERE ID = 9401"));
    EXPECT_EQ(QStringLiteral("There was an error deleting the selected item. You may have items associated with it."),
              prompts.texts().value(1));
    // The star shows that the refused vendor is still the selected one.
    EXPECT_TRUE(paneRows(*view).contains(QStringLiteral("*Acme Plumbing|AP1|Acme Plumbing")));

    // One without payments goes, and leaves the pane; its account rows stay.
    view->OnListPane(1, 9404);
    prompts.answerNext(ht::IDYES);
    view->deleteButton->click();
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM vendors WHERE ID = 9404"));
    EXPECT_FALSE(paneRows(*view).contains(QStringLiteral("Delta Shared||Delta Shared")));
    // Both rows, of companies 0 and 9102, outlive the vendor: the delete touches the vendor and
    // not its accounts.
    EXPECT_EQ(2, vendorGl(9404).size());
    EXPECT_FALSE(view->mainTab->nameEdit->isEnabled());
}

TEST_F(VendorDlgTest, TheLedgerLinkPrintsTheVendorsLedger)
{
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    const auto view = open(9101, 0);
    // With no vendor picked the link does nothing, so the single call counted further down belongs
    // to the second click.
    view->ledgerLink->click();
    EXPECT_TRUE(reports.calls().empty());
    view->OnListPane(1, 9404);
    view->ledgerLink->click();
    ASSERT_EQ(1u, reports.calls().size());
    EXPECT_EQ(QStringLiteral("PrintReport"), reports.calls()[0].function);
    // The arguments are compared as one text, so the order of the fields and the closing semicolon
    // count as well as the values. The vendor id is that of the vendor picked just before.
    EXPECT_EQ(QStringLiteral("Report Name=Vendor Ledger;HT_VendorID=9404;HT_Company_List=0;"
                             "HT_Date_Start_Date=2000-1-1;HT_Date_End_Date=2030-12-31;"),
              reports.calls()[0].texts.value(0));
}

TEST_F(VendorDlgTest, ACompanyChangeListsThatCompanysVendors)
{
    // The pane lists the vendors of the view's company, as its combo does.
    makeCurrent(9102);
    const auto view = open(9101, 9401);
    EXPECT_EQ((QStringList{"<Add New...>", "*Acme Plumbing|AP1|Acme Plumbing", "Delta Shared||Delta Shared",
                           "birch Electric|BE1|Birch Electric Ltd."}),
              paneRows(*view));
    // The same company again changes nothing.
    EXPORTMENU same;
    same.parent_icon_id = 9101;
    same.icon_id = 1;
    // Opening the view already recorded a refill of the pane. It is dropped so that the empty list
    // after the hint shows that the same company causes no call to the frame.
    frame.calls.clear();
    view->OnUpdate(ht::ViewInterface::CompanyHint, nullptr, &same);
    EXPECT_TRUE(frame.calls.isEmpty());
    EXPECT_TRUE(view->mainTab->nameEdit->isEnabled());
    // The pane keeps the vendors it read until the view hears of the change.
    EXPECT_TRUE(paneRows(*view).contains(QStringLiteral("*Acme Plumbing|AP1|Acme Plumbing")));

    EXPORTMENU change;
    change.parent_icon_id = 9102;
    change.icon_id = 1;
    view->OnUpdate(ht::ViewInterface::CompanyHint, nullptr, &change);
    // The restrictions have to name the new company too, or whatever reads them would go on with
    // the vendors of the old one.
    EXPECT_EQ(QStringLiteral("9102"), view->restrictions().at(QStringLiteral("companyid")));
    EXPECT_GE(view->vendorCombo->findText(QStringLiteral("Cedar Roofing")), 0);
    EXPECT_LT(view->vendorCombo->findText(QStringLiteral("Acme Plumbing")), 0);
    // Acme does not belong to company 9102, so the change leaves no vendor picked and the pages
    // locked, as in a view opened on none.
    EXPECT_FALSE(view->mainTab->nameEdit->isEnabled());
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    // No row has a star, as no vendor is selected. Delta is in both companies' lists because its
    // company is 0.
    EXPECT_EQ((QStringList{"<Add New...>", "Cedar Roofing|CR1|Cedar Roofing", "Delta Shared||Delta Shared"}),
              paneRows(*view));
}

TEST_F(VendorDlgTest, TheExportAsksTheFrameForTheViewOnTheVendor)
{
    // The exported function builds no view itself: it leaves a request with the frame, and the
    // third argument arrives there as building_id, the field open() uses for the vendor.
    Vendors(&session, nullptr, 9401, 0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("Vendors"), frame.requests[0].view_name);
    EXPECT_EQ(9401, frame.requests[0].building_id);
    // The name in the request has to be the one the view class is registered under, since the
    // frame can only find the class by that name.
    EXPECT_EQ(&CVendorDlg::kViewClass, accounting::menuView(QStringLiteral("Vendors")));
}

}  // namespace
