// The "Lease Info" tab inside the tenant file, as the office works it: the
// lease dates and note saved with the tenant, the expiry that follows the
// start date, the lease document made from a template, opened, replaced,
// removed or kept when no new one comes of the template, its merge fields,
// and a save that fails leaving the database as it was.

#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/lease_tab.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/notes_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

class LeaseTabTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // Documents left by an earlier test could carry the same tenant ID and would then turn up
        // in leaseDocuments().
        sql(QStringLiteral("DELETE FROM notes"));
        notes.emplace();
        ASSERT_TRUE(*notes);
        calls().clear();
        *script() = NotesStandInScript();
        property = addProperty(QStringLiteral("Elm Court"));
        unit = addUnit(property, QStringLiteral("101"));
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 500);
        // The body carries a merge field, so a finished letter can be told from a plain copy of
        // the template: it reads "Lease from " and the start date.
        templateId = addNote(24, 0, QStringLiteral("Standard lease"), QStringLiteral("Lease from <<[Lease Start]>>"));
    }
    void TearDown() override
    {
        *script() = NotesStandInScript();
        notes.reset();
        MiroldaSessionTest::TearDown();
    }

    std::vector<RecordedCall>& calls() { return notes->calls(); }
    NotesStandInScript* script() { return &notes->script(); }
    // The names come in call order, so one comparison checks the order of the calls and that there
    // were no others.
    QStringList calledFunctions()
    {
        QStringList names;
        for (const RecordedCall& call : calls())
            names << call.function;
        return names;
    }
    int addNote(int table, int record, const QString& description, const QString& body)
    {
        // The body is stored compressed because leaseDocuments() reads it through UNCOMPRESS. Both
        // texts go in unescaped, so they must hold no single quote. They are filled in by one
        // arg() call, so a percent sign in the description is not taken for the next placeholder.
        sql(QStringLiteral("INSERT INTO notes (TableID, RecordID, Description, Note) VALUES (%1, %2, '%3', "
                           "COMPRESS('%4'))")
                .arg(table)
                .arg(record)
                .arg(description, body));
        // The highest ID is the row just inserted as long as IDs grow and nothing else inserts
        // between the two statements.
        return value(QStringLiteral("SELECT MAX(ID) FROM notes")).toInt();
    }
    // The tenant's lease documents: ID, description and text.
    std::vector<QStringList> leaseDocuments()
    {
        return rows(QStringLiteral("SELECT ID, Description, UNCOMPRESS(Note) FROM notes WHERE TableID = 23 AND "
                                   "RecordID = %1 ORDER BY ID")
                        .arg(tenant));
    }
    std::vector<QStringList> leaseColumns()
    {
        // A NULL date comes back as an empty text: a lease without a start reads as "",
        // "2025-01-31", "before".
        return rows(QStringLiteral("SELECT LeaseStart, LeaseExpire, Notes FROM tenantinfo WHERE ID = %1").arg(tenant));
    }

    // The file opened on the unit, its "Lease Info" tab shown.
    CLeaseTab* openLease()
    {
        // Kept in the member because save() presses the button of this sheet. Opening the file
        // again makes the newer sheet the one that is saved.
        sheet = openTenantFile(property, unit);
        if (!sheet)
            return nullptr;
        // Null when the information page is of another class. Callers assert on the result, so the
        // test stops there instead of using a wrong page.
        auto* page = dynamic_cast<CTenantInfo1*>(sheet->informationPage());
        if (!page)
            return nullptr;
        page->findChild<QTabWidget*>(QStringLiteral("subTabs"))->setCurrentWidget(page->leaseTab());
        return page->leaseTab();
    }
    static void click(CLeaseTab* tab, const char* link)
    {
        // The link is looked up by its object name. An unknown name gives null, which is used
        // unchecked here, so the names passed must match those the tab sets.
        tab->findChild<CWndHyperlink*>(QString::fromLatin1(link))->click();
    }
    static bool linkEnabled(CLeaseTab* tab, const char* link)
    {
        return tab->findChild<CWndHyperlink*>(QString::fromLatin1(link))->isEnabled();
    }
    // "&Save" pressed; whether the file went back to its first page (the save was written).
    bool save()
    {
        sheet->finishButton()->click();
        // Lets events posted by the click run before the current page is read. The answer means
        // something only if the sheet was not on its first page already; a failed save leaves it
        // elsewhere, so a retry can be judged the same way.
        QCoreApplication::processEvents();
        return sheet->tabs()->currentIndex() == 0;
    }

    // Optional so that its lifetime can lie inside that of the base fixture's session: made in
    // SetUp, gone in TearDown.
    std::optional<ht::test::NotesStandIn> notes;
    // Set by openLease() and not deleted here; null until then, so save() needs a successful
    // openLease() first.
    CTenantSheet* sheet = nullptr;
    int property = 0, unit = 0, tenant = 0, templateId = 0;
};

TEST_F(LeaseTabTest, TheExpiryIsADayShortOfAYearFromTheStartUnlessThatDayDoesNotExist)
{
    struct Case {
        QDate start;
        QDate expiry;
    };
    // A date that none of the starts leads to, so an expiry still showing it was not moved. 15
    // March 2024 gives 14 March 2025 and 1 January 2023 gives 31 December 2023, but 29 February
    // 2024 has no counterpart in 2025 and leaves this date standing.
    const QDate before(2030, 6, 1);
    for (const Case& c : {Case{QDate(2024, 3, 15), QDate(2025, 3, 14)}, Case{QDate(2023, 1, 1), QDate(2023, 12, 31)},
                          Case{QDate(2024, 2, 29), before}}) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        // A new tab for each case, because click() toggles: boxes left ticked by the case before
        // would be cleared instead.
        CLeaseTab tab(&session);
        tab.findChild<QCheckBox*>(QStringLiteral("lease"))->click();
        tab.findChild<QCheckBox*>(QStringLiteral("started"))->click();
        auto* expiry = tab.findChild<QDateEdit*>(QStringLiteral("leaseExpire"));
        // Set after "started" is ticked, since ticking it also works out the expiry and would
        // overwrite this date.
        expiry->setDate(before);
        tab.findChild<QDateEdit*>(QStringLiteral("leaseStart"))->setDate(c.start);
        EXPECT_EQ(c.expiry, expiry->date());

        // A start picked while "Started" is clear moves nothing; ticking it then gives the start its date.
        auto* started = tab.findChild<QCheckBox*>(QStringLiteral("started"));
        started->click();
        expiry->setDate(before);
        // The start already shows this date, and setting a date edit to its own value signals no
        // change. Going a day on and back, such as 16 March and then 15 March, makes two real
        // changes that the tab has to ignore.
        tab.findChild<QDateEdit*>(QStringLiteral("leaseStart"))->setDate(c.start.addDays(1));
        tab.findChild<QDateEdit*>(QStringLiteral("leaseStart"))->setDate(c.start);
        EXPECT_EQ(before, expiry->date());
        started->click();
        EXPECT_EQ(c.expiry, expiry->date());
    }
}

TEST_F(LeaseTabTest, DatesNoteAndADocumentFromATemplateAreSavedWithTheTenant)
{
    CLeaseTab* tab = openLease();
    ASSERT_NE(nullptr, tab);
    EXPECT_EQ(QStringLiteral("None"), tab->leaseDescription());
    EXPECT_FALSE(linkEnabled(tab, "editLease"));

    tab->findChild<QCheckBox*>(QStringLiteral("lease"))->click();
    tab->findChild<QCheckBox*>(QStringLiteral("started"))->click();
    tab->findChild<QDateEdit*>(QStringLiteral("leaseStart"))->setDate(QDate(2024, 3, 15));
    // The apostrophe would break an unescaped statement and the accented letter would show a wrong
    // encoding, on the way in or back.
    tab->findChild<QLineEdit*>(QStringLiteral("leaseNote"))->setText(QStringLiteral("Renewal's due, café"));
    // The script is read while the link's click runs, so the choice has to be set before it.
    script()->chosenTemplate = templateId;
    click(tab, "changeLease");
    EXPECT_EQ(QStringLiteral("Standard lease"), tab->leaseDescription());
    EXPECT_TRUE(linkEnabled(tab, "editLease"));
    EXPECT_TRUE(leaseDocuments().empty());  // nothing before the save
    EXPECT_EQ(QStringList(), prompts.texts());  // no document yet: nothing to ask

    ASSERT_TRUE(save());
    EXPECT_EQ(QStringList(), prompts.texts());
    // The expiry was not entered by the test: it follows from the start, 15 March 2024, and is
    // saved with it.
    EXPECT_EQ((std::vector<QStringList>{{"2024-03-15", "2025-03-14", "Renewal's due, café"}}), leaseColumns());
    // The chooser opened on its leases tab with "&Select" and "None"; the letter made from the template.
    ASSERT_EQ((QStringList{"ChooseTemplate", "PrintNote"}), calledFunctions());
    EXPECT_EQ(4, calls()[0].mode);
    EXPECT_EQ(3, calls()[0].recordId);
    // The recorded fields are general ones: for PrintNote, the mode holds the template's ID and
    // the record ID the tenant.
    EXPECT_EQ(templateId, calls()[1].mode);
    EXPECT_EQ(tenant, calls()[1].recordId);
    EXPECT_EQ((QStringList{"-1", "23"}), calls()[1].texts.mid(calls()[1].texts.size() - 2));
    // Built with the same short date format as the letter, so the expectation holds whatever date
    // order the machine uses.
    const QString start = COleDateTime(2024, 3, 15, 0, 0, 0).Format(GetShortDateFormat(QLatin1Char('/')));
    const std::vector<QStringList> documents = leaseDocuments();
    ASSERT_EQ(1u, documents.size());
    EXPECT_EQ(QStringLiteral("Standard lease"), documents[0][1]);
    EXPECT_EQ(QStringLiteral("Lease from ") + start, documents[0][2]);
    ASSERT_EQ(1u, script()->mergedFields.size());
    EXPECT_EQ(start, script()->mergedFields[0].value(QStringLiteral("Lease Start Date")));
    EXPECT_EQ(COleDateTime(2025, 3, 14, 0, 0, 0).Format(GetShortDateFormat(QLatin1Char('/'))),
              script()->mergedFields[0].value(QStringLiteral("Lease Expire")));

    // Opened again: the dates, the note and the document as stored.
    CLeaseTab* reopened = openLease();
    ASSERT_NE(nullptr, reopened);
    EXPECT_TRUE(reopened->findChild<QCheckBox*>(QStringLiteral("lease"))->isChecked());
    EXPECT_EQ(QDate(2025, 3, 14), reopened->findChild<QDateEdit*>(QStringLiteral("leaseExpire"))->date());
    EXPECT_EQ(QStringLiteral("Renewal's due, café"), reopened->findChild<QLineEdit*>(QStringLiteral("leaseNote"))->text());
    // Compares the ID as well as the description, which a copy or the template itself would share.
    EXPECT_EQ(documents[0][0].toInt(), reopened->leaseDocument().ID);
    EXPECT_EQ(QStringLiteral("Standard lease"), reopened->leaseDescription());
}

TEST_F(LeaseTabTest, NoLeaseWritesNoDatesAndTheTenantsOwnNote)
{
    sql(QStringLiteral("UPDATE tenantinfo SET LeaseExpire = NULL, LeaseStart = NULL, Notes = 'kept' WHERE ID = %1")
            .arg(tenant));
    CLeaseTab* tab = openLease();
    ASSERT_NE(nullptr, tab);
    EXPECT_FALSE(tab->findChild<QCheckBox*>(QStringLiteral("lease"))->isChecked());
    EXPECT_FALSE(tab->findChild<QLineEdit*>(QStringLiteral("leaseNote"))->isEnabled());
    EXPECT_FALSE(tab->findChild<QDateEdit*>(QStringLiteral("leaseExpire"))->isEnabled());
    // The leading comma lets the text follow other assignments in an UPDATE. The note is written
    // although its field is disabled, so saving a tenant without a lease does not wipe it.
    EXPECT_EQ(QStringLiteral(", LeaseExpire = NULL, LeaseStart = NULL, TenantInfo.Notes = 'kept'"),
              tab->GetWriteData().toString());
    tab->findChild<QCheckBox*>(QStringLiteral("lease"))->click();
    tab->findChild<QDateEdit*>(QStringLiteral("leaseExpire"))->setDate(QDate(2027, 5, 31));
    // With "Started" still clear the start stays NULL while the expiry is written: the two dates
    // do not depend on each other here.
    EXPECT_EQ(QStringLiteral(", LeaseExpire = '2027-05-31', LeaseStart = NULL, TenantInfo.Notes = 'kept'"),
              tab->GetWriteData().toString());
}

// Each state of the lease document, from a stored one, through a save.
TEST_F(LeaseTabTest, TheLeaseDocumentStatesThroughASave)
{
    struct Case {
        const char* name;
        // Runs between opening the file and saving it. Most cases clear the prompts at the end, so
        // that `told` holds what the save itself says; the first leaves its question in to check
        // the wording.
        std::function<void(CLeaseTab*)> act;
        QStringList functions;              // the notes module's calls
        std::vector<QStringList> documents;  // description and text; the old ID kept when "old"
        // Compared with each stored row, so it has no effect in the cases that end with no
        // document.
        bool oldKept;
        QStringList told;
    };
    const QString gone = QStringLiteral("No lease document could be made from the chosen template. The tenant's "
                                        "current lease document was kept.");
    const Case cases[] = {
        {"a template chosen and saved unopened replaces the document",
         [this](CLeaseTab* tab) {
             script()->chosenTemplate = templateId;
             prompts.answerNext(ht::IDYES);
             click(tab, "changeLease");
         },
         {"ChooseTemplate", "PrintNote"},
         {{"Standard lease", "Lease from "}},
         false,
         {"Are you sure you would like to change the lease? Any modifications made to the current lease will be "
          "lost!"}},
        {"a template gone by the save keeps the document and tells",
         [this](CLeaseTab* tab) {
             script()->chosenTemplate = templateId;
             prompts.answerNext(ht::IDYES);
             click(tab, "changeLease");
             // Removed between the choice and the save: PrintNote is still called but yields
             // nothing, and the old document must not be deleted for it.
             sql(QStringLiteral("DELETE FROM notes WHERE ID = %1").arg(templateId));
             prompts.clear();
         },
         {"ChooseTemplate", "PrintNote"},
         {{"Old lease", "old text"}},
         true,
         {gone}},
        {"answering No keeps everything",
         [this](CLeaseTab* tab) {
             // No ends the change before the chooser opens, which is why no call is expected.
             prompts.answerNext(ht::IDNO);
             click(tab, "changeLease");
             prompts.clear();
         },
         {},
         {{"Old lease", "old text"}},
         true,
         {}},
        {"\"None\" removes the document",
         [this](CLeaseTab* tab) {
             script()->chosenTemplate = -1;
             prompts.answerNext(ht::IDYES);
             click(tab, "changeLease");
             EXPECT_FALSE(linkEnabled(tab, "viewLease"));
             prompts.clear();
         },
         {"ChooseTemplate"},
         {},
         false,
         {}},
        {"\"None\" after a template removes the document and makes none",
         [this](CLeaseTab* tab) {
             script()->chosenTemplate = templateId;
             prompts.answerNext(ht::IDYES);
             click(tab, "changeLease");
             // The later choice replaces the pending template, so the save must not call PrintNote
             // for it.
             script()->chosenTemplate = -1;
             prompts.answerNext(ht::IDYES);
             click(tab, "changeLease");
             EXPECT_EQ(QStringLiteral("None"), tab->leaseDescription());
             prompts.clear();
         },
         {"ChooseTemplate", "ChooseTemplate"},
         {},
         false,
         {}},
        {"\"None\" after the stored document was edited removes it all the same",
         [this](CLeaseTab* tab) {
             script()->body = "new terms";
             click(tab, "viewLease");
             script()->chosenTemplate = -1;
             prompts.answerNext(ht::IDYES);
             click(tab, "changeLease");
             prompts.clear();
         },
         {"NotesData", "ChooseTemplate"},
         {},
         false,
         {}},
        {"a template opened and edited is inserted as typed",
         [this](CLeaseTab* tab) {
             script()->chosenTemplate = templateId;
             prompts.answerNext(ht::IDYES);
             click(tab, "changeLease");
             // An edited template is stored as it stands: PrintNote is missing from the expected
             // calls, as it would put the template's own text in place of the edit.
             script()->body = "edited lease";
             click(tab, "editLease");
             prompts.clear();
         },
         {"ChooseTemplate", "NoteFromTemplate"},
         {{"Standard lease", "edited lease"}},
         false,
         {}},
        {"a template opened when no document came of it still replaces the document",
         [this](CLeaseTab* tab) {
             script()->chosenTemplate = templateId;
             prompts.answerNext(ht::IDYES);
             click(tab, "changeLease");
             // The editor returns without a document, so the template is still pending and the
             // save falls back to PrintNote, the third expected call.
             script()->result = 0;
             click(tab, "editLease");
             prompts.clear();
         },
         {"ChooseTemplate", "NoteFromTemplate", "PrintNote"},
         {{"Standard lease", "Lease from "}},
         false,
         {}},
        {"the stored document edited is updated in place",
         [this](CLeaseTab* tab) {
             script()->body = "new terms";
             click(tab, "viewLease");
         },
         {"NotesData"},
         {{"Old lease", "new terms"}},
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM notes WHERE TableID = 23"));
        const int old = addNote(23, tenant, QStringLiteral("Old lease"), QStringLiteral("old text"));
        // Added anew for each case because one of them deletes it. The actions capture `this`, so
        // they read the ID set here when they run, not the one from when the table was built.
        templateId = addNote(24, 0, QStringLiteral("Standard lease"), QStringLiteral("Lease from "));
        // Cleared before the file is opened, so a call made by merely opening it would fail the
        // case too.
        calls().clear();
        *script() = NotesStandInScript();
        prompts.clear();
        CLeaseTab* tab = openLease();
        ASSERT_NE(nullptr, tab);
        EXPECT_EQ(QStringLiteral("Old lease"), tab->leaseDescription());
        c.act(tab);
        ASSERT_TRUE(save());
        EXPECT_EQ(c.functions, calledFunctions());
        std::vector<QStringList> documents;
        for (const QStringList& row : leaseDocuments()) {
            // If the old document stayed beside a new one, one of the two rows would fail this.
            EXPECT_EQ(c.oldKept, row[0].toInt() == old);
            documents.push_back(row.mid(1));
        }
        EXPECT_EQ(c.documents, documents);
        EXPECT_EQ(c.told, prompts.texts());
        // The links open a document only while one is stored.
        EXPECT_EQ(!documents.empty(), linkEnabled(tab, "viewLease"));
    }
}

TEST_F(LeaseTabTest, WithoutTheNotesModuleTheLoaderTellsAndTheDocumentStays)
{
    const int old = addNote(23, tenant, QStringLiteral("Old lease"), QStringLiteral("old text"));
    CLeaseTab* tab = openLease();
    ASSERT_NE(nullptr, tab);
    script()->chosenTemplate = templateId;
    prompts.answerNext(ht::IDYES);
    click(tab, "changeLease");
    prompts.clear();
    // Taken away after the choice, since the chooser itself comes from this module; only the save
    // then meets the missing one.
    ht::test::setModuleStandIn(QStringLiteral("Notes"), QStringLiteral("ht_no_such_module"));
    calls().clear();
    // The save counts as written even though no document was made: a missing letter does not hold
    // back the tenant's data.
    ASSERT_TRUE(save());
    EXPECT_TRUE(calls().empty());
    const QStringList told = prompts.texts();
    ASSERT_EQ(2, told.size());
    EXPECT_EQ(QStringLiteral("Invalid handle to DLL. Cannot load PrintNote"), told[0]);
    EXPECT_TRUE(told[1].startsWith(QStringLiteral("No lease document could be made"))) << told[1].toStdString();
    EXPECT_EQ((std::vector<QStringList>{{QString::number(old), "Old lease", "old text"}}), leaseDocuments());
    EXPECT_EQ(QStringLiteral("Old lease"), tab->leaseDescription());

    // Without the module the links call nothing either.
    prompts.clear();
    click(tab, "editLease");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(1, prompts.texts().size());
}

TEST_F(LeaseTabTest, AStatementThatFailsInTheSaveLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char* table;
        const char* event;
        int chosen;
    };
    // The new document failing to go in, the old one failing to go out when replaced, and the same
    // when it is just removed. In the second, a new document already inserted has to be undone.
    for (const Case& c : {Case{"notes", "INSERT", -2}, Case{"notes", "DELETE", -2}, Case{"notes", "DELETE", -1}}) {
        SCOPED_TRACE(std::string(c.table) + " " + c.event + " " + std::to_string(c.chosen));
        sql(QStringLiteral("DELETE FROM notes WHERE TableID = 23"));
        sql(QStringLiteral("UPDATE tenantinfo SET LeaseExpire = '2025-01-31', LeaseStart = NULL, Notes = 'before' "
                           "WHERE ID = %1")
                .arg(tenant));
        const int old = addNote(23, tenant, QStringLiteral("Old lease"), QStringLiteral("old text"));
        const std::vector<QStringList> documents = leaseDocuments();
        calls().clear();
        *script() = NotesStandInScript();
        CLeaseTab* tab = openLease();
        ASSERT_NE(nullptr, tab);
        tab->findChild<QLineEdit*>(QStringLiteral("leaseNote"))->setText(QStringLiteral("after"));
        script()->chosenTemplate = c.chosen == -2 ? templateId : -1;
        prompts.answerNext(ht::IDYES);
        click(tab, "changeLease");
        // Set up this late because the preparation above deletes and inserts rows in the same
        // table and would fail itself.
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        // The tab itself says so, not only the save around it.
        EXPECT_FALSE(tab->AfterSave());
        EXPECT_EQ(documents, leaseDocuments());
        // Drops whatever the direct call told, so the one message expected below comes from the
        // save.
        prompts.clear();

        EXPECT_FALSE(save());
        EXPECT_EQ(QStringList{"The tenant information could not be saved."}, prompts.texts());
        EXPECT_EQ(documents, leaseDocuments());
        // The note is "before" and not "after": the tenant's own row is rolled back together with
        // the document.
        EXPECT_EQ((std::vector<QStringList>{{"", "2025-01-31", "before"}}), leaseColumns());
        // The page keeps what the user chose: the retry writes it.
        clearFailures();
        prompts.clear();
        ASSERT_TRUE(save());
        EXPECT_EQ(QStringList(), prompts.texts());
        EXPECT_EQ(QStringLiteral("after"), leaseColumns()[0][2]);
        const std::vector<QStringList> after = leaseDocuments();
        if (c.chosen == -1) {
            EXPECT_TRUE(after.empty());
        } else {
            ASSERT_EQ(1u, after.size());
            // A new ID shows that the document was replaced by another row, not rewritten in place
            // as an edit is.
            EXPECT_NE(QString::number(old), after[0][0]);
            EXPECT_EQ(QStringLiteral("Standard lease"), after[0][1]);
        }
    }
}

TEST_F(LeaseTabTest, ScreenshotOfTheResidentialLeaseInfoPage)
{
    sql(QStringLiteral("UPDATE tenantinfo SET LeaseExpire = '2025-03-14', LeaseStart = '2024-03-15', Notes = "
                       "'Renewal due in March' WHERE ID = %1")
            .arg(tenant));
    addNote(23, tenant, QStringLiteral("Standard residential lease"), QStringLiteral("text"));
    CLeaseTab* tab = openLease();
    ASSERT_NE(nullptr, tab);
    // Checked before the picture is taken, so a screenshot of an unfilled page does not pass
    // unnoticed.
    EXPECT_EQ(QStringLiteral("Standard residential lease"), tab->leaseDescription());
    EXPECT_TRUE(linkEnabled(tab, "viewLease"));
    ht::test::saveScreenshot(sheet, QStringLiteral("lease_info_residential"));
}

}  // namespace
