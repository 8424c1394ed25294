/*
 * Splits the calculator's printed line into a map of texts, then turns the known keys into rounded
 * amounts and works out the cheque. The two steps share only the map, so an absent key shows up as
 * a zero amount and not as an error.
 */
#include "modules/Payroll/calculator_output.h"

#include <QStringList>

#include <cmath>
#include <numeric>

namespace payroll {

namespace {

// Blanks and line ends count alike: the last value ends the calculator's line.
QString trimmed(const QString& text)
{
    const auto strip = [](QChar c) { return c.isSpace() || c == QLatin1Char('\''); };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && strip(text.at(first)))
        ++first;
    while (last > first && strip(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

double value(const CalculatorValues& values, const char* key)
{
    const auto found = values.find(QString::fromLatin1(key));
    return found == values.end() ? 0.0 : found->second.toDouble();
}

double cents(double amount) { return std::round(amount * 100.0) / 100.0; }

}  // namespace

CalculatorValues ParseCalculatorOutput(const QString& output)
{
    CalculatorValues values;
    // Empty pieces are dropped before the first one is skipped: in ",x,EI: 5" the skipped piece is
    // "x".
    const QStringList pieces = output.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        // Only the first colon separates; later ones stay in the value.
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        if (colon < 0)
            values[QString()] = piece;
        else
            values[trimmed(piece.left(colon))] = trimmed(piece.mid(colon + 1));
    }
    return values;
}

CalculatorAmounts calculatorAmounts(const CalculatorValues& values, const CalculatorInput& input)
{
    CalculatorAmounts amounts;
    amounts.federalTax = cents(value(values, "feds"));
    amounts.provincialTax = cents(value(values, "prov"));
    amounts.ei = cents(value(values, "EI"));
    const double cpp = cents(value(values, "C"));
    amounts.cpp = input.cppExempt ? 0.0 : cpp;
    // The calculator took CPP off an exempt employee's net pay: it goes back on
    // in place of the exempt salaries.
    const double addBack = input.cppExempt ? cpp : input.exemptSalaries();
    const double deductions = std::accumulate(input.deductions.begin(), input.deductions.end(), 0.0);
    // Benefits were taxed as income but are not paid out in cash, so they come off. With netpay
    // 800, benefits 50, deductions 30, additional tax 20 and exempt salaries 100, the cheque is
    // 800.
    amounts.net = cents(value(values, "netpay") - input.taxBenefits - deductions - input.additionalTax + addBack);
    return amounts;
}

}  // namespace payroll
