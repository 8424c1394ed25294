// "Late Payment Notices" as the user works it: the tenants owing at least the
// threshold, in one property or all; the send choice and its controls;
// printing notices and letters, letters mailed instead of printed, a preview
// run moved on by the advance link whose letters become one print batch. A
// letter is only ever the one its own PrintNote call stored.

#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/tests/plugins/recorded_call.h"
#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "modules/Transactions/views/notices_view.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "platform/ribbon_bar.h"
#include "platform/settings_store.h"
#include "shell/tests/recording_host_frame.h"
#include "shell/tests/view_opening_frame.h"
#include "tests/support/cell_tip.h"
#include "tests/support/local_http_server.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/shown_form.h"
#include "tests/support/stand_in_prints.h"
#include "tests/support/test_modules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Declared by hand for the ribbon test at the end. C linkage leaves the return type out of the
// symbol's name, so a change to the definition has to be repeated here; the linker would not
// notice a mismatch.
extern "C" std::vector<const ViewClass*> HT_GetMenuViews();

// Named, not anonymous: the suites share unity batches.
namespace late_notices_test {

using namespace transactions::test;

// Tenants beside the fixture's (5, unit 101 of Birch Hall, balance 150): Lee
// in 102 of Birch Hall owing 40 with an address, Moss in 201 of Aspen Court
// owing 300, Gray in 103 owing nothing.
constexpr int kLee = 6;
constexpr int kMoss = 7;
constexpr int kGray = 8;
constexpr int kAspen = 4;
// Id of the letter template that SetUp stores in notes. The query in storedLetters() excludes this
// id as a literal 70, so the two have to change together.
constexpr int kTemplate = 70;

class LateNoticesTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        // Opens every list to the session, so a tenant absent from the view's list was left out by
        // the threshold or the property and not by a permission.
        for (LISTACCESS& list : session.listPerms)
            list.all = 1;
        sql(QStringLiteral("DELETE FROM notes"));
        sql(QStringLiteral("DELETE FROM batches"));
        // The data holds some traps. Aspen Court has the higher id but the earlier name, which
        // tells sorting by name from sorting by id. Lee's unit has two people, Bo as Primary and
        // Al as Other, yet it must give one row, and its letter must greet Bo. Only Bo has an
        // e-mail address.
        for (const char* statement : {
                 "INSERT INTO buildings (ID, Name, CompanyID) VALUES (4, 'Aspen Court', 1)",
                 "UPDATE apts SET TenantID = 5 WHERE ID = 7",
                 "UPDATE tenantinfo SET MovedIn = 1, Balance = 150 WHERE ID = 5",
                 "INSERT INTO apts (ID, Name, BuildingID, unit_name, TenantID) VALUES (9, '102', 3, '102', 6), (10, "
                 "'201', 4, '201', 7), (11, '103', 3, '103', 8)",
                 "INSERT INTO tenantinfo (ID, AptID, Balance, MovedIn) VALUES (6, 9, 40, 1), (7, 10, 300, 1), (8, 11, "
                 "0, 1)",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease, email) VALUES (42, 6, 'Lee', "
                 "'Bo', 'Primary', 1, 'bo@example.com'), (43, 7, 'Moss', 'Cy', 'Primary', 1, ''), (44, 8, 'Gray', "
                 "'Di', 'Primary', 1, ''), (45, 6, 'Lee', 'Al', 'Other', 1, '')",
                 "UPDATE apts SET InDatabase = 1",
                 "INSERT INTO notes (ID, TableID, RecordID, Description, Note) VALUES (70, 10, 0, 'Late letter', "
                 "COMPRESS('Dear <<[First Name]>>, you owe <<[Balance]>>.'))",
             })
            sql(QString::fromUtf8(statement));
    }
    void TearDown() override
    {
        view.reset();
        m_pelmira.reset();
        m_notes.reset();
        TransactionsTest::TearDown();
    }

    // The stand-ins of the legal-forms and notes modules, their calls recorded.
    void useModules()
    {
        m_pelmira.emplace(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
        m_notes.emplace();
        // A failed ASSERT leaves this helper only, not the test that called it, and the pointers
        // below then stay null.
        ASSERT_TRUE(*m_pelmira);
        ASSERT_TRUE(*m_notes);
        forms = &m_pelmira->calls();
        notes = &m_notes->calls();
        script = &m_notes->script();
        forms->clear();
        notes->clear();
        *script = NotesStandInScript();
    }

    // The forms' stand-in, and the real notes module in its place in the program folder.
    void useRealNotes()
    {
        // Here notes and script stay null, so a test that uses the real notes module must not call
        // letterCalls(), which dereferences notes; it looks at the stored rows instead.
        m_pelmira.emplace(QStringLiteral("Pelmira"), QStringLiteral("ht_test_pelmira"));
        ASSERT_TRUE(*m_pelmira);
        forms = &m_pelmira->calls();
        forms->clear();
    }

    // Lee's letter previewed for e-mail and print with `letter` just after the
    // session inserted another note (`before`: its table and record id), kept
    // in earlierNote; `refused` makes the letter's row fail.
    void previewAfterAnotherNote(const ht::test::LocalHttpServer& service, int letter, const char* before,
                                 bool refused)
    {
        // The helper runs once per case of a loop, so batches left by the previous case are
        // removed first.
        sql(QStringLiteral("DELETE FROM batches"));
        useMailService(service);
        open();
        choose(CNotPaid::kSendBoth, QStringLiteral("0"), letter);
        view->emailBox->setChecked(true);
        tick({kLee});
        // The session's last insert is another note.
        session.PerformQuery(
            QStringLiteral("INSERT INTO notes (TableID, RecordID, Description) VALUES (%1, 'Earlier')").arg(before),
            nullptr, 1);
        // Read straight after the insert, before another statement can change the session's last
        // insert id.
        earlierNote = session.LastInsertID();
        // Callers count the notes with a higher id than this one to show that no letter was
        // stored, which only works if it comes after the template. As the failure ends just this
        // helper, they check HasFatalFailure() on return.
        ASSERT_GT(earlierNote, kTemplate);
        // The failure is set up after the earlier note is in, because that note goes into the same
        // table and would be refused too. It is lifted again right after the preview.
        if (refused)
            failOn(QStringLiteral("notes"), QStringLiteral("INSERT"));
        prompts.clear();
        view->previewButton->click();
        clearFailures();
    }

    // The view as the frame opens it on `property`, its list loaded.
    CNotPaid& open(int property = kProperty)
    {
        view = std::make_unique<CNotPaid>();
        EXPORTMENU entry;
        entry.context_building_id = property;
        // The opening entry, which names the property, comes before the session. OnTimer() at the
        // end then loads the list at once instead of after the reload delay.
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        view->resize(820, 520);
        view->show();
        view->OnTimer();
        return *view;
    }
    // The list as "unit-property last-name balance" rows.
    QStringList listed() const
    {
        QStringList shown;
        for (int row = 0; row < view->tenantList->topLevelItemCount(); ++row) {
            // The three columns are joined by blanks, so unit "101-Birch Hall", name "Park" and
            // balance "150.00" read as "101-Birch Hall Park 150.00".
            const QTreeWidgetItem* item = view->tenantList->topLevelItem(row);
            shown << QStringList{item->text(0), item->text(1), item->text(2)}.join(QLatin1Char(' '));
        }
        return shown;
    }
    void tick(std::initializer_list<int> tenants)
    {
        // Adds ticks and never removes any, so a later run in the same test includes the tenants
        // ticked before. A tenant not in the loaded list fails the check instead of being passed
        // over.
        for (int tenant : tenants) {
            bool found = false;
            for (int row = 0; row < view->tenantList->topLevelItemCount(); ++row)
                if (view->tenantAt(row) == tenant) {
                    view->tenantList->topLevelItem(row)->setCheckState(0, Qt::Checked);
                    found = true;
                }
            ASSERT_TRUE(found) << tenant;
        }
    }
    // Send choice, copies and letter as the user sets them.
    void choose(int send, const QString& copies, int letter = kTemplate)
    {
        view->sendBox->setCurrentIndex(send);
        // The handler is called outright, so the dependent controls follow the new choice whether
        // or not setting the index by code reaches it.
        view->OnSendChanged();
        view->copiesEdit->setText(copies);
        // A call that names no letter selects the template again, whatever letter was chosen
        // before.
        view->SetLetterTemplate(letter);
    }
    QStringList calls(const std::vector<RecordedCall>& recorded, const QString& function) const
    {
        QStringList shown;
        for (const RecordedCall& call : recorded)
            if (call.function == function)
                shown << QStringLiteral("%1 %2 %3").arg(call.recordId).arg(call.mode).arg(call.texts.join(' '));
        return shown;
    }
    // Each LegalForm call: tenant, flags, form, action, copies, tenant flag.
    QStringList formCalls() const { return calls(*forms, QStringLiteral("LegalForm")); }
    // Each PrintNote call: tenant, template, count, table.
    QStringList letterCalls() const { return calls(*notes, QStringLiteral("PrintNote")); }
    QStringList storedLetters()
    {
        // Notes are stored compressed, hence UNCOMPRESS. Ordering by ID gives the letters in the
        // order they were filed.
        return rows(QStringLiteral("SELECT RecordID, TableID, UNCOMPRESS(Note) FROM notes WHERE ID <> 70 ORDER BY ID"));
    }
    QStringList batched()
    {
        // The left join keeps a batch row whose note does not exist, so such a row would show up
        // in the comparison instead of vanishing. "4|5" is a row of record type 4 whose letter
        // belongs to tenant 5.
        return rows(QStringLiteral("SELECT b.recordtype, n.RecordID FROM batches b LEFT JOIN notes n ON n.ID = "
                                   "b.recordid ORDER BY b.recordid"));
    }
    // Letters filed together share a batch_id, so the distinct ids tell one batch of three letters
    // from three batches of one.
    int batchCount() { return value(QStringLiteral("SELECT COUNT(DISTINCT batch_id) FROM batches")).toInt(); }
    void useMailService(const ht::test::LocalHttpServer& service)
    {
        // Points the program's own setting for the service at the local server, so the view's
        // requests arrive where the test can read them.
        ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("HostedServiceAddress"),
                                       service.url());
    }

    // Declared before the view, so it is destroyed after it. It records what the view asks of its
    // host: calls as text, and requests to open other views.
    ht::test::RecordingHostFrame frame;
    std::unique_ptr<CNotPaid> view;
    // Null until useModules() or useRealNotes() has run; formCalls() dereferences it unchecked.
    std::vector<RecordedCall>* forms = nullptr;
    std::vector<RecordedCall>* notes = nullptr;
    int earlierNote = 0;
    NotesStandInScript* script = nullptr;

private:
    std::optional<ht::test::RecordingStandIn> m_pelmira;
    std::optional<ht::test::NotesStandIn> m_notes;
};

TEST_F(LateNoticesTest, TheThresholdListsTheTenantsOwingAtLeastItInThePropertyOrInAll)
{
    const struct {
        const char* name;
        int property;
        QString threshold;
        // The box is reformatted only when it was empty: "0" stays "0", while an emptied box
        // becomes "0.00".
        QString shown;  // the threshold box afterwards
        QStringList listed;
    } cases[] = {
        {"0: every tenant with a positive balance", kProperty, "0", "0", {"101-Birch Hall Park 150.00", "102-Birch Hall Lee 40.00"}},
        {"an emptied box shows 0.00 and lists the same", kProperty, "", "0.00",
         {"101-Birch Hall Park 150.00", "102-Birch Hall Lee 40.00"}},
        {"exactly a balance: still listed", kProperty, "40.00", "40.00",
         {"101-Birch Hall Park 150.00", "102-Birch Hall Lee 40.00"}},
        {"above it: left out", kProperty, "40.01", "40.01", {"101-Birch Hall Park 150.00"}},
        {"text that is no number reaches the query as its number", kProperty, "150 OR 1", "150 OR 1",
         {"101-Birch Hall Park 150.00"}},
        {"all properties, by property name", -1, "0.00", "0.00",
         {"201-Aspen Court Moss 300.00", "101-Birch Hall Park 150.00", "102-Birch Hall Lee 40.00"}},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One view serves every case, so both the property and the threshold are set each time; -1
        // is the entry for all properties.
        view->propertyBox->SetCurSelData(c.property, 0);
        view->thresholdEdit->setText(c.threshold);
        view->OnTimer();
        // The text "150 OR 1" counts as 150, so Lee with 40.00 is left out; read as a condition it
        // would hold for every tenant and list both. The boundary is inclusive: 40.00 lists Lee
        // and 40.01 does not.
        EXPECT_EQ(c.listed, listed());
        EXPECT_EQ(c.shown, view->thresholdEdit->text());
    }
    // Even rows are drawn light green, the others not.
    EXPECT_EQ(QColor(230, 255, 230), view->tenantList->topLevelItem(0)->background(2).color());
    // Still the list of the last case, so the first two rows are Moss and Park.
    EXPECT_EQ(Qt::NoBrush, view->tenantList->topLevelItem(1)->background(2).style());
}

TEST_F(LateNoticesTest, AUnitTooLongForItsColumnShowsWholeInATip)
{
    open(-1);
    // 30 pixels are too few for "201-Aspen Court". The list covers all properties, which puts Moss
    // of Aspen Court in row 0.
    view->tenantList->setColumnWidth(CNotPaid::kUnitColumn, 30);
    EXPECT_EQ(QStringLiteral("201-Aspen Court"), cellTip(view->tenantList, 0, CNotPaid::kUnitColumn));
}

TEST_F(LateNoticesTest, TypingOrAnotherPropertyReloadsASecondAfterTheLastChange)
{
    open();
    // open() has loaded the list by calling OnTimer(), and no reload may be left pending from
    // that.
    EXPECT_FALSE(view->reloadTimer->isActive());
    EXPECT_EQ(1000, view->reloadTimer->interval());
    view->thresholdEdit->setFocus();
    view->thresholdEdit->setText(QString());
    view->thresholdEdit->insert(QStringLiteral("100"));
    EXPECT_EQ(QStringList({"101-Birch Hall Park 150.00", "102-Birch Hall Lee 40.00"}), listed()) << "not yet";
    EXPECT_TRUE(view->reloadTimer->isActive()) << "typed text starts the timer";
    // Stopped by hand, so that the timer found running below can only have been started by the
    // property hint.
    view->reloadTimer->stop();
    // The frame's property: selected, and the timer starts.
    EXPORTMENU other;
    other.context_building_id = kAspen;
    view->OnUpdate(ht::ViewInterface::PropertyHint, nullptr, &other);
    EXPECT_EQ(kAspen, view->propertyBox->GetData());
    EXPECT_TRUE(view->reloadTimer->isActive());
    // The typed threshold of 100 still applies after the property has changed, and Moss with
    // 300.00 is above it. The 30000 is an upper limit: the wait handles events and ends as soon as
    // the list is right.
    EXPECT_TRUE(QTest::qWaitFor([this] { return listed() == QStringList{"201-Aspen Court Moss 300.00"}; }, 30000))
        << listed().join('|').toStdString();
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
}

TEST_F(LateNoticesTest, TheSendChoiceEnablesItsControlsAndIsKeptWithTheLetter)
{
    const struct {
        // Plain indexes, as the box holds them. Choice 1 is the one without a preview, and the one
        // that leaves the log controls disabled, since those belong to the form.
        int send;
        bool logControls, letterControls, preview;
    } cases[] = {{0, true, false, true}, {1, false, true, false}, {2, true, true, true}};
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.send);
        view->sendBox->setCurrentIndex(c.send);
        view->OnSendChanged();
        EXPECT_EQ(c.logControls, view->logTargetBox->isEnabled());
        EXPECT_EQ(c.logControls, view->logBox->isEnabled());
        EXPECT_EQ(c.letterControls, view->letterEdit->isEnabled());
        EXPECT_EQ(c.letterControls, view->changeButton->isEnabled());
        EXPECT_EQ(c.preview, view->previewButton->isEnabled());
    }
    // The log goes to the pending forms, ticked, at first; choosing the pending forms ticks it again.
    EXPECT_EQ(QStringLiteral("Pending Forms"), view->logTargetBox->currentText());
    EXPECT_TRUE(view->logBox->isChecked());
    // Unticked first, so that the tick seen afterwards is the handler's work and not the initial
    // state.
    view->logBox->setChecked(false);
    view->OnLogTarget();
    EXPECT_TRUE(view->logBox->isChecked());

    // The letter: "None Selected" for -1, nothing shown for a note that is gone, 0 changes nothing.
    view->SetLetterTemplate(-1);
    EXPECT_EQ(QStringLiteral("None Selected"), view->letterEdit->text());
    // The id is kept although no note has it; only the title shown is empty.
    view->SetLetterTemplate(99);
    EXPECT_EQ(QString(), view->letterEdit->text());
    EXPECT_EQ(99, view->letterTemplate());
    useModules();
    script->chosenTemplate = kTemplate;
    view->changeButton->click();
    EXPECT_EQ(QStringList{"3 0 "}, calls(*notes, QStringLiteral("ChooseTemplate"))) << "first tab 0, flags 3";
    EXPECT_EQ(QStringLiteral("Late letter"), view->letterEdit->text());
    script->chosenTemplate = 0;
    view->changeButton->click();
    EXPECT_EQ(QStringLiteral("Late letter"), view->letterEdit->text());

    // The next view opens with the last choices.
    view.reset();
    // The first view is destroyed before this one opens, so the choices cannot come from it
    // directly. They are the last ones made: index 2 from the loop and the template picked by the
    // change button.
    open();
    EXPECT_EQ(2, view->sendBox->currentIndex());
    EXPECT_EQ(kTemplate, view->letterTemplate());
    EXPECT_EQ(QStringLiteral("Late letter"), view->letterEdit->text());
}

TEST_F(LateNoticesTest, PrintingBothWithTwoCopiesPrintsTwoOfEachLetterAndFormForEveryTickedTenant)
{
    useModules();
    open();
    choose(CNotPaid::kSendBoth, QStringLiteral("2"));
    tick({kTenant, kLee});
    view->printButton->click();
    // Letters: template 70, 2 copies, table 12; forms: the late-payment form printed twice, logged in the pending forms.
    EXPECT_EQ(QStringList({"5 70 2 12", "6 70 2 12"}), letterCalls());
    // After the tenant come flags 3, for a form logged in the pending forms with the log box
    // ticked, then form -1, the action, 2 copies and the tenant flag.
    EXPECT_EQ(QStringList({"5 3 -1 print 2 1", "6 3 -1 print 2 1"}), formCalls());
    // Two printed copies still make one stored letter per tenant, merged with that tenant's own
    // name and balance.
    EXPECT_EQ(QStringList({"5|12|Dear Ann, you owe 150.00.", "6|12|Dear Bo, you owe 40.00."}), storedLetters());
    EXPECT_TRUE(batched().isEmpty()) << "printing files no batch";
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();

    // Only the form, logged in the tenant file without the log box: flags 0; only the letter: no form.
    notes->clear();
    forms->clear();
    view->logTargetBox->setCurrentIndex(0);
    view->logBox->setChecked(false);
    // The ticks from the first run are still set, so both tenants are covered again without
    // another tick().
    choose(CNotPaid::kSendForm, QStringLiteral("1"));
    view->printButton->click();
    EXPECT_EQ(QStringList({"5 0 -1 print 1 1", "6 0 -1 print 1 1"}), formCalls());
    EXPECT_TRUE(letterCalls().isEmpty());
    choose(CNotPaid::kSendLetter, QStringLiteral("0"));
    view->printButton->click();
    // Zero copies are passed to PrintNote as -1. The count of forms below stays at the 2 of the
    // run before, which shows that a run of letters adds none.
    EXPECT_EQ(QStringList({"5 70 -1 12", "6 70 -1 12"}), letterCalls()) << "no copies: stored, not printed";
    EXPECT_EQ(2, formCalls().size());
}

TEST_F(LateNoticesTest, APrintedFormReachesTheLegalFormsPdfViewFilled)
{
    sql(QStringLiteral("DELETE FROM legalforms"));
    sql(QStringLiteral("INSERT INTO legalforms (PDFName, Province, type, PDFFile) SELECT 'N4', Province, -1, "
                       "'%PDF-1.4 N4' FROM buildings WHERE ID = %1")
            .arg(kProperty));
    open();
    choose(CNotPaid::kSendForm, QStringLiteral("1"));
    tick({kTenant});
    view->printButton->click();
    // This frame opens no view that would print it: the form is not noted, and the user is told.
    EXPECT_EQ(QStringList{"The form N4 could not be printed, so it was not noted."}, prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE TableID IN (5000, 5001)")));
    // Fatal on failure, because the first request is read right below.
    ASSERT_EQ(1u, frame.requests.size());
    const ht::FdfData fdf = ht::test::shownForm(frame.requests[0]);
    EXPECT_EQ(QStringList{"ANN PARK"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nftenant_name")));
    EXPECT_EQ(QStringList{"12 BIRCH ROAD"}, ht::test::fdfValues(fdf, QStringLiteral("b12c96nmstreet_addr")));
    EXPECT_EQ(0, frame.requests[0].building_id);  // printed
}

// With no printer installed a run's notices go into the PDF files chosen once
// in its place, and its letters are filed. With none chosen the user is told
// once, every ticked tenant is still walked, and nothing prints or is filed.
TEST_F(LateNoticesTest, WithoutAPrinterTheNoticesAreFiledOnlyOnceTheirPdfIsWritten)
{
    useModules();
    const ht::test::StandInsPrintAsProgram asProgram;
    ht::test::ScriptedFiles files;
    QTemporaryDir folder;
    open();
    choose(CNotPaid::kSendBoth, QStringLiteral("1"));
    tick({kTenant, kLee});

    // An empty name is the user closing the file dialog without a choice.
    files.chooseNext(QString());
    view->printButton->click();
    EXPECT_EQ(QStringList{"No printer is installed and no PDF file was chosen: \"Late letter\" was not printed."},
              prompts.texts());
    // The refusal does not cut the run short: letter and form are still called for both tenants,
    // four prints in all, with the single message checked above.
    EXPECT_EQ((QStringList{"5 70 1 12", "6 70 1 12"}), letterCalls());
    EXPECT_EQ((QStringList{"5 3 -1 print 1 1", "6 3 -1 print 1 1"}), formCalls());
    EXPECT_TRUE(storedLetters().isEmpty());

    prompts.clear();
    notes->clear();
    forms->clear();
    files.chooseNext(folder.filePath(QStringLiteral("notices.pdf")));
    view->printButton->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ((QStringList{"5 70 1 12", "6 70 1 12"}), letterCalls());
    EXPECT_EQ(2, formCalls().size());
    EXPECT_EQ(2, storedLetters().size());
    // Two tenants with a letter and a form each make four files. The first takes the chosen name
    // and the others are numbered from -2 to -4, so none overwrites another.
    for (const char* file : {"notices.pdf", "notices-2.pdf", "notices-3.pdf", "notices-4.pdf"})
        EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromLatin1(file)))) << file;
    // The count covers both runs of this test, one question each.
    EXPECT_EQ(2u, files.asked().size()) << "once a run";
}

// A print that did not start ends no one else's notice: a later tenant's
// letter still goes by e-mail, and is said to have gone.
TEST_F(LateNoticesTest, AfterAPrintThatDidNotStartALaterLetterStillGoesByEmail)
{
    useModules();
    const ht::test::StandInsPrintAsProgram asProgram;
    ht::test::ScriptedFiles files;
    ht::test::LocalHttpServer service;
    useMailService(service);
    open();
    choose(CNotPaid::kSendBoth, QStringLiteral("1"));
    view->emailBox->setChecked(true);
    tick({kTenant, kLee});
    files.chooseNext(QString());
    view->printButton->click();
    // Ann has no address, so her letter is to be printed and fails; Bo's goes with -1, stored
    // without printing, because it is mailed.
    EXPECT_EQ((QStringList{"5 70 1 12", "6 70 -1 12"}), letterCalls());
    EXPECT_EQ((QStringList{"6|12|Dear Bo, you owe 40.00."}), storedLetters()) << "the printed letter is not filed";
    const ht::test::LocalHttpServer::Request request = service.request();
    ASSERT_TRUE(request.received);
    EXPECT_TRUE(request.head.contains("email=bo%40example.com")) << request.head.toStdString();
    // The order matters: the print failure is told when it happens, the list of mailed addresses
    // after it. Ann is not among the addresses.
    EXPECT_EQ((QStringList{"No printer is installed and no PDF file was chosen: \"Late letter\" was not printed.",
                           "Emails were sent to the following email addresses:\nbo@example.com"}),
              prompts.texts());
    EXPECT_EQ(1u, files.asked().size());
}

TEST_F(LateNoticesTest, ALetterGoesByEmailToATenantWithAnAddressAndIsPrintedForOneWithout)
{
    useModules();
    ht::test::LocalHttpServer service;
    useMailService(service);
    open();
    choose(CNotPaid::kSendLetter, QStringLiteral("1"));
    view->emailBox->setChecked(true);
    tick({kTenant, kLee});
    view->printButton->click();
    EXPECT_EQ(QStringList({"5 70 1 12", "6 70 -1 12"}), letterCalls()) << "the mailed letter is stored, not printed";
    // The request has to carry the id of the very note stored for Lee, so it is looked up by
    // tenant and table before the request is compared.
    const QString mailed = value(QStringLiteral("SELECT ID FROM notes WHERE RecordID = %1 AND TableID = 12").arg(kLee));
    const ht::test::LocalHttpServer::Request request = service.request();
    ASSERT_TRUE(request.received);
    EXPECT_TRUE(request.head.startsWith(
        QStringLiteral("GET /web/assets/scripts/php/tenant_send_letter.php?id=%1&").arg(mailed).toUtf8()))
        << request.head.toStdString();
    EXPECT_TRUE(request.head.contains("email=bo%40example.com")) << request.head.toStdString();
    EXPECT_EQ(QStringList{"Emails were sent to the following email addresses:\nbo@example.com"}, prompts.texts());
}

TEST_F(LateNoticesTest, APreviewWithCopiesOpensOneFormAtATimeAndFilesTheRunsLettersAsOneBatch)
{
    // Gray owes nothing in the fixture and would not be listed; with 90 there are three tenants to
    // tick, enough for a step in the middle of the run.
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 90 WHERE ID = %1").arg(kGray));
    useModules();
    open();
    choose(CNotPaid::kSendBoth, QStringLiteral("1"));
    tick({kTenant, kLee, kGray});
    ht::FieldMap outsideRun;
    // Merge values exist only while a letter is being made for a tenant; outside of that the view
    // answers 0.
    EXPECT_EQ(0, view->FillMergeFields(outsideRun)) << "no letter is being made";
    view->previewButton->click();
    // With copies asked for, the preview stops after the first tenant and waits for the link, so
    // just one form and one letter have been made so far.
    EXPECT_EQ(QStringList({"5 3 -1 open 1 1"}), formCalls());
    EXPECT_EQ(QStringList({"5 70 1 12"}), letterCalls());
    EXPECT_TRUE(view->advanceLink->isVisibleTo(view.get()));
    EXPECT_EQ(QStringLiteral("Click to advance to next form. Processed: 1/3"), view->advanceLink->text());
    EXPECT_EQ(QStringLiteral("showNotification Successfully created 1 late payment/eviction notices."),
              frame.calls.last());
    EXPECT_TRUE(batched().isEmpty()) << "the run goes on";
    // The letter merged the values of the tenant it was made for.
    ASSERT_EQ(1u, script->mergedFields.size());
    EXPECT_EQ(QStringLiteral("Park"), script->mergedFields[0].value(QStringLiteral("Last Name")));

    // A reload meanwhile changes nothing of the run.
    view->thresholdEdit->setText(QStringLiteral("100"));
    view->OnTimer();
    view->advanceLink->click();
    EXPECT_EQ(QStringLiteral("Click to advance to next form. Processed: 2/3"), view->advanceLink->text());
    view->advanceLink->click();
    EXPECT_FALSE(view->advanceLink->isVisibleTo(view.get()));
    EXPECT_EQ(QStringList({"5 3 -1 open 1 1", "6 3 -1 open 1 1", "8 3 -1 open 1 1"}), formCalls());
    EXPECT_EQ(QStringList({"5 70 1 12", "6 70 1 12", "8 70 1 12"}), letterCalls());
    // The batch is written when the last tenant is done, and holds the letters of all three steps
    // under one batch_id.
    EXPECT_EQ(QStringList({"4|5", "4|6", "4|8"}), batched());
    EXPECT_EQ(1, batchCount());
    view->advanceLink->click();
    EXPECT_EQ(3, formCalls().size()) << "a finished run makes nothing more";
    EXPECT_EQ(1, batchCount());
}

TEST_F(LateNoticesTest, APreviewWithoutCopiesOpensEveryFormAtOnceAndFilesTheLetters)
{
    useModules();
    open();
    choose(CNotPaid::kSendBoth, QStringLiteral("0"));
    tick({kTenant, kLee});
    view->previewButton->click();
    // Zero copies make the preview run through every ticked tenant without stopping, so there is
    // nothing to advance and the batch is filed at once.
    EXPECT_EQ(QStringList({"5 3 -1 open 0 1", "6 3 -1 open 0 1"}), formCalls());
    EXPECT_EQ(QStringList({"5 70 -1 12", "6 70 -1 12"}), letterCalls());
    EXPECT_FALSE(view->advanceLink->isVisibleTo(view.get()));
    EXPECT_EQ(QStringList({"4|5", "4|6"}), batched());
    EXPECT_EQ(QStringLiteral("showNotification Successfully created 2 late payment/eviction notices."),
              frame.calls.last());
    // A run left at its advance link is over once another preview starts: the link goes.
    choose(CNotPaid::kSendForm, QStringLiteral("1"));
    view->previewButton->click();
    ASSERT_TRUE(view->advanceLink->isVisibleTo(view.get()));
    choose(CNotPaid::kSendForm, QStringLiteral("0"));
    view->previewButton->click();
    EXPECT_FALSE(view->advanceLink->isVisibleTo(view.get()));
    // Forms add up over the runs: 2 from the first, 1 from the run left at its link, and 2 from
    // the one that replaced it.
    EXPECT_EQ(5, formCalls().size());
    // Only forms: no letter, no batch.
    sql(QStringLiteral("DELETE FROM batches"));
    // The two letters filed by the first run are removed, so that an empty table shows this run
    // filed nothing.
    choose(CNotPaid::kSendForm, QStringLiteral("0"));
    view->previewButton->click();
    EXPECT_EQ(7, formCalls().size());
    EXPECT_TRUE(batched().isEmpty());
}

TEST_F(LateNoticesTest, APrintNoteThatStoredNothingMailsNothingAndFilesNothing)
{
    const struct {
        const char* name;
        bool templateGone;  // PrintNote answers false
        bool refused;       // PrintNote answers true but its row is refused
        // A view that took the session's last insert id for its letter would pick up this note.
        // "12, 6" is the hardest case: it has the table and the tenant a letter to Lee would have,
        // so checking those two alone would not tell it apart.
        const char* before;  // the note the session inserted last: table and record
    } cases[] = {{"the template is gone", true, false, "27, 5"},
                 {"the letter's row is refused", false, true, "27, 5"},
                 {"the last insert was an earlier letter to the same tenant", true, false, "12, 6"}};
    useModules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ht::test::LocalHttpServer service;
        previewAfterAnotherNote(service, c.templateGone ? 71 : kTemplate, c.before, c.refused);
        ASSERT_FALSE(HasFatalFailure());
        // PrintNote has been called once, so the lack of a letter comes from its outcome and not
        // from the run passing Lee over.
        EXPECT_EQ(1, letterCalls().size());
        EXPECT_TRUE(view->runLetters().empty());
        EXPECT_FALSE(service.request(300).received) << "no letter was mailed";
        EXPECT_TRUE(batched().isEmpty()) << batched().join(' ').toStdString();
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
        // Emptied for the next case, which again expects a single call.
        notes->clear();
        forms->clear();
    }
}

// The same with the real notes module: a letter whose row is refused is told
// by the module and, like a missing template, leaves nothing to mail or batch,
// whichever note the session inserted last.
TEST_F(LateNoticesTest, WithTheRealNotesModuleALetterNotFiledMailsNothingAndFilesNothing)
{
    const QString refusedText = QStringLiteral("A letter could not be filed; the letters after it were not printed.");
    const struct {
        const char* name;
        bool templateGone;
        bool refused;
        const char* before;
        // Only the refused row is told to the user; a template that is gone passes without a
        // message.
        QStringList told;
    } cases[] = {{"the template is gone", true, false, "27, 5", {}},
                 {"the letter's row is refused", false, true, "27, 5", {refusedText}},
                 {"the last insert was an earlier letter to the same tenant", true, false, "12, 6", {}}};
    useRealNotes();
    // The letter is merged in its word processor, which the frame opens.
    ht::test::ViewOpeningFrame opening(&session);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ht::test::LocalHttpServer service;
        previewAfterAnotherNote(service, c.templateGone ? 71 : kTemplate, c.before, c.refused);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(view->runLetters().empty());
        EXPECT_FALSE(service.request(300).received) << "no letter was mailed";
        EXPECT_TRUE(batched().isEmpty()) << batched().join(' ').toStdString();
        // Counting from the earlier note upwards leaves out both the template and that note
        // itself, so what remains could only be a letter of this run.
        EXPECT_EQ(QStringLiteral("0"),
                  value(QStringLiteral("SELECT COUNT(*) FROM notes WHERE ID > %1").arg(earlierNote)))
            << "no letter was filed";
        EXPECT_EQ(c.told, prompts.texts()) << prompts.texts().join('|').toStdString();
        forms->clear();
        // Closes the views opened while merging, so the next case starts without them.
        opening.closeAll();
    }
}

// The legal forms are bound on every run, one of letters only too.
TEST_F(LateNoticesTest, AMissingModuleIsToldBeforeAnythingIsMade)
{
    useModules();
    open();
    tick({kTenant});
    ht::test::setModuleStandIn(QStringLiteral("Pelmira"), QStringLiteral("ht_test_missing"));
    for (const int send : {int(CNotPaid::kSendBoth), int(CNotPaid::kSendLetter)}) {
        SCOPED_TRACE(send);
        prompts.clear();
        choose(send, QStringLiteral("1"));
        view->printButton->click();
        // Exactly one message per run, and none of the letters is made, although the notes module
        // itself would be available.
        EXPECT_EQ(1, prompts.texts().size()) << "the loader tells it";
        EXPECT_TRUE(letterCalls().isEmpty());
        EXPECT_TRUE(storedLetters().isEmpty());
    }
}

TEST_F(LateNoticesTest, TheRibbonEntryOpensTheViewWithRight8)
{
    const struct {
        int right;
        int entries;
    } cases[] = {{1, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        DBPERM user;
        user.rights.assign(600, 0);
        // The other 599 rights are 0, so the entry can depend on this one alone.
        user.rights[8] = c.right;
        ht::RibbonBar ribbon;
        CommandMap commands;
        // The function returns the next free command id: 301 when the entry took 300, and 300
        // again when the right is lacking.
        EXPECT_EQ(300 + c.entries, transactions::addMenuItems(&user, &ribbon, &commands, 300, nullptr));
        if (commands.empty())
            continue;
        const EXPORTMENU& entry = commands.at(300);
        EXPECT_EQ(QStringLiteral("Late Payment Notices"), entry.label);
        EXPECT_EQ(QStringLiteral("EvictionNotice"), entry.view_name);
        EXPECT_EQ(&CNotPaid::kViewClass, entry.view_class);
        EXPECT_EQ(6, entry.call_type);
        EXPECT_EQ(QStringLiteral("Property Management"), entry.category);
        EXPECT_EQ(QStringLiteral("Communication"), entry.panel);
        EXPECT_EQ(10, entry.order);
        EXPECT_EQ(23020, entry.icon_id);
        EXPECT_TRUE(entry.large_button);
    }
    // The entry alone is not enough; the view's class must also be among those the module exports.
    const std::vector<const ViewClass*> views = HT_GetMenuViews();
    EXPECT_NE(views.end(), std::find(views.begin(), views.end(), &CNotPaid::kViewClass));
}

TEST_F(LateNoticesTest, Screenshot)
{
    open(-1);
    tick({kTenant, kMoss});
    choose(CNotPaid::kSendBoth, QStringLiteral("1"));
    // The link is filled in and shown by hand, so that the picture includes it without a run,
    // which would need the modules.
    view->advanceLink->setText(QStringLiteral("Click to advance to next form. Processed: 1/2"));
    view->advanceLink->show();
    ht::test::saveScreenshot(view.get(), QStringLiteral("late_payment_notices"));
    // Moss, Park and Lee; Gray owes nothing and is not listed.
    EXPECT_EQ(3, view->tenantList->topLevelItemCount());
}

}  // namespace late_notices_test
