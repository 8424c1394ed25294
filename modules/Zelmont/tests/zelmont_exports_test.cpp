// The module as the program and the other modules load it by name: its
// exports found and working, the dialogs answered as a user answers them.

#include "core/menu/export_menu.h"
#include "core/menu/module_icon.h"
#include "core/people/bank_info.h"
#include "core/people/zelmont_exports.h"
#include "modules/Zelmont/bank_password.h"
#include "modules/Zelmont/zelmont_ribbon.h"
#include "platform/ribbon_bar.h"
#include "shell/module_protocol.h"
#include "tests/support/loaded_module.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <dlfcn.h>

#include <algorithm>

namespace {

// Loads the module as a library and calls its exports by name against an SQL test session,
// checking the ribbon rows, the rights, the password gate and the record editor. Commands that
// open dialogs block until these close, so each test starts a timer first, and its handler answers
// or closes the dialog from inside the modal loop. The password tests share two pieces of state:
// the digest in the options table under bank_hash, and the password entered, held in the session's
// options under bank_password. Both are reset before a command runs, so that the password is asked
// afresh.
class ZelmontExportsTest : public ht::test::SqlSessionTest {
protected:
    // At the next modal dialog: types `texts` into its edits in order and presses the button `button`.
    void answerNextDialog(const QStringList& texts, const QString& button, QString* title)
    {
        // The texts and the button are captured by value because this method returns before the
        // timer fires. `title` is only a pointer, so the caller's string must outlive the dialog;
        // it stays unchanged if no dialog opens.
        QTimer::singleShot(0, [texts, button, title] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            *title = dialog->windowTitle();
            // The edits are matched by their order among the dialog's children, so `texts` must
            // follow that order. Surplus texts or edits are ignored.
            const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
            for (int i = 0; i < texts.size() && i < edits.size(); ++i)
                edits[i]->setText(texts[i]);
            for (QPushButton* pushed : dialog->findChildren<QPushButton*>())
                if (pushed->text() == button) {
                    pushed->click();
                    return;
                }
            // Without a matching button the dialog is closed, since the blocked call would
            // otherwise never return.
            dialog->close();
        });
    }

    ht::test::LoadedModule module{QStringLiteral("Zelmont")};
};

TEST_F(ZelmontExportsTest, TheModuleOffersItsExportsAndPlacesItsBuiltRibbonRows)
{
    ASSERT_TRUE(module);
    EXPECT_NE(nullptr, module.get(ht::zelmont::kZelmont));
    EXPECT_NE(nullptr, module.get(ht::zelmont::kCheckBankPassword));
    EXPECT_NE(nullptr, module.get(ht::zelmont::kBankingDefaultsDlg));
    const auto menuItems = module.get(ht::shell::kGetMenuItems);
    ASSERT_NE(nullptr, menuItems);
    grantEverything(session);
    ht::RibbonBar ribbon;
    CommandMap commands;
    int built = 0;
    for (const ht::zelmont::RibbonRow& row : ht::zelmont::ribbonRows())
        built += row.built ? 1 : 0;
    // The return value is the next free command id: with two built rows and a start of 40 it is
    // 42.
    EXPECT_EQ(40 + built, menuItems(&session, &ribbon, &commands, 40));
    ASSERT_EQ(size_t(built), commands.size());
    // Ids run on without gaps: a row that is not built is skipped and uses none, so `id` moves on
    // only at the end of a checked row.
    int id = 40;
    for (const ht::zelmont::RibbonRow& row : ht::zelmont::ribbonRows()) {
        if (!row.built)
            continue;
        SCOPED_TRACE(row.label);
        ASSERT_EQ(1u, commands.count(id));
        const EXPORTMENU& entry = commands.at(id);
        EXPECT_EQ(QString::fromLatin1(row.function), entry.function);
        // The entry carries the function as text, so that name must also be a symbol the library
        // really exports.
        EXPECT_NE(nullptr, dlsym(module.handle(), row.function));
        EXPECT_EQ(QString::fromLatin1(row.label), entry.label);
        EXPECT_EQ(QStringLiteral("Zelmont"), entry.module);
        EXPECT_EQ(QStringLiteral("Zelmont"), ht::moduleNameOf(entry.module_handle));
        EXPECT_EQ(0, entry.call_type);
        EXPECT_EQ(QStringLiteral("Accounting"), entry.category);
        EXPECT_EQ(QStringLiteral("Bank Accounts"), entry.panel);
        EXPECT_EQ(row.order, entry.order);
        EXPECT_EQ(row.icon, entry.icon_id);
        EXPECT_FALSE(entry.large_button);
        EXPECT_FALSE(ht::LoadModuleIcon(entry.module_handle, entry.icon_id).isNull());
        EXPECT_NE(nullptr, ribbon.findByCommand(id));
        ++id;
    }
    const auto defaults = std::find_if(commands.begin(), commands.end(), [](const auto& command) {
        return command.second.label == QLatin1String("Direct Banking Defaults");
    });
    ASSERT_NE(commands.end(), defaults);
    EXPECT_EQ(30, defaults->second.order);
    EXPECT_EQ(5005, defaults->second.icon_id);
    // Both rows, the submission first as the host numbers them.
    EXPECT_NE(nullptr, module.get(ht::zelmont::kBankingSubmitDlg));
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(41, defaults->first);
    const EXPORTMENU& submit = commands.at(40);
    EXPECT_EQ((QStringList{QStringLiteral("Zelmont"), QStringLiteral("BankingSubmitDlg"), QStringLiteral("Submit Banking"),
                           QStringLiteral("Accounting"), QStringLiteral("Bank Accounts")}),
              (QStringList{submit.module, submit.function, submit.label, submit.category, submit.panel}));
    EXPECT_EQ(60, submit.order);
    EXPECT_EQ(5004, submit.icon_id);
    EXPECT_EQ(0, submit.call_type);
    EXPECT_FALSE(submit.large_button);
    const auto views = module.get(ht::shell::kGetMenuViews);
    ASSERT_NE(nullptr, views);
    EXPECT_TRUE(views().empty());
}

// Each command stays with the users holding its accounting right: off the
// ribbon without it, and nothing shown when called all the same.
TEST_F(ZelmontExportsTest, EachCommandNeedsItsRight)
{
    ASSERT_TRUE(module);
    // With a password set, each asks it first: the first thing it shows.
    sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
            .arg(ht::zelmont::BankPasswordDigest(QStringLiteral("open sesame"))));
    const struct {
        const char* label;
        ht::Right right;
        ht::ModuleExport<ht::shell::CallForm0Fn> command;
    } cases[] = {
        {"Submit Banking", ht::Right::AccountingPayments, ht::zelmont::kBankingSubmitDlg},
        {"Direct Banking Defaults", ht::Right::AccountingSettings, ht::zelmont::kBankingDefaultsDlg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A password accepted earlier stays in the session and would keep the dialog from
        // appearing, so it is dropped for each case.
        session.options.remove(QStringLiteral("bank_password"));
        grantEverything(session);
        // Only the right under test is taken away, so the other command must still be placed: one
        // row from 40 on gives 41.
        session.rights.at(size_t(c.right)) = 0;
        ht::RibbonBar ribbon;
        CommandMap commands;
        EXPECT_EQ(41, module.get(ht::shell::kGetMenuItems)(&session, &ribbon, &commands, 40));
        ASSERT_EQ(1u, commands.size());
        EXPECT_NE(QString::fromLatin1(c.label), commands.begin()->second.label);
        // Called all the same: no dialog at all, where with the right the password is asked.
        QStringList shown;
        QTimer closing;
        QObject::connect(&closing, &QTimer::timeout, [&] {
            // The timer goes on firing every 10 ms inside the modal loop. Skipping a dialog that
            // is not visible keeps one that is already closing from being listed twice.
            if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible()) {
                shown << dialog->windowTitle();
                dialog->close();
            }
        });
        closing.start(10);
        module.get(c.command)(&session, nullptr, 0, 0);
        EXPECT_EQ(QStringList(), shown);
        // The same call with the right restored shows that the empty list above came from the
        // missing right. Closing the password dialog unanswered ends the command, so just one
        // title is listed.
        session.rights.at(size_t(c.right)) = 1;
        module.get(c.command)(&session, nullptr, 0, 0);
        closing.stop();
        EXPECT_EQ(QStringList{QStringLiteral("Bank Password")}, shown);
    }
}

TEST_F(ZelmontExportsTest, TheDefaultsOpenWithoutAPasswordSetAndOnlyAfterTheRightOneOnceSet)
{
    ASSERT_TRUE(module);
    grantEverything(session);
    sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
    session.options.remove(QStringLiteral("bank_password"));
    const auto defaults = module.get(ht::zelmont::kBankingDefaultsDlg);
    ASSERT_NE(nullptr, defaults);
    // The case without a password has to come first: the row inserted for a later case stays in
    // the table, and nothing deletes it for a case with passwordSet false.
    const struct {
        const char* what;
        bool passwordSet;
        QString answer;
        QStringList shown;  // the dialogs' titles in turn
    } cases[] = {
        {"no password set", false, QString(), {QStringLiteral("Banking Defaults")}},
        {"a wrong password", true, QStringLiteral("open barley"), {QStringLiteral("Bank Password")}},
        {"the right password",
         true,
         QStringLiteral("open sesame"),
         {QStringLiteral("Bank Password"), QStringLiteral("Banking Defaults")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.passwordSet) {
            sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
            sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
                    .arg(ht::zelmont::BankPasswordDigest(QStringLiteral("open sesame"))));
        }
        session.options.remove(QStringLiteral("bank_password"));
        // Each modal dialog as it comes: the password answered, the defaults cancelled.
        QStringList shown;
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            shown << dialog->windowTitle();
            // Text goes only into the password dialog; the edits of the defaults are left alone.
            if (QLineEdit* edit = dialog->findChild<QLineEdit*>();
                edit && shown.last() == QLatin1String("Bank Password"))
                edit->setText(c.answer);
            // OK is pressed on the password and Cancel on any other dialog. With the right
            // password the timer therefore fires for two dialogs in turn during the single call
            // below.
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text()
                    == (shown.last() == QLatin1String("Bank Password") ? QStringLiteral("OK")
                                                                       : QStringLiteral("Cancel"))) {
                    button->click();
                    return;
                }
            dialog->close();
        });
        answering.start(10);
        // Returns only after the last dialog has closed, so `shown` is complete when the timer
        // stops.
        defaults(&session, nullptr, 0, 0);
        answering.stop();
        EXPECT_EQ(c.shown, shown);
    }
}

TEST_F(ZelmontExportsTest, ThePasswordCheckAsksThroughItsDialog)
{
    ASSERT_TRUE(module);
    sql(QStringLiteral("DELETE FROM options WHERE name = 'bank_hash'"));
    sql(QStringLiteral("INSERT INTO options (name, value) VALUES ('bank_hash', '%1')")
            .arg(ht::zelmont::BankPasswordDigest(QStringLiteral("open sesame"))));
    session.options.remove(QStringLiteral("bank_password"));
    QString title;
    answerNextDialog({QStringLiteral("open sesame")}, QStringLiteral("OK"), &title);
    module.get(ht::zelmont::kCheckBankPassword)(&session, nullptr);
    EXPECT_EQ(QStringLiteral("Bank Password"), title);
    // The accepted password is kept in the session as typed, which is why the tests remove this
    // option before they expect the question.
    EXPECT_EQ(QStringLiteral("open sesame"), session.options.value(QStringLiteral("bank_password")));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ZelmontExportsTest, TheEditorGivesTheRecordBackOnOkOnly)
{
    ASSERT_TRUE(module);
    BANKINFO bank;
    bank.id = -1;
    QString title;
    // Cancel comes first, while the record is still untouched: the id must stay -1 and the account
    // empty although all four edits were filled.
    answerNextDialog({QStringLiteral("Ann Lee"), QStringLiteral("004"), QStringLiteral("12345"), QStringLiteral("0012345")},
                     QStringLiteral("Cancel"), &title);
    module.get(ht::zelmont::kZelmont)(&session, nullptr, &bank);
    EXPECT_EQ(QStringLiteral("Banking Information"), title);
    EXPECT_EQ(-1, bank.id);
    EXPECT_TRUE(bank.account.isEmpty());

    // The same record and texts again, now with OK, so the button alone accounts for the different
    // result.
    answerNextDialog({QStringLiteral("Ann Lee"), QStringLiteral("004"), QStringLiteral("12345"), QStringLiteral("0012345")},
                     QStringLiteral("OK"), &title);
    module.get(ht::zelmont::kZelmont)(&session, nullptr, &bank);
    EXPECT_EQ(0, bank.id);
    EXPECT_EQ((QStringList{QStringLiteral("Ann Lee"), QStringLiteral("004"), QStringLiteral("12345"),
                           QStringLiteral("0012345")}),
              (QStringList{bank.name, bank.institution, bank.branch, bank.account}));
    // Covers both runs: lengths of 3, 5 and 7 meet the expected 3, 5 and at least 4, so no
    // question is due.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

}  // namespace
