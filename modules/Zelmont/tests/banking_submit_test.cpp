// The banking submission as a user works it: the queue of company 3 listed
// with its counterparty details opened under the bank password, debits first
// and then by name, filtered by kind; the check's lines; an amount, a date
// and a counterparty corrected (stored sealed again); items deleted; and the
// file written through the writer, the dialog closed once it is done.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "core/crypto/bank_field_cipher.h"
#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/bank_rekey.h"
#include "modules/Zelmont/person_bank_info.h"
#include "modules/Zelmont/submission/banking_queue.h"
#include "modules/Zelmont/submission/banking_submit_dlg.h"
#include "platform/prompt_service.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/sql_session_test.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("river stone 42");

class BankingSubmitTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        for (const char* table : {"direct_banking", "companies", "companies_direct_bankings"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql(QStringLiteral("INSERT INTO companies (ID, Name) VALUES (3, 'Birch Holdings'), (4, 'Cedar Homes')"));
        sql(QStringLiteral("INSERT INTO companies_direct_bankings (company_id, customerno, short_name, long_name, "
                           "data_centre, batch) VALUES (3, '555', 'Birch', 'Birch Holdings Ltd', '00310', '11')"));
        sql(QStringLiteral("DROP TRIGGER IF EXISTS banking_submit_refuse"));
        sql(QStringLiteral("DELETE FROM options WHERE name IN ('bank_hash', 'bank_default', 'bank_eft_batch')"));
        sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
                .arg(ht::zelmont::BankPasswordDigest(kPassword)));
        session.options[QStringLiteral("bank_hash")] = ht::zelmont::BankPasswordDigest(kPassword);
        session.options[QStringLiteral("bank_password")] = kPassword;
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        session.options[QStringLiteral("bank_default")] = QStringLiteral("1");
        grantEverything(session);
    }

    QString sealed(const QString& text) { return *CBankFieldCipher(session, kPassword).encipher(text, 2099); }

    // A queued item of company 3 (unless told), its counterparty sealed unless `plain`.
    int queue(int kind, const QString& name, const QStringList& counterparty = {"004", "12345", "9876543"},
              bool plain = false, int company = 3)
    {
        const auto field = [&](const QString& text) { return ht::sqlText(plain ? text : sealed(text)); };
        sql(QStringLiteral("INSERT INTO direct_banking (recordtype, recordid, amount, post_date, cust_institution, "
                           "cust_branch, cust_account, name, ref_id, institution, branch, account, sundry, company_id) "
                           "VALUES (%1, 9, -100, '2014-12-01', %2, %3, %4, %5, 'R', '002', '00011', '4455-667', "
                           "'Rent', %6)")
                .arg(kind)
                .arg(field(counterparty[0]), field(counterparty[1]), field(counterparty[2]), field(name))
                .arg(company));
        return value(QStringLiteral("SELECT MAX(id) FROM direct_banking")).toInt();
    }

    CBankingSubmitDlg& open()
    {
        dialog = std::make_unique<CBankingSubmitDlg>(&session, nullptr);
        dialog->show();
        return *dialog;
    }

    // Each row as "name|type|amount|accounts set|ticked".
    QStringList shown() const
    {
        QStringList lines;
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
            lines << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(dialog->grid->GetItemText(row, CBankingSubmitDlg::kName),
                              dialog->grid->GetItemText(row, CBankingSubmitDlg::kType),
                              dialog->grid->GetItemText(row, CBankingSubmitDlg::kAmount),
                              QString::number(dialog->grid->GetCheck(row, CBankingSubmitDlg::kAccountsSet)),
                              QString::number(dialog->grid->GetCheck(row, CBankingSubmitDlg::kName)));
        return lines;
    }

    int rowOf(const QString& name) const
    {
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
            if (dialog->grid->GetItemText(row, CBankingSubmitDlg::kName) == name)
                return row;
        return -1;
    }

    std::unique_ptr<CBankingSubmitDlg> dialog;
};

TEST_F(BankingSubmitTest, TheQueueIsListedOpenedDebitsFirstByNameAndFilteredByKind)
{
    queue(1, QStringLiteral("Zed Supply"));
    queue(0, QStringLiteral("bob Ray"));
    queue(3, QStringLiteral("Ann Park"), {"004", "12345", "9876543"}, true);
    queue(2, QStringLiteral("Cy Owner"));
    queue(1, QStringLiteral("Other Company"), {"004", "12345", "9876543"}, false, 4);
    open();
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("banking_submit"));
    EXPECT_EQ((QStringList{"Ann Park|T|-100.00|1|1", "bob Ray|T|-100.00|1|1", "Cy Owner|O|-100.00|1|1",
                           "Zed Supply|V|-100.00|1|1"}),
              shown());
    EXPECT_EQ(QStringLiteral("12"), dialog->batchEdit->text());
    EXPECT_EQ(QStringLiteral("555"), dialog->customerEdit->text());
    EXPECT_EQ(1, dialog->formatBox->currentData().toInt());
    // The account as stored had a dash.
    EXPECT_EQ(QStringLiteral("4455667"), dialog->itemOfRow(1)->account);

    const struct {
        int show;
        QStringList names;
    } filters[] = {{2, {"Ann Park", "bob Ray"}}, {1, {"Cy Owner", "Zed Supply"}}, {0, {"Ann Park", "bob Ray", "Cy Owner", "Zed Supply"}}};
    for (const auto& f : filters) {
        dialog->showBox->setCurrentIndex(f.show);
        dialog->LoadItems();
        QStringList names;
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
            names << dialog->grid->GetItemText(row, CBankingSubmitDlg::kName);
        EXPECT_EQ(f.names, names) << f.show;
    }
    // A company without a row of its own: the settings' batch and customer number.
    session.options[QStringLiteral("bank_eft_batch")] = QStringLiteral("40");
    session.options[QStringLiteral("banking_customerno")] = QStringLiteral("777");
    dialog->companyBox->SetCurSelData(4, 0);
    dialog->LoadItems();
    EXPECT_EQ(QStringList{"Other Company|V|-100.00|1|1"}, shown());
    EXPECT_EQ(QStringLiteral("41"), dialog->batchEdit->text());
    EXPECT_EQ(QStringLiteral("777"), dialog->customerEdit->text());
}

// Names are compared byte by byte, as the server compares a deciphered name:
// capitals before small letters, accented letters after both.
TEST_F(BankingSubmitTest, NamesAreListedByTheirBytesCapitalsFirst)
{
    for (const QString& name : {QStringLiteral("\u00c9mile Roy"), QStringLiteral("zed Supply"), QStringLiteral("Ann Park"),
                                QStringLiteral("\u00e9mile Aho"), QStringLiteral("ann park"), QStringLiteral("Eve"),
                                QStringLiteral("ANN PARK"), QStringLiteral("Zed")})
        queue(1, name);
    open();
    QStringList names;
    for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
        names << dialog->grid->GetItemText(row, CBankingSubmitDlg::kName);
    EXPECT_EQ((QStringList{"ANN PARK", "Ann Park", "Eve", "Zed", "ann park", "zed Supply",
                           QStringLiteral("\u00c9mile Roy"), QStringLiteral("\u00e9mile Aho")}),
              names);
}

TEST_F(BankingSubmitTest, TheCheckNamesEachTickedItemsFaultsAndBlocksTheFile)
{
    queue(1, QStringLiteral("Four Branch"), {"004", "1234", "9876543"});
    queue(1, QStringLiteral("Short Account"), {"004", "12345", "987"});
    queue(1, QStringLiteral("Wide Inst"), {"0004", "12345", "98"});
    queue(1, QStringLiteral("   "), {"004", "12345", "9876543"});
    // A name may hold what reads like a place for a value; the line keeps it as typed.
    queue(1, QStringLiteral("Acme %3 %4 Ltd"), {"1234", "12345", "9876543"});
    open();
    // Only rows whose accounts are set are ticked at first; a three-character account is not set, yet no fault.
    EXPECT_EQ((QStringList{"   |V|-100.00|0|0", "Acme %3 %4 Ltd|V|-100.00|0|0", "Four Branch|V|-100.00|0|0",
                           "Short Account|V|-100.00|0|0", "Wide Inst|V|-100.00|0|0"}),
              shown());
    EXPECT_EQ(QString(), dialog->CheckItems());
    for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
        dialog->grid->SetCheck(row, CBankingSubmitDlg::kName, true);
    const QString expected = QStringLiteral(
        "   : You cannot have a blank name\n"
        "Acme %3 %4 Ltd: Institution must be three digits, but is 4 digits: '1234'\n"
        "Four Branch: Branch must be five digits, but is 4 digits: '1234'\n"
        "Wide Inst: Institution must be three digits, but is 4 digits: '0004'\n"
        "Wide Inst: Account must be at least three digits, but is 2 digits: '98'\n");
    EXPECT_EQ(expected, dialog->CheckItems());
    dialog->OnViewErrors();
    EXPECT_EQ(QStringList{expected}, prompts.texts());
    prompts.clear();
    dialog->OnProcessExport();
    EXPECT_EQ(QStringList{QStringLiteral("There are errors in your file: \n") + expected}, prompts.texts());
    EXPECT_EQ(QStringLiteral("5"), value(QStringLiteral("SELECT COUNT(*) FROM direct_banking WHERE batch_id = 0")));
    prompts.clear();
    dialog->OnSelectNone();
    dialog->grid->SetCheck(rowOf(QStringLiteral("Short Account")), CBankingSubmitDlg::kName, true);
    dialog->OnViewErrors();
    EXPECT_EQ(QStringList{QStringLiteral("Congratulations! No errors detected.")}, prompts.texts());
}

TEST_F(BankingSubmitTest, CorrectionsAreStoredAndTheCounterpartySealed)
{
    const int id = queue(1, QStringLiteral("Zed Supply"));
    open();
    dialog->grid->SetItemText(1, CBankingSubmitDlg::kAmount, QStringLiteral("12.5"));
    dialog->OnItemEndEdit(1, CBankingSubmitDlg::kAmount);
    EXPECT_EQ(QStringLiteral("12.50"), value(QStringLiteral("SELECT amount FROM direct_banking WHERE id = %1").arg(id)));
    EXPECT_DOUBLE_EQ(12.5, dialog->itemOfRow(1)->amount);
    dialog->grid->SetTime(1, CBankingSubmitDlg::kDate, COleDateTime(2014, 12, 15, 0, 0, 0));
    dialog->OnItemEndEdit(1, CBankingSubmitDlg::kDate);
    EXPECT_EQ(QStringLiteral("2014-12-15"), value(QStringLiteral("SELECT post_date FROM direct_banking WHERE id = %1").arg(id)));

    // The counterparty's editor, answered as a user answers it.
    const auto answer = [](const QStringList& typed) {
        QTimer::singleShot(0, [typed] {
            auto* editor = qobject_cast<CPersonBankInfo*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            const QList<QLineEdit*> edits{editor->nameEdit, editor->institutionEdit, editor->branchEdit, editor->accountEdit};
            for (int i = 0; i < edits.size(); ++i)
                edits[i]->setText(typed[i]);
            editor->okButton->click();
        });
    };
    const auto offeredAt = [this](int row) {
        // Shared with the timer, which outlives this call when no menu is shown.
        const auto offered = std::make_shared<QStringList>();
        QTimer::singleShot(0, [offered] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* action : menu->actions())
                    *offered << action->text();
                menu->close();
            }
        });
        dialog->OnItemDoubleClick(row);
        return *offered;
    };
    // The header and the space below the rows offer the menu too.
    EXPECT_EQ((QStringList{"Account: Yours", "Account: Name"}), offeredAt(0));
    EXPECT_EQ((QStringList{"Account: Yours", "Account: "}), offeredAt(-1));
    EXPECT_EQ((QStringList{"Account: Yours", "Account: Zed Supply"}), offeredAt(1));
    answer({QStringLiteral("Zed O'Supply"), QStringLiteral("006"), QStringLiteral("54321"), QStringLiteral("1112223")});
    dialog->OnEditCustomerAccount();
    const std::vector<QStringList> stored = rows(
        QStringLiteral("SELECT name, cust_institution, cust_branch, cust_account FROM direct_banking WHERE id = %1").arg(id));
    const CBankFieldCipher cipher(session, kPassword);
    QStringList opened;
    for (const QString& field : stored.at(0)) {
        EXPECT_TRUE(field.startsWith(QStringLiteral("v2:"))) << field.toStdString();
        opened << cipher.decipher(field).text;
    }
    EXPECT_EQ((QStringList{"Zed O'Supply", "006", "54321", "1112223"}), opened);
    EXPECT_EQ(QStringLiteral("Zed O'Supply"), dialog->grid->GetItemText(1, CBankingSubmitDlg::kName));

    answer({QStringLiteral("N/A"), QStringLiteral("003"), QStringLiteral("00022"), QStringLiteral("778899")});
    dialog->OnEditOwnAccount();
    EXPECT_EQ((std::vector<QStringList>{{"003", "00022", "778899"}}),
              rows(QStringLiteral("SELECT institution, branch, account FROM direct_banking WHERE id = %1").arg(id)));
}

// "Preview Report" is a link, which takes no focus: the amount still being typed into a cell is stored before
// the report, which reads the queue, is asked for, with no loop turn between the click and the report.
TEST_F(BankingSubmitTest, PreviewReportTakesTheAmountStillBeingTyped)
{
    const int id = queue(1, QStringLiteral("Zed Supply"));
    ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    CGridCtrl* grid = dialog->grid;
    grid->SetFocusCell(1, CBankingSubmitDlg::kAmount);
    grid->KillTimer(gridkit::kEditTimerId);
    QTest::keyClick(grid->viewport(), '1');
    ASSERT_TRUE(grid->IsEditing());
    QTest::keyClicks(grid->GetEditWnd(), QStringLiteral("2.5"));
    QString storedAtPreview;
    QObject::connect(dialog->previewLink, &CWndHyperlink::notifyParent, dialog.get(), [&] {
        storedAtPreview = value(QStringLiteral("SELECT amount FROM direct_banking WHERE id = %1").arg(id));
    });
    QTest::mouseClick(dialog->previewLink, Qt::LeftButton);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(QStringLiteral("12.50"), storedAtPreview);
    ASSERT_EQ(1u, reports.calls().size());
    EXPECT_EQ(QStringList{"Report Name=EFT Summary;HT_Text_Batch_ID=0 ;HT_CompanyList=3"}, reports.calls()[0].texts);
}

// A correction the server refuses is taken back from the cell: the row shows
// what the queue row holds, and the file (written from the item) pays that.
TEST_F(BankingSubmitTest, ACorrectionThatCannotBeStoredShowsTheStoredValueAgain)
{
    const int id = queue(1, QStringLiteral("Zed Supply"));
    open();
    recordProblemReports();
    sql(QStringLiteral("CREATE TRIGGER banking_submit_refuse BEFORE UPDATE ON direct_banking FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'"));
    dialog->grid->SetItemText(1, CBankingSubmitDlg::kAmount, QStringLiteral("12.5"));
    dialog->OnItemEndEdit(1, CBankingSubmitDlg::kAmount);
    dialog->grid->SetTime(1, CBankingSubmitDlg::kDate, COleDateTime(2014, 12, 15, 0, 0, 0));
    dialog->OnItemEndEdit(1, CBankingSubmitDlg::kDate);
    sql(QStringLiteral("DROP TRIGGER banking_submit_refuse"));
    const QStringList told = problemReports();
    ASSERT_EQ(2, told.size());
    for (const QString& report : told)
        EXPECT_TRUE(report.contains(QStringLiteral("refused by the test"))) << report.toStdString();

    EXPECT_EQ((std::vector<QStringList>{{"-100.00", "2014-12-01"}}),
              rows(QStringLiteral("SELECT amount, post_date FROM direct_banking WHERE id = %1").arg(id)));
    EXPECT_EQ(QStringLiteral("-100.00"), dialog->grid->GetItemText(1, CBankingSubmitDlg::kAmount));
    EXPECT_EQ(QStringLiteral("2014-12-01"), dialog->grid->GetTime(1, CBankingSubmitDlg::kDate).Format(QStringLiteral("%Y-%m-%d")));
    EXPECT_DOUBLE_EQ(100.0, dialog->itemOfRow(1)->amount);
    EXPECT_EQ(QStringLiteral("2014-12-01"), dialog->itemOfRow(1)->post_date.Format(QStringLiteral("%Y-%m-%d")));

    // Stored again, the next correction is kept in both.
    dialog->grid->SetItemText(1, CBankingSubmitDlg::kAmount, QStringLiteral("12.5"));
    dialog->OnItemEndEdit(1, CBankingSubmitDlg::kAmount);
    EXPECT_EQ(QStringLiteral("12.5"), dialog->grid->GetItemText(1, CBankingSubmitDlg::kAmount));
    EXPECT_DOUBLE_EQ(12.5, dialog->itemOfRow(1)->amount);
}

// The dialog keeps the key it opened with. When another client changes the
// bank password meanwhile, a corrected counterparty is refused (told), not
// sealed under the old key, where it would never open again.
TEST_F(BankingSubmitTest, ACorrectionAfterThePasswordChangedElsewhereIsRefused)
{
    const int id = queue(1, QStringLiteral("Zed Supply"));
    open();
    const QString newPassword = QStringLiteral("lake 7 north");
    ASSERT_EQ(ht::zelmont::BankRekeyResult::Done, ht::zelmont::changeBankPassword(session, newPassword));
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            menu->close();
    });
    dialog->OnItemDoubleClick(1);
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<CPersonBankInfo*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        editor->nameEdit->setText(QStringLiteral("Zed Renamed"));
        editor->okButton->click();
    });
    prompts.clear();
    dialog->OnEditCustomerAccount();
    EXPECT_EQ(QStringList{bankKeyChangedText()}, prompts.texts());
    const CBankFieldCipher current(session, newPassword);
    const std::vector<QStringList> stored = rows(
        QStringLiteral("SELECT name, cust_institution, cust_branch, cust_account FROM direct_banking WHERE id = %1").arg(id));
    QStringList opened;
    for (const QString& field : stored.at(0))
        opened << current.decipher(field).text;
    EXPECT_EQ((QStringList{"Zed Supply", "004", "12345", "9876543"}), opened);
    EXPECT_EQ(QStringLiteral("Zed Supply"), dialog->grid->GetItemText(1, CBankingSubmitDlg::kName));
}

TEST_F(BankingSubmitTest, TickedItemsAreDeletedOnYes)
{
    const int keep = queue(1, QStringLiteral("Keep"));
    queue(1, QStringLiteral("Drop"));
    open();
    dialog->OnSelectNone();
    prompts.answerNext(ht::IDNO);
    dialog->grid->SetCheck(rowOf(QStringLiteral("Drop")), CBankingSubmitDlg::kName, true);
    dialog->OnDeleteSelected();
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM direct_banking")));
    prompts.answerNext(ht::IDYES);
    dialog->OnDeleteSelected();
    EXPECT_EQ(QString::number(keep), value(QStringLiteral("SELECT GROUP_CONCAT(id) FROM direct_banking")));
    EXPECT_EQ(QStringList{"Keep|V|-100.00|1|1"}, shown());
}

TEST_F(BankingSubmitTest, TheFileIsAskedForFirstThenWrittenAndTheDialogCloses)
{
    const int vendor = queue(1, QStringLiteral("Zed Supply"));
    const int owner = queue(2, QStringLiteral("Cy Owner"));
    QTemporaryDir folder;
    ht::test::ScriptedFiles files;
    open();
    dialog->grid->SetCheck(rowOf(QStringLiteral("Cy Owner")), CBankingSubmitDlg::kName, false);

    // Cancelled: nothing sent, the dialog closes.
    files.chooseNext(QString());
    dialog->OnProcessExport();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM direct_banking WHERE batch_id > 0")));

    open();
    dialog->grid->SetCheck(rowOf(QStringLiteral("Cy Owner")), CBankingSubmitDlg::kName, false);
    const QString path = folder.filePath(QStringLiteral("banking12.CPA"));
    files.chooseNext(path);
    QSignalSpy finished(dialog.get(), &CBankingSubmitDlg::runFinished);
    dialog->OnProcessExport();
    ASSERT_EQ(2u, files.asked().size());
    EXPECT_TRUE(files.asked().back().directory.startsWith(QStringLiteral("banking12_")));
    // A file of that name is replaced without a question; a name typed bare is given ".CPA".
    EXPECT_FALSE(files.asked().back().askBeforeReplacing);
    EXPECT_EQ(QStringLiteral("CPA"), files.asked().back().defaultSuffix);
    // While it writes, the list and the commands are shut and the dialog does not close; the run took the
    // company, the format and both edits at its start, and they stay open.
    ASSERT_TRUE(dialog->running());
    for (QWidget* shut : std::initializer_list<QWidget*>{dialog->processButton, dialog->closeButton, dialog->grid})
        EXPECT_FALSE(shut->isEnabled()) << shut->objectName().toStdString();
    for (QWidget* open : std::initializer_list<QWidget*>{dialog->companyBox, dialog->showBox, dialog->formatBox,
                                                         dialog->batchEdit, dialog->customerEdit})
        EXPECT_TRUE(open->isEnabled()) << open->objectName().toStdString();
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    EXPECT_FALSE(dialog->isVisible());
    // The writer's line for its one item came before the end of the run.
    EXPECT_EQ(QStringLiteral("Processing 0 of 1 ..."), dialog->progressText->text());
    EXPECT_TRUE(QFile::exists(path));
    // A written file closes the dialog and tells nothing.
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ((std::vector<QStringList>{{QString::number(vendor), "12"}, {QString::number(owner), "0"}}),
              rows(QStringLiteral("SELECT id, batch_id FROM direct_banking ORDER BY id")));
    EXPECT_EQ(QStringLiteral("12"), value(QStringLiteral("SELECT batch FROM companies_direct_bankings WHERE company_id = 3")));
}

// The run binds the rent transactions module whatever its items; when it is
// missing the loader says so, and a file of credits alone is still made.
TEST_F(BankingSubmitTest, AMissingTransactionsModuleIsToldEvenForCreditsAlone)
{
    queue(1, QStringLiteral("Zed Supply"));
    QTemporaryDir folder;
    ht::test::ScriptedFiles files;
    open();
    const QString path = folder.filePath(QStringLiteral("banking12.CPA"));
    files.chooseNext(path);
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_no_such_module"));
    QSignalSpy finished(dialog.get(), &CBankingSubmitDlg::runFinished);
    dialog->OnProcessExport();
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    QApplication::processEvents();
    EXPECT_EQ(1, prompts.texts().size()) << prompts.texts().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(path));
}

}  // namespace
