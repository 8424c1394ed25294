// The outside tax calculator: which one runs, what it is told, what is read
// from it, and how a calculator that gives no amounts is told.

#include "modules/Payroll/calculator_command.h"
#include "modules/Payroll/calculator_output.h"
#include "modules/Payroll/payroll_calculator.h"
#include "modules/Payroll/tests/environment_scope.h"
#include "platform/app_folders.h"
#include "platform/settings_store.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <initializer_list>
#include <optional>
#include <vector>

namespace {

const QString kStandIn = QStringLiteral(HT_CALCULATOR_STANDIN);

using payrolltest::EnvironmentScope;

// A weekly Ontario employee earning 1350.00, claim codes 1.
payroll::CalculatorInput weeklyInput(const QDate& endDate)
{
    // The salary is the hours times the rate, 40.00 x 33.75 = 1350.00. Frequency 0 becomes -P52
    // and province 1 becomes -rON on the command line. Fields not set here keep their defaults,
    // and each test sets those it is about.
    payroll::CalculatorInput input;
    input.endDate = endDate;
    input.fedCode = 1;
    input.provCode = 1;
    input.province = 1;
    input.payFrequency = 0;
    input.payPeriodsRemaining = 26;
    input.salary = 1350.0;
    input.regHours = 40.0;
    input.regRate = 33.75;
    return input;
}

// The tests' calculator folder, holding the stand-in under `names`.
class CalculatorFolder {
public:
    // A failed copy is an ASSERT inside add(), which leaves add() alone: the test is marked as
    // failed, but this loop and the test itself go on.
    explicit CalculatorFolder(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            add(QString::fromLatin1(name));
    }
    // QFile::copy does not overwrite, so adding a name the folder already holds fails the test.
    // The copy keeps the file's permissions, which is what lets it be started as a program.
    void add(const QString& name) const { ASSERT_TRUE(QFile::copy(kStandIn, path(name))) << name.toStdString(); }
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private:
    // The order of these two members matters. The variable below takes its value from
    // m_dir.path(), so the directory must be constructed first; on destruction the variable's
    // scope ends before the directory is deleted.
    QTemporaryDir m_dir;
    EnvironmentScope m_named{payroll::kTestCalculatorFolder, m_dir.path().toLocal8Bit()};
};

// One row gives the end of the pay period as ISO text, the calculators lying in the folder, and
// the file name that must be picked.
struct ChoiceCase {
    const char* endDate;
    std::vector<const char*> present;
    const char* chosen;
};

class CalculatorChoiceTest : public ::testing::TestWithParam<ChoiceCase> {
protected:
    ht::test::TempSettings settings;
};

TEST_P(CalculatorChoiceTest, TakesTheYearsCalculatorWhenPresent)
{
    QTemporaryDir folder;
    for (const char* name : GetParam().present) {
        // An empty file is enough, since the choice is made from names and dates and nothing is
        // started here. Each file is closed, and so exists on disk, at the end of its turn of the
        // loop.
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Text that is no ISO date gives an invalid QDate, which is how the "not a date" row reaches
    // the function.
    const QDate endDate = QDate::fromString(QString::fromLatin1(GetParam().endDate), Qt::ISODate);
    // The expected path need not exist. With only cdnpayroll2015 present for a 2016 date, the
    // answer is still the folder's cdnpayroll, so a missing general calculator shows up only when
    // it is started.
    EXPECT_EQ(QDir(folder.path()).filePath(QString::fromLatin1(GetParam().chosen)),
              payroll::calculatorProgram(folder.path(), endDate));
}

// In 2009 the change falls on 1 April: 31 March takes cdnpayroll2009 even with the "b" file
// present, 1 April takes cdnpayroll2009b, and falls back to cdnpayroll2009 when there is no "b". A
// calculator of another year is not taken in its place, whether earlier (2015 for 2016) or later
// (2015 for 2014).
INSTANTIATE_TEST_SUITE_P(
    ByPayPeriodEnd, CalculatorChoiceTest,
    ::testing::Values(ChoiceCase{"2009-03-31", {"cdnpayroll2009", "cdnpayroll2009b"}, "cdnpayroll2009"},
                      ChoiceCase{"2009-04-01", {"cdnpayroll2009", "cdnpayroll2009b"}, "cdnpayroll2009b"},
                      ChoiceCase{"2009-04-01", {"cdnpayroll2009"}, "cdnpayroll2009"},
                      ChoiceCase{"2014-06-30", {"cdnpayroll2013", "cdnpayroll2014"}, "cdnpayroll2014"},
                      ChoiceCase{"2015-01-15", {"cdnpayroll2014", "cdnpayroll2015"}, "cdnpayroll2015"},
                      // Not looked for: the general calculator is the last resort.
                      ChoiceCase{"2016-01-15", {"cdnpayroll2015"}, "cdnpayroll"},
                      ChoiceCase{"2016-01-15", {"cdnpayroll2016"}, "cdnpayroll2016"},
                      ChoiceCase{"2014-06-30", {"cdnpayroll2015"}, "cdnpayroll"},
                      ChoiceCase{"not a date", {"cdnpayroll2014"}, "cdnpayroll"}));

// No setting moves the calculators out of the program folder; only the tests
// name a folder of their own.
TEST(CalculatorFolderTest, IsTheProgramsOwn)
{
    ht::test::TempSettings settings;
    // This setting is written to show that it has no effect: the folder expected next is still the
    // program's.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("PayrollCalculatorFolder"),
                                   QStringLiteral("/opt/calculators"));
    EXPECT_EQ(ht::programFolder(), payroll::calculatorFolder());
    // The variable takes precedence over the program folder from here to the end of the test, so
    // the expectation on the program folder has to come before it.
    const EnvironmentScope tests(payroll::kTestCalculatorFolder, "/tmp/stand-ins");
    EXPECT_EQ(QStringLiteral("/tmp/stand-ins"), payroll::calculatorFolder());
}

TEST(CalculatorArgumentsTest, TellsTheCalculatorEveryAmountInItsOrder)
{
    // The amounts set below differ from one another, so two options that swapped their values
    // would show in the comparison.
    payroll::CalculatorInput input = weeklyInput(QDate(2014, 6, 30));
    input.overtimeHours = 2;
    // 50.625 lies exactly halfway between two cents and is expected as 50.63, so the argument must
    // round the half up; rounding it to the even cent would give 50.62.
    input.overtimeRate = 50.625;
    input.currentAdvances = 10;
    input.childcare = 1;
    input.alimonyGarnish = 2;
    input.prescribedZone = 3;
    input.labourFundsFederal = 4;
    input.labourFundsProvincial = 5;
    input.rrsp = 6;
    input.federalMedical = 7;
    input.unionDues = 8;
    input.yAmount = 9;
    input.cppYearToDate = 1234.5;
    input.eiYearToDate = 321;
    // Splitting at spaces works because no argument contains one. Comparing whole lists checks
    // order, number and spelling at once: an option and its amount are two entries, while -f, -p,
    // -r and -P carry their value in the same entry. -P52 comes from the pay frequency, --PR 26
    // from the periods remaining.
    const QStringList expected = QStringLiteral(
                                     "-f1 -p1 -rON --income 1350.00 -P52 --rhrs 40.00 --rrate 33.75 --ohrs 2.00 "
                                     "--orate 50.63 --advance 10.00 --hp 0.00 --child 1.00 --alimony 2.00 --hd 3.00 "
                                     "--lcf 4.00 --lcp 5.00 --rsp 6.00 --medical 7.00 --union 8.00 --PR 26 "
                                     "--yamount 9.00 --months 12 --cppytd 1234.50 --eiytd 321.00 --dict")
                                     .split(QLatin1Char(' '));
    EXPECT_EQ(expected, payroll::calculatorArguments(input));
}

// The name becomes part of the test's name, so it must be unique in the list and made of letters,
// digits or underscores.
struct ArgumentsCase {
    const char* name;
    int province;
    int payFrequency;
    bool eiExempt;
    std::vector<const char*> around;  // the arguments expected together
};

class CalculatorArgumentsCaseTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CalculatorArgumentsCaseTest, CarriesTheEmployeesFields)
{
    payroll::CalculatorInput input = weeklyInput(QDate(2014, 6, 30));
    input.province = GetParam().province;
    input.payFrequency = GetParam().payFrequency;
    input.eiExempt = GetParam().eiExempt;
    const QStringList arguments = payroll::calculatorArguments(input);
    QStringList around;
    for (const char* argument : GetParam().around)
        around << QString::fromLatin1(argument);
    // Joining with line breaks turns "these arguments, next to each other, in this order" into a
    // plain substring search. An argument in the middle of the run is bounded by breaks on both
    // sides, so "-P1" between its neighbours does not match "-P12", nor a bare "-r" match "-rON".
    const QString joined = arguments.join(QLatin1Char('\n'));
    EXPECT_TRUE(joined.contains(around.join(QLatin1Char('\n')))) << joined.toStdString();
}

// Pay frequencies 0 to 4 stand for 52, 26, 24, 12 and 1 periods a year. A province number without
// a code, such as 11, is treated like 0. For the EI flag, --eix stands between the EI year-to-date
// amount and --dict, and the last row shows the two adjoining when the employee pays EI.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculatorArgumentsCaseTest,
    ::testing::Values(ArgumentsCase{"annually", 1, 4, false, {"-rON", "--income", "1350.00", "-P1", "--rhrs"}},
                      ArgumentsCase{"weekly", 1, 0, false, {"1350.00", "-P52", "--rhrs"}},
                      ArgumentsCase{"biweekly", 1, 1, false, {"1350.00", "-P26", "--rhrs"}},
                      ArgumentsCase{"semimonthly", 1, 2, false, {"1350.00", "-P24", "--rhrs"}},
                      ArgumentsCase{"monthly", 1, 3, false, {"1350.00", "-P12", "--rhrs"}},
                      ArgumentsCase{"pei", 9, 0, false, {"-p1", "-rPEI", "--income"}},
                      ArgumentsCase{"newbrunswick", 10, 0, false, {"-p1", "-rNB", "--income"}},
                      // No province: the option stands alone before the income.
                      ArgumentsCase{"noprovince", 0, 0, false, {"-p1", "-r", "--income"}},
                      ArgumentsCase{"unknownprovince", 11, 0, false, {"-p1", "-r", "--income"}},
                      ArgumentsCase{"eiexempt", 1, 0, true, {"--eiytd", "0.00", "--eix", "--dict"}},
                      ArgumentsCase{"eipaying", 1, 0, false, {"--eiytd", "0.00", "--dict"}}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& named) { return std::string(named.param.name); });

TEST(CalculatorInputTest, TaxesTheSalariesNotExemptAndAddsTheExemptOnesBack)
{
    payroll::CalculatorInput input;
    input.salary = 1000;
    input.taxBenefits = 50;
    // The flags below go with these salaries by position: 200 is exempt, 300 and 0 are not.
    // Taxable income is therefore 1000 + 50 + 300 + 0 = 1350, and the exempt total is 200.
    input.otherSalaries = {200, 300, 0};
    input.otherSalaryExempt = {true, false, false};
    EXPECT_DOUBLE_EQ(1350.0, input.taxableIncome());
    EXPECT_DOUBLE_EQ(200.0, input.exemptSalaries());
    const QStringList arguments = payroll::calculatorArguments(input);
    // The amount is the entry right after its option. Without --income, indexOf would give -1 and
    // the entry read would be the first argument, which does not match.
    EXPECT_EQ(QStringLiteral("1350.00"), arguments.at(arguments.indexOf(QStringLiteral("--income")) + 1));

    // The benefits are not paid out; the exempt salary is.
    const payroll::CalculatorAmounts amounts =
        payroll::calculatorAmounts({{QStringLiteral("netpay"), QStringLiteral("400.00")}}, input);
    // The calculator's net of 400.00 loses the 50 of benefits and gains the 200 of exempt salary:
    // 400 - 50 + 200 = 550.
    EXPECT_DOUBLE_EQ(550.0, amounts.net);
}

// Commas divide this into a heading and five quoted pairs. The closing line break matters too: the
// parser must keep it out of the last value, while the calculator's stored output must still have
// it.
const QString kSixPieces = QStringLiteral(
    "cdnpayroll 2014 tables, 'feds': '12.50', 'prov': '4.10', 'EI': '3.00', 'C': '9.80', 'netpay': '400.00'\n");

TEST(CalculatorOutputTest, ReadsTheKeysAfterTheFirstPiece)
{
    const payroll::CalculatorValues values = payroll::ParseCalculatorOutput(kSixPieces);
    // Keys and values come back without quotes or surrounding spaces, and the values stay text;
    // turning them into numbers is left to calculatorAmounts.
    const payroll::CalculatorValues expected{{QStringLiteral("feds"), QStringLiteral("12.50")},
                                             {QStringLiteral("prov"), QStringLiteral("4.10")},
                                             {QStringLiteral("EI"), QStringLiteral("3.00")},
                                             {QStringLiteral("C"), QStringLiteral("9.80")},
                                             {QStringLiteral("netpay"), QStringLiteral("400.00")}};
    EXPECT_EQ(expected, values);

    payroll::CalculatorInput input;
    // With a default input there is nothing to add or take off, so the amounts are the printed
    // ones.
    payroll::CalculatorAmounts amounts = payroll::calculatorAmounts(values, input);
    EXPECT_DOUBLE_EQ(12.50, amounts.federalTax);
    EXPECT_DOUBLE_EQ(4.10, amounts.provincialTax);
    EXPECT_DOUBLE_EQ(3.00, amounts.ei);
    EXPECT_DOUBLE_EQ(9.80, amounts.cpp);
    EXPECT_DOUBLE_EQ(400.00, amounts.net);

    // A CPP-exempt employee pays none: the calculator's CPP goes back on the cheque.
    input.cppExempt = true;
    amounts = payroll::calculatorAmounts(values, input);
    EXPECT_DOUBLE_EQ(0.0, amounts.cpp);
    // The printed net already had CPP taken off, so 400.00 + 9.80 = 409.80.
    EXPECT_DOUBLE_EQ(409.80, amounts.net);

    // The deductions and the additional tax come off the cheque.
    input.cppExempt = false;
    input.deductions = {1, 2, 3, 4, 5};
    input.additionalTax = 20;
    // Deductions of 1 + 2 + 3 + 4 + 5 = 15 and the additional 20 come off: 400.00 - 35.00 =
    // 365.00.
    EXPECT_DOUBLE_EQ(365.00, payroll::calculatorAmounts(values, input).net);
}

TEST(CalculatorOutputTest, NeverReadsTheFirstPiece)
{
    // The text holds the irregular cases together: a valid pair in first place, an empty piece
    // between two commas, a piece without a colon and a key given twice.
    const payroll::CalculatorValues values =
        payroll::ParseCalculatorOutput(QStringLiteral("'feds': '12.50',, 'prov': '4.10', stray, 'prov': '5.20'"));
    EXPECT_EQ(0u, values.count(QStringLiteral("feds")));
    // When a key is repeated, the later value wins.
    EXPECT_EQ(QStringLiteral("5.20"), values.at(QStringLiteral("prov")));
    // A piece without a key is kept under the empty key, with its leading space, rather than
    // stopping the parse.
    EXPECT_EQ(QStringLiteral(" stray"), values.at(QString()));
    const payroll::CalculatorAmounts amounts = payroll::calculatorAmounts(values, payroll::CalculatorInput());
    // A key that was not read counts as zero. The federal tax was in the skipped first piece and
    // the net was not printed, so both are 0.0.
    EXPECT_DOUBLE_EQ(0.0, amounts.federalTax);
    EXPECT_DOUBLE_EQ(5.20, amounts.provincialTax);
    EXPECT_DOUBLE_EQ(0.0, amounts.net);
}

// The calculator reports its failures through prompts, so the texts collected here tell what the
// user was told: none after a good run, one after a failure.
class PayrollCalculatorTest : public ::testing::Test {
protected:
    ht::test::TempSettings settings;
    ht::test::ScriptedPrompts prompts;
};

TEST_F(PayrollCalculatorTest, ComputesThroughTheCalculatorOfThePayYear)
{
    // The three files are copies of one program, so the amounts cannot tell which was run. Only
    // the path at the start of the echoed output shows that cdnpayroll2014 was chosen.
    const CalculatorFolder folder{"cdnpayroll2013", "cdnpayroll2014", "cdnpayroll"};
    payroll::PayrollCalculator calculator;
    payroll::CalculatorAmounts amounts;
    ASSERT_TRUE(calculator.calculate(weeklyInput(QDate(2014, 6, 30)), amounts));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // The stand-in echoes how it was called.
    EXPECT_TRUE(calculator.output().startsWith(folder.path(QStringLiteral("cdnpayroll2014"))
                                               + QStringLiteral(" -f1 -p1 -rON --income 1350.00 -P52 --rhrs 40.00")))
        << calculator.output().toStdString();
    // By hand: federal 15 % of 1350.00 = 202.50 less 10.00; provincial 5 % = 67.50
    // less 5.00; EI 1.63 % = 22.005, 22.01; CPP 5.95 % of 1350.00 - 67.31 (3500.00 / 52)
    // = 76.320, 76.32; net 1350.00 - 192.50 - 62.50 - 22.01 - 76.32 = 996.67.
    EXPECT_DOUBLE_EQ(192.50, amounts.federalTax);
    EXPECT_DOUBLE_EQ(62.50, amounts.provincialTax);
    EXPECT_DOUBLE_EQ(22.01, amounts.ei);
    EXPECT_DOUBLE_EQ(76.32, amounts.cpp);
    EXPECT_DOUBLE_EQ(996.67, amounts.net);
    // The printed text stays available after the calculation, next to the amounts converted from
    // it.
    EXPECT_EQ(QStringLiteral("996.67"), calculator.values().at(QStringLiteral("netpay")));
}

TEST_F(PayrollCalculatorTest, EiExemptEmployeeNearTheCppMaximum)
{
    // For a 2016 date with no cdnpayroll2016 present, the general calculator is the one started.
    const CalculatorFolder folder{"cdnpayroll"};
    payroll::CalculatorInput input = weeklyInput(QDate(2016, 1, 15));
    input.eiExempt = true;
    input.cppYearToDate = 2990.00;  // 10.00 below the stand-in's yearly maximum
    input.fedCode = 0;
    input.provCode = 0;
    payroll::PayrollCalculator calculator;
    payroll::CalculatorAmounts amounts;
    ASSERT_TRUE(calculator.calculate(input, amounts));
    // The space after the path marks the end of the file name, so a calculator with a year in its
    // name would not match.
    EXPECT_TRUE(calculator.output().startsWith(folder.path(QStringLiteral("cdnpayroll")) + QLatin1Char(' ')));
    // By hand: federal 202.50, provincial 67.50, no EI, CPP capped at 10.00;
    // net 1350.00 - 202.50 - 67.50 - 10.00 = 1070.00.
    EXPECT_DOUBLE_EQ(202.50, amounts.federalTax);
    EXPECT_DOUBLE_EQ(67.50, amounts.provincialTax);
    EXPECT_DOUBLE_EQ(0.0, amounts.ei);
    EXPECT_DOUBLE_EQ(10.0, amounts.cpp);
    EXPECT_DOUBLE_EQ(1070.0, amounts.net);
}

TEST_F(PayrollCalculatorTest, ReadsWhatTheCalculatorPrints)
{
    const CalculatorFolder folder{"cdnpayroll"};
    const EnvironmentScope print("CDNPAYROLL_STANDIN_PRINT", kSixPieces.toUtf8());
    payroll::CalculatorInput input = weeklyInput(QDate(2016, 1, 15));
    input.cppExempt = true;
    payroll::PayrollCalculator calculator;
    payroll::CalculatorAmounts amounts;
    ASSERT_TRUE(calculator.calculate(input, amounts));
    // The output is kept exactly as printed, with its final line break.
    EXPECT_EQ(kSixPieces, calculator.output());
    EXPECT_DOUBLE_EQ(12.50, amounts.federalTax);
    EXPECT_DOUBLE_EQ(0.0, amounts.cpp);
    // The exemption applies to printed amounts in a full run as well: 400.00 + 9.80 = 409.80.
    EXPECT_DOUBLE_EQ(409.80, amounts.net);
}

struct FailureCase {
    const char* name;
    const char* variable;  // the stand-in's behaviour, or none
    const char* value;
    bool calculatorPresent;
    const char* told;
};

// PayrollCalculatorTest already derives from ::testing::Test, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class CalculatorFailureTest : public PayrollCalculatorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CalculatorFailureTest, IsToldAndChangesNoAmount)
{
    // The 2015 calculator is there in each case but does not serve a 2016 pay date. In the
    // "missing" case the folder is thus not empty, and still nothing can be started.
    const CalculatorFolder folder{"cdnpayroll2015"};
    if (GetParam().calculatorPresent)
        folder.add(QStringLiteral("cdnpayroll"));
    // The optional lets the scope be opened only for rows that name a variable, yet last until the
    // end of the test and so cover the run of the calculator.
    std::optional<EnvironmentScope> behaviour;
    if (GetParam().variable)
        behaviour.emplace(GetParam().variable, QByteArray(GetParam().value));
    // Different non-zero amounts make any write visible, including one that merely sets them to
    // zero.
    payroll::CalculatorAmounts amounts{1.0, 2.0, 3.0, 4.0, 5.0};
    payroll::PayrollCalculator calculator;
    EXPECT_FALSE(calculator.calculate(weeklyInput(QDate(2016, 1, 15)), amounts));
    EXPECT_DOUBLE_EQ(1.0, amounts.federalTax);
    EXPECT_DOUBLE_EQ(2.0, amounts.provincialTax);
    EXPECT_DOUBLE_EQ(3.0, amounts.ei);
    EXPECT_DOUBLE_EQ(4.0, amounts.cpp);
    EXPECT_DOUBLE_EQ(5.0, amounts.net);
    EXPECT_TRUE(calculator.values().empty());
    // Exactly one message is expected. The check is an ASSERT because front() must not be called
    // on an empty list.
    ASSERT_EQ(1, prompts.texts().size());
    const QString text = prompts.texts().front();
    EXPECT_TRUE(text.contains(folder.path(QStringLiteral("cdnpayroll")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().told))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("were not changed"))) << text.toStdString();
}

// The value of the failing variable is the exit code, so 3 must appear in the message, followed by
// the calculator's own complaint. Output of nothing but a space and a line break counts as no
// output, just like the silent case.
INSTANTIATE_TEST_SUITE_P(
    Modes, CalculatorFailureTest,
    ::testing::Values(FailureCase{"missing", nullptr, nullptr, false, "could not be started"},
                      FailureCase{"failing", "CDNPAYROLL_STANDIN_FAIL", "3", true,
                                  "failed (exit code 3):\ncdnpayroll: no tables for this year"},
                      FailureCase{"silent", "CDNPAYROLL_STANDIN_SILENT", "1", true, "printed nothing"},
                      FailureCase{"blank", "CDNPAYROLL_STANDIN_PRINT", " \n", true, "printed nothing"}),
    [](const ::testing::TestParamInfo<FailureCase>& named) { return std::string(named.param.name); });

TEST_F(PayrollCalculatorTest, StopsACalculatorPastTheTimeLimit)
{
    const CalculatorFolder folder{"cdnpayroll"};
    // The limit is in seconds; 1 keeps the test short.
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("PayrollCalculatorTimeout"), 1);
    const QString pidFile = settings.folder() + QStringLiteral("/calculator.pid");
    const EnvironmentScope hang("CDNPAYROLL_STANDIN_HANG", QFile::encodeName(pidFile));
    payroll::CalculatorAmounts amounts{1.0, 2.0, 3.0, 4.0, 5.0};
    payroll::PayrollCalculator calculator;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(calculator.calculate(weeklyInput(QDate(2016, 1, 15)), amounts));
    const qint64 took = elapsed.elapsed();
    // At least 1000 ms shows that the full limit was allowed. The upper bound leaves five seconds
    // for stopping the process on a busy machine, and still shows that the wait was cut off.
    EXPECT_GE(took, 1000);
    EXPECT_LT(took, 6000);
    EXPECT_DOUBLE_EQ(5.0, amounts.net);
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().front().contains(QStringLiteral("did not finish within 1 seconds and was stopped")))
        << prompts.texts().front().toStdString();
    // It was stopped, not left running.
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const QByteArray id = pid.readAll().trimmed();
    // An empty id would leave the path "/proc/", which exists on Linux, and the last check would
    // then fail for the wrong reason.
    ASSERT_FALSE(id.isEmpty());
    // An ended process keeps its /proc entry until its parent has collected it, so this also
    // requires that calculate() waited for the end of the process it stopped.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(id)));
}

TEST_F(PayrollCalculatorTest, TimeLimitIsTheSettingOrThirtySeconds)
{
    // This must come before the first write, as it checks the limit when nothing has been set.
    EXPECT_EQ(30, payroll::PayrollCalculator::timeoutSeconds());
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("PayrollCalculatorTimeout"), 5);
    EXPECT_EQ(5, payroll::PayrollCalculator::timeoutSeconds());
    // Zero is read as "not set" and gives the default of 30, not a limit of no time at all.
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("PayrollCalculatorTimeout"), 0);
    EXPECT_EQ(30, payroll::PayrollCalculator::timeoutSeconds());
}

// One row makes one change to a good command line: a replacement, a removal when the last field is
// empty, or an addition when the middle one is.
struct RefusalCase {
    const char* name;
    const char* replaced;  // an argument of the good command line; empty: `by` is added at the end
    const char* by;        // its replacement; empty: left out
};

class StandInRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The stand-in takes only the calculator's command line: a test fed a wrong
// one fails rather than reading made-up amounts.
TEST_P(StandInRefusalTest, RefusesACommandLineNotTheCalculators)
{
    QStringList arguments = payroll::calculatorArguments(weeklyInput(QDate(2014, 6, 30)));
    // The unchanged command line is run first. Once it is accepted with exit code 0, the refusal
    // further down can only be due to the one change.
    QProcess good;
    good.start(kStandIn, arguments);
    ASSERT_TRUE(good.waitForFinished(10000));
    EXPECT_EQ(0, good.exitCode());

    // The texts are C strings, never null in the rows below, so looking at the first character
    // tells whether one is empty.
    if (*GetParam().replaced) {
        // This finds the first argument equal to the whole text, so "12" means the value after
        // --months and not a part of another argument. A text that is not there stops the test
        // instead of leaving the command line unchanged.
        const qsizetype at = arguments.indexOf(QString::fromLatin1(GetParam().replaced));
        ASSERT_GE(at, 0);
        if (*GetParam().by)
            arguments[at] = QString::fromLatin1(GetParam().by);
        else
            arguments.removeAt(at);
    } else {
        arguments << QString::fromLatin1(GetParam().by);
    }
    QProcess bad;
    bad.start(kStandIn, arguments);
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(QProcess::NormalExit, bad.exitStatus());
    EXPECT_EQ(2, bad.exitCode()) << arguments.join(QLatin1Char(' ')).toStdString();
}

// Some rows are wrong only in form or place: 1350.0 has one decimal, 40,00 has a comma, and --eix
// is a known option but may not follow --dict. Removing --union leaves its amount behind without
// an option.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StandInRefusalTest,
    ::testing::Values(RefusalCase{"federalcode", "-f1", "-f11"}, RefusalCase{"provincialcode", "-p1", "-px"},
                      RefusalCase{"province", "-rON", "-rXX"}, RefusalCase{"periods", "-P52", "-P13"},
                      RefusalCase{"oneDecimal", "1350.00", "1350.0"}, RefusalCase{"comma", "40.00", "40,00"},
                      RefusalCase{"months", "12", "11"}, RefusalCase{"unknown", "--hp", "--hq"},
                      RefusalCase{"missingDict", "--dict", ""}, RefusalCase{"missingOption", "--union", ""},
                      RefusalCase{"extra", "", "--eix"}),
    [](const ::testing::TestParamInfo<RefusalCase>& named) { return std::string(named.param.name); });

}  // namespace
