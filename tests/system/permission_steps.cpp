/*
 * Adds one user through the Users view, checks the rows this leaves in three tables, then picks
 * the same user in the list pane and deletes him. The user name ties the steps together: it is
 * worked out anew on each call from the process id, so both steps and the counting queries get the
 * same text without sharing a variable. The second step needs the user the first one saved.
 */
#include "tests/system/permission_steps.h"

#include "core/records/sql_statement.h"
#include "modules/Permissions/user_perm_dlg.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace systest {

// Named, not anonymous: the driver's files share unity batches.
namespace permission_steps {

// A name of this run: the account lives on the test server, not in the run's database.
QString clerkName() { return QStringLiteral("clerk_st%1").arg(QCoreApplication::applicationPid()); }

// The count comes back as text and is compared as text. It works for a table with a UserName
// column; the table name goes in as an identifier, since a bound string would be quoted as a
// value.
QString countOf(const char* table)
{
    return value(ht::sql("SELECT COUNT(*) FROM ? WHERE UserName = ?", ht::sqlIdentifier(QString::fromLatin1(table)),
                         clerkName()));
}

}  // namespace permission_steps

using namespace permission_steps;

std::vector<Step> permissionSteps(QWidget* mainWindow)
{
    return {
        viewOpens(mainWindow, QStringLiteral("Users"), "CUserPermDlg"),
        {QStringLiteral("a clerk is added with a password and rights"),
         [mainWindow] {
             auto* view = visible<CUserPermDlg>("CUserPermDlg", mainWindow);
             if (!view || !pickInPane(listPane(mainWindow), QStringLiteral("<Add New...>")))
                 return true;
             view->userNameEdit->setText(clerkName());
             view->firstNameEdit->setText(QStringLiteral("Casey"));
             view->lastNameEdit->setText(QStringLiteral("Clerk"));
             // The apostrophe and the backslash are characters that SQL text treats specially, so
             // saving this password also tries the quoting. Both fields need the same text.
             view->passwordEdit->setText(QStringLiteral("Clerk's-pass\\1"));
             view->repeatEdit->setText(QStringLiteral("Clerk's-pass\\1"));
             // Three boxes are clicked in all, and three rows are expected in permissions below.
             // Clicking another box means changing that count.
             view->rightBox(3)->click();
             view->rightBox(13)->click();
             view->allReportsCheck->click();
             screenshot(mainWindow, QStringLiteral("permissions_in_program"));
             view->saveButton->click();
             if (countOf("users") != QLatin1String("1") || countOf("permissions") != QLatin1String("3")
                 || countOf("listperms") != QLatin1String("2"))
                 fail(QStringLiteral("the clerk is saved with %1 user rows, %2 rights and %3 record rights")
                          .arg(countOf("users"), countOf("permissions"), countOf("listperms")));
             return true;
         }},
        {QStringLiteral("the clerk shows when picked in the list pane, and is deleted"),
         [mainWindow] {
             auto* view = visible<CUserPermDlg>("CUserPermDlg", mainWindow);
             if (!view || !pickInPane(listPane(mainWindow), clerkName()))
                 return true;
             // Box 13 was ticked before saving, so finding it ticked here shows that the rights
             // were read back along with the name.
             if (view->lastNameEdit->text() != QLatin1String("Clerk") || !view->rightBox(13)->isChecked())
                 fail(QStringLiteral("the clerk shows as \"%1\"").arg(view->lastNameEdit->text()));
             // The answer has to be set up before the click, because the question comes up while
             // the click is still being handled.
             expectPrompt(QStringLiteral("Are you sure you would like to delete the selected users?"), ht::IDYES);
             view->deleteButton->click();
             if (countOf("users") != QLatin1String("0") || countOf("permissions") != QLatin1String("0"))
                 fail(QStringLiteral("the clerk's rows are still there"));
             return expectedPromptsCame(QStringLiteral("deleting the clerk"));
         }},
    };
}

}  // namespace systest
