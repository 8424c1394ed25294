/*
 * Turns one pay run into a program path and an argument list, without starting anything. The path
 * depends on the period's end date and on which files exist in the folder; the arguments come from
 * the input alone. The small helpers above the public functions map codes to the calculator's
 * texts and fall back to a default for a code out of range.
 */
#include "modules/Payroll/calculator_command.h"

#include "platform/app_folders.h"

#include <QDir>
#include <QFileInfo>

namespace payroll {

namespace {

QString provinceText(int province)
{
    // The code less one is the index: 1 gives ON and 10 gives NB. Outside 1 to 10 the text is
    // empty, which leaves a bare "-r" among the arguments.
    static const char* const kProvinces[] = {"ON", "QC", "BC", "AB", "SK", "MB", "NF", "NS", "PEI", "NB"};
    if (province < 1 || province > 10)
        return {};
    return QString::fromLatin1(kProvinces[province - 1]);
}

int payPeriodsPerYear(int payFrequency)
{
    // Frequency 1 gives 26 periods; a value outside 0 to 4 counts as weekly, 52.
    static const int kPeriods[] = {52, 26, 24, 12, 1};
    return payFrequency >= 0 && payFrequency < 5 ? kPeriods[payFrequency] : 52;
}

// QString::number ignores the user's locale, so 1234.5 becomes "1234.50" with a point and no
// grouping.
QString amount(double value) { return QString::number(value, 'f', 2); }

}  // namespace

QString calculatorFolder()
{
    const QString forTests = qEnvironmentVariable(kTestCalculatorFolder);
    return forTests.isEmpty() ? ht::programFolder() : forTests;
}

QString calculatorProgram(const QString& folder, const QDate& endDate)
{
    const QDir dir(folder);
    const auto present = [&dir](const QString& name) { return QFileInfo(dir.filePath(name)).isFile(); };
    // An end date of 15 May 2009 tries cdnpayroll2009b, then cdnpayroll2009, then falls through to
    // the plain name; an invalid date or one before 2007 goes straight there.
    if (endDate.isValid() && endDate.year() >= 2007) {
        const QString yearly = QStringLiteral("cdnpayroll%1").arg(endDate.year());
        // The 2009 tables changed in April.
        if (endDate.year() == 2009 && endDate.month() >= 4 && present(yearly + QLatin1Char('b')))
            return dir.filePath(yearly + QLatin1Char('b'));
        if (present(yearly))
            return dir.filePath(yearly);
    }
    return dir.filePath(QStringLiteral("cdnpayroll"));
}

QStringList calculatorArguments(const CalculatorInput& input)
{
    QStringList arguments{
        QStringLiteral("-f%1").arg(input.fedCode),
        QStringLiteral("-p%1").arg(input.provCode),
        QStringLiteral("-r") + provinceText(input.province),
        QStringLiteral("--income"),
        amount(input.taxableIncome()),
        QStringLiteral("-P%1").arg(payPeriodsPerYear(input.payFrequency)),
        QStringLiteral("--rhrs"),
        amount(input.regHours),
        QStringLiteral("--rrate"),
        amount(input.regRate),
        QStringLiteral("--ohrs"),
        amount(input.overtimeHours),
        QStringLiteral("--orate"),
        amount(input.overtimeRate),
        QStringLiteral("--advance"),
        amount(input.currentAdvances),
        QStringLiteral("--hp"),
        amount(0),
        QStringLiteral("--child"),
        amount(input.childcare),
        QStringLiteral("--alimony"),
        amount(input.alimonyGarnish),
        QStringLiteral("--hd"),
        amount(input.prescribedZone),
        QStringLiteral("--lcf"),
        amount(input.labourFundsFederal),
        QStringLiteral("--lcp"),
        amount(input.labourFundsProvincial),
        QStringLiteral("--rsp"),
        amount(input.rrsp),
        QStringLiteral("--medical"),
        amount(input.federalMedical),
        QStringLiteral("--union"),
        amount(input.unionDues),
        QStringLiteral("--PR"),
        QString::number(input.payPeriodsRemaining),
        QStringLiteral("--yamount"),
        amount(input.yAmount),
        QStringLiteral("--months"),
        QStringLiteral("12"),
        QStringLiteral("--cppytd"),
        amount(input.cppYearToDate),
        QStringLiteral("--eiytd"),
        amount(input.eiYearToDate),
    };
    // A switch without a value. CPP exemption has no argument here: calculatorAmounts deals with
    // it after the run.
    if (input.eiExempt)
        arguments << QStringLiteral("--eix");
    arguments << QStringLiteral("--dict");
    return arguments;
}

}  // namespace payroll
