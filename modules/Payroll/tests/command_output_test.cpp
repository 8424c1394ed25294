// A command's standard output as the main program asks the module for it.

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/people/payroll_exports.h"
#include "modules/Payroll/command_output.h"
#include "platform/settings_store.h"
#include "platform/view_interface.h"
#include "tests/support/loaded_module.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

struct OutputCase {
    const char* command;
    const char* output;
};

class CommandOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CommandOutputTest, ReturnsTheStandardOutput)
{
    EXPECT_EQ(QString::fromUtf8(GetParam().output), payroll::commandOutput(QString::fromUtf8(GetParam().command)));
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandOutputTest,
                         ::testing::Values(
                             // Three lines come back with their line ends.
                             OutputCase{"printf \"one\\ntwo\\nthree\\n\"", "one\ntwo\nthree\n"},
                             // The shell reads the line: quotes, several commands, pipes and redirections.
                             OutputCase{"printf \"%s|\" \"a b\" c", "a b|c|"}, OutputCase{"echo 'a b'", "a b\n"},
                             OutputCase{"echo a; echo b", "a\nb\n"}, OutputCase{"printf 'b\\na\\n' | sort", "a\nb\n"},
                             OutputCase{"echo hidden > /dev/null; echo shown", "shown\n"},
                             // Its errors are not part of the output.
                             OutputCase{"echo out; echo err >&2", "out\n"},
                             // A program that cannot start writes nothing; neither does no command.
                             OutputCase{"/nonexistent/folder/no_such_program", ""}, OutputCase{"", ""},
                             OutputCase{"   ", ""}));

// A command that does not end is stopped at the calculator's time limit, with what the shell started, and
// nothing is shown: the command's caller has no window.
TEST(CommandOutputLimitTest, ACommandPastTheTimeLimitIsStoppedWithoutAWord)
{
    const ht::test::TempSettings settings;
    const ht::test::ScriptedPrompts prompts;
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("PayrollCalculatorTimeout"), 1);
    EXPECT_EQ(QStringLiteral("ERROR"), payroll::commandOutput(QStringLiteral("sleep 60; echo late")));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
}

TEST(PayrollModuleTest, AnswersByNameAsTheMainProgramCallsIt)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::payroll::kModule));
    ASSERT_TRUE(module);
    const auto getOutput = module.get(ht::payroll::kGetOutput);
    ASSERT_NE(nullptr, getOutput);
    EXPECT_EQ(QStringLiteral("hello\n"), getOutput(QStringLiteral("echo hello")));
    EXPECT_EQ(QStringLiteral("a\nb\n"), getOutput(QStringLiteral("printf 'b\\na\\n' | sort")));

    const auto getMenuViews = module.get(ht::payroll::kGetMenuViews);
    ASSERT_NE(nullptr, getMenuViews);
    // The employees view, whose ribbon entry opens it by class.
    const std::vector<const ViewClass*> views = getMenuViews();
    ASSERT_EQ(1u, views.size());
    EXPECT_STREQ("CEmployeeDlg", views[0]->className);
}

}  // namespace
