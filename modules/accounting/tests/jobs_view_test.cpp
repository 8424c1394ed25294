// The jobs view on the test server, as a user works it. Company 3 has the
// jobs Renovation (81, with 150.25 of ledger lines), Renovation::Kitchen
// (82) and Roof (83, inactive); job 84 belongs to no company, job 85 to
// company 4.

#include "controls/date_edit.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/accounting/jobs/jobs_view.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// open() brings the view up as the frame would, through its update hints; tests then pick jobs
// with OnListPane() and press the view's own buttons. What was written is checked with stored() in
// the table itself, because the form is reset after a save and no longer shows it.
class JobsViewTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        for (const char* table : {"jobs", "expenseentry", "buildings", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (50, '5100', 'Repairs', 19, 1, 3), (51, '1000', 'Bank', 3, 1, 3)"));
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid) VALUES (1, '12 Elm St', 3)"));
        // A sub-job is known by its name: Renovation::Kitchen is under Renovation, and no column
        // holds the parent.
        sql(QStringLiteral("INSERT INTO jobs (ID, Name, IsActive, Description, CompanyID, Supervisor, BuildingID, "
                           "Expenses, Revenues, StartDate) VALUES (81, 'Renovation', 1, 'Whole floor', 3, 'Ann', 1, "
                           "5000, 7000, '2024-03-01'), (82, 'Renovation::Kitchen', 1, '', 3, '', 0, 0, 0, "
                           "'2024-03-01'), (83, 'Roof', 0, '', 3, '', 0, 0, 0, '2024-03-01'), (84, 'Shared', 1, '', "
                           "0, '', 0, 0, 0, '2024-03-01'), (85, 'Cedar Job', 1, '', 4, '', 0, 0, 0, '2024-03-01')"));
        // The second line balances the first but has job 0, so job 81 keeps a balance of 150.25
        // instead of coming to zero.
        sql(QStringLiteral("INSERT INTO expenseentry (Description, ChartID, Amount, RecordID, RecordType, JobID, "
                           "`date`, companyid) VALUES ('j', 50, 150.25, 1, 4, 81, '2024-03-02', 3), ('j', 51, "
                           "-150.25, 1, 4, 0, '2024-03-02', 3)"));
    }

    // A company of -1 stands for none chosen, and a job of 0 opens the view with no job on show.
    CJobsDlg& open(int company = 3, int job = 0)
    {
        view = std::make_unique<CJobsDlg>();
        EXPORTMENU entry;
        entry.parent_icon_id = company;
        entry.building_id = job;
        // The hint carries the company in parent_icon_id and the job in building_id. It comes
        // before the session hint, so the view knows what to show by the time it can read the
        // database.
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        // Lets events posted while opening run before the test looks at the controls.
        QApplication::processEvents();
        return *view;
    }

    QStringList listPane()
    {
        // The tree lives for this call alone, so the texts are copied out of it.
        QTreeWidget list;
        view->FillList(&list);
        QStringList rows;
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            rows << list.topLevelItem(row)->text(0);
        return rows;
    }

    // Both arguments go into the query as SQL text: the column may be an expression such as
    // COUNT(*), and a condition of 1 takes in all jobs.
    QString stored(const QString& column, const QString& where)
    {
        return value(QStringLiteral("SELECT %1 FROM jobs WHERE %2").arg(column, where));
    }

    // Declared before the view and so destroyed after it: a prompt raised while the view closes
    // still finds its script.
    ht::test::ScriptedPrompts prompts;
    std::unique_ptr<CJobsDlg> view;
};

TEST_F(JobsViewTest, OpensOnAJobWithItsFieldsAndBalance)
{
    CJobsDlg& v = open(3, 81);
    EXPECT_EQ(QStringLiteral("Renovation"), v.nameEdit->text());
    EXPECT_EQ(QStringLiteral("Ann"), v.supervisorEdit->text());
    EXPECT_EQ(QStringLiteral("Whole floor"), v.descriptionEdit->text());
    EXPECT_EQ(QStringLiteral("5000.00"), v.expensesEdit->text());
    EXPECT_EQ(QStringLiteral("7000.00"), v.revenueEdit->text());
    EXPECT_EQ(QDate(2024, 3, 1), v.startEdit->date());
    EXPECT_EQ(1, v.propertyBox->GetData());
    EXPECT_TRUE(v.unitBox->isEnabled());
    EXPECT_TRUE(v.activeCheck->isChecked());
    EXPECT_FALSE(v.childCheck->isChecked());
    // The parent box is off as long as "Child of:" is not ticked.
    EXPECT_FALSE(v.parentBox->isEnabled());
    EXPECT_TRUE(v.deleteButton->isEnabled());
    EXPECT_EQ(QStringLiteral("$150.25"), v.balanceLabel->text());
    // The company's jobs and the shared one, in name order, inactive ones too.
    EXPECT_EQ((QStringList{"<Add New...>", "Renovation", "Renovation::Kitchen", "Roof", "Shared"}), listPane());
    // The view keeps a copy of each job it listed.
    QStringList kept;
    // Jobs without a supervisor leave a trailing blank in the text, which the expected strings
    // keep. Job 85 is missing because it belongs to company 4.
    for (const auto& [id, job] : v.listedJobs())
        kept << QStringLiteral("%1 %2 %3").arg(id).arg(job.name, job.supervisor);
    EXPECT_EQ((QStringList{"81 Renovation Ann", "82 Renovation::Kitchen ", "83 Roof ", "84 Shared "}), kept);
    ht::test::saveScreenshot(&v, QStringLiteral("jobs"));
}

TEST_F(JobsViewTest, WithoutACompanyItSaysSoAndLoadsNothing)
{
    CJobsDlg& v = open(-1);
    EXPECT_EQ(QStringList{"You must select an accounting company first."}, prompts.texts());
    EXPECT_EQ(0, v.jobBox->count());
    EXPECT_FALSE(v.nameEdit->isEnabled());
}

TEST_F(JobsViewTest, SavesANewJobAndASubJobUnderItsParent)
{
    // Opened without a job, so the fields are off until one is picked or a new one is begun.
    CJobsDlg& v = open();
    EXPECT_FALSE(v.nameEdit->isEnabled());
    // With no job chosen Save writes nothing and says nothing.
    const QString before = stored(QStringLiteral("COUNT(*)"), QStringLiteral("1"));
    prompts.clear();
    v.jobBox->setCurrentIndex(-1);
    v.saveButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(before, stored(QStringLiteral("COUNT(*)"), QStringLiteral("1")));
    // The frame fills its list pane as the view opens.
    listPane();
    // An id of -1 picks the "<Add New...>" entry. The fields come on, but there is no stored job
    // to delete yet.
    v.OnListPane(1, -1);
    ASSERT_TRUE(v.nameEdit->isEnabled());
    EXPECT_FALSE(v.deleteButton->isEnabled());
    v.nameEdit->setText(QStringLiteral("Paint"));
    v.expensesEdit->setText(QStringLiteral("120.50"));
    v.activeCheck->setChecked(true);
    v.saveButton->click();
    EXPECT_EQ(QStringLiteral("3|120.50|1"),
              stored(QStringLiteral("CONCAT(CompanyID, '|', Expenses, '|', IsActive)"),
                     QStringLiteral("Name = 'Paint'")));
    EXPECT_TRUE(listPane().contains(QStringLiteral("Paint")));
    // The new job can be picked at once.
    v.OnListPane(1, stored(QStringLiteral("ID"), QStringLiteral("Name = 'Paint'")).toInt());
    EXPECT_EQ(QStringLiteral("Paint"), v.nameEdit->text());
    EXPECT_EQ(QStringLiteral("120.50"), v.expensesEdit->text());
    v.OnListPane(1, -1);
    // Ready for the next job.
    EXPECT_EQ(QStringLiteral("<Add New...>"), v.jobBox->currentText());
    EXPECT_TRUE(v.nameEdit->text().isEmpty());

    // The user types the last part of the name alone; with parent 81 the save puts "Renovation::"
    // before it.
    v.nameEdit->setText(QStringLiteral("Tiles"));
    v.childCheck->click();
    EXPECT_TRUE(v.parentBox->isEnabled());
    v.parentBox->SetCurSelData(81, 0);
    v.saveButton->click();
    EXPECT_EQ(QStringLiteral("1"), stored(QStringLiteral("COUNT(*)"), QStringLiteral("Name = 'Renovation::Tiles'")));
    EXPECT_TRUE(listPane().contains(QStringLiteral("Renovation::Tiles")));
    EXPECT_EQ(QStringList(), prompts.texts());
}

// A job without a property stores no unit. A write the server refuses
// at its commit is told, not shown as an emptied form as if it were saved.
TEST_F(JobsViewTest, WhatASaveWritesOrRefuses)
{
    CJobsDlg& v = open(3, 81);
    // % Complete takes digits only, as many as typed (the completion is not stored).
    v.completeEdit->clear();
    // Typed key by key, because setText() would bypass an input check: of 12a34 the letter is
    // dropped and 1234 remains.
    QTest::keyClicks(v.completeEdit, QStringLiteral("12a34"));
    EXPECT_EQ(QStringLiteral("1234"), v.completeEdit->text());
    v.propertyBox->setCurrentIndex(v.propertyBox->FindStringExact(QStringLiteral("[None]")));
    // The box was changed from code, so the handler for a user's choice is called by hand.
    v.OnPropertyChanged();
    EXPECT_FALSE(v.unitBox->isEnabled());
    v.saveButton->click();
    EXPECT_EQ(QStringLiteral("-1|-1"),
              stored(QStringLiteral("CONCAT(BuildingID, '|', AptID)"), QStringLiteral("ID = 81")));
    // The list is loaded again after the write, with no job selected and the fields off.
    EXPECT_EQ(-1, v.jobBox->currentIndex());
    EXPECT_FALSE(v.nameEdit->isEnabled());

    listPane();
    v.OnListPane(1, -1);
    const QString before = stored(QStringLiteral("COUNT(*)"), QStringLiteral("1"));
    v.nameEdit->setText(QStringLiteral("Paint"));
    prompts.clear();
    {
        ht::test::ConflictInjection conflicts(session);
        // All commits fail, so the save could not succeed by trying again. The block ends before
        // the table is read, which puts commits back to normal.
        conflicts.failCommits(ht::test::ConflictInjection::kEvery);
        v.saveButton->click();
    }
    EXPECT_EQ(QStringList{"The job could not be saved."}, prompts.texts());
    EXPECT_EQ(before, stored(QStringLiteral("COUNT(*)"), QStringLiteral("1")));
}

TEST_F(JobsViewTest, AJobCannotBeTheChildOfItselfOrOfItsSubJob)
{
    CJobsDlg& v = open(3, 81);
    // 81 is the job itself and 82 its sub-job; under either, the job would come to stand beneath
    // its own name.
    for (const int parent : {81, 82}) {
        SCOPED_TRACE(parent);
        prompts.clear();
        // Picking the job again loads its stored fields, so the second round does not start from
        // the first round's edits.
        v.OnListPane(1, 81);
        v.childCheck->setChecked(true);
        // setChecked() does not send the clicked signal, so the parent box is switched on by hand.
        v.parentBox->setEnabled(true);
        v.parentBox->SetCurSelData(parent, 0);
        v.nameEdit->setText(QStringLiteral("Changed"));
        v.saveButton->click();
        EXPECT_EQ(QStringList{"This item cannot be a child of itself."}, prompts.texts());
        // The new name was typed before the save, so the old one in the table shows that nothing
        // was written.
        EXPECT_EQ(QStringLiteral("Renovation"), stored(QStringLiteral("Name"), QStringLiteral("ID = 81")));
    }
}

// A parent picked for one job and left unsaved is not the next job's:
// ticking "Child of:" there without picking one saves the job on its own.
TEST_F(JobsViewTest, AParentPickedForAnotherJobIsNotKept)
{
    CJobsDlg& v = open(3, 83);
    v.childCheck->click();
    // Roof gets a parent here but is never saved, so the choice exists in the form alone.
    v.parentBox->SetCurSelData(81, 0);
    listPane();
    v.OnListPane(1, -1);
    EXPECT_EQ(-1, v.parentBox->currentIndex());
    v.nameEdit->setText(QStringLiteral("Fence"));
    v.childCheck->click();
    ASSERT_TRUE(v.parentBox->isEnabled());
    v.saveButton->click();
    EXPECT_EQ(QStringLiteral("1"), stored(QStringLiteral("COUNT(*)"), QStringLiteral("Name = 'Fence'")));
    // The first query matches the bare name; this one makes sure no job was also stored under a
    // parent.
    EXPECT_EQ(QStringLiteral("0"), stored(QStringLiteral("COUNT(*)"), QStringLiteral("Name LIKE '%::Fence'")));
}

TEST_F(JobsViewTest, DeleteAsksAndKeepsAJobWithLedgerLines)
{
    CJobsDlg& v = open(3, 81);
    // The answer has to be queued before the click, since the question is asked and answered while
    // the click is handled.
    prompts.answerNext(ht::IDYES);
    v.deleteButton->click();
    // The question comes first, then the error: job 81 has a ledger line of 150.25, so the
    // confirmed delete is turned down.
    ASSERT_EQ(2, prompts.texts().size()) << prompts.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QStringLiteral("Are you sure you want to delete the selected Job? You cannot undo this action!"),
              prompts.texts().at(0));
    EXPECT_EQ(QStringLiteral("There was an error deleting the selected item. You may have items associated with it."),
              prompts.texts().at(1));
    EXPECT_EQ(QStringLiteral("1"), stored(QStringLiteral("COUNT(*)"), QStringLiteral("ID = 81")));

    prompts.clear();
    v.OnListPane(1, 83);
    prompts.answerNext(ht::IDNO);
    v.deleteButton->click();
    EXPECT_EQ(QStringLiteral("1"), stored(QStringLiteral("COUNT(*)"), QStringLiteral("ID = 83")));
    // After No the job is still selected, so the button can be pressed again without picking it
    // anew.
    prompts.answerNext(ht::IDYES);
    v.deleteButton->click();
    EXPECT_EQ(QStringLiteral("0"), stored(QStringLiteral("COUNT(*)"), QStringLiteral("ID = 83")));
    EXPECT_FALSE(listPane().contains(QStringLiteral("Roof")));
}

TEST_F(JobsViewTest, FollowsTheFramesCompany)
{
    CJobsDlg& v = open(3, 81);
    // The company travels in parent_icon_id, as it does when the view opens.
    EXPORTMENU change;
    change.parent_icon_id = 4;
    v.OnUpdate(ht::ViewInterface::CompanyHint, nullptr, &change);
    QStringList rows;
    for (int row = 0; row < v.jobBox->count(); ++row)
        rows << v.jobBox->itemText(row);
    EXPECT_TRUE(rows.contains(QStringLiteral("Cedar Job")));
    // Roof belongs to company 3, so its absence shows that the list was replaced and not merely
    // added to.
    EXPECT_FALSE(rows.contains(QStringLiteral("Roof")));
}

}  // namespace
