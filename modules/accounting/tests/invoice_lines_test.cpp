// A vendor invoice's ledger lines from what its page holds. Each line reads
// "account amount kind property/unit"; kind is recordid2 (-1 payables, -3
// paid at purchase). Payables account 20, paying account 40.

#include "modules/accounting/payables/invoice_lines.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Checks how invoiceLedgerLines turns an invoice's lines into balanced ledger lines, without a
// database. invoiceLine makes the input, each test fills an InvoiceLineSource, and shown turns the
// result into texts that are compared in order. Costs keep their sign and the payables lines carry
// the opposite, gathered by property, unit and CAM charge, so a whole result adds up to zero.
EXPENSEENTRY invoiceLine(int account, double amount, int property = 1, int unit = 0, int cam = 0)
{
    EXPENSEENTRY line;
    line.chartid = account;
    line.amount = amount;
    line.buildingid = property;
    line.unitid = unit;
    line.cam = cam;
    line.companyid = 3;
    line.quantity = 1.0;
    return line;
}

QStringList shown(const std::vector<EXPENSEENTRY>& lines)
{
    QStringList text;
    for (const EXPENSEENTRY& line : lines) {
        // The record type is not part of the text, so it is checked here for each line.
        EXPECT_EQ(3, line.recordtype);
        // Two decimals hide fractions of a cent; the sum checked in LinesBalanceByGroup catches
        // those that do not balance.
        text << QStringLiteral("%1 %2 %3 %4/%5")
                    .arg(line.chartid)
                    .arg(line.amount, 0, 'f', 2)
                    .arg(line.recordid2)
                    .arg(line.buildingid)
                    .arg(line.unitid);
    }
    return text;
}

double sum(const std::vector<EXPENSEENTRY>& lines)
{
    double total = 0.0;
    for (const EXPENSEENTRY& line : lines)
        total += line.amount;
    return total;
}

struct LinesCase {
    const char* name;
    std::vector<EXPENSEENTRY> lines;
    double paid;
    // Percentages by target. The entry under key 0 is no target but tells what the other keys are:
    // 0.0 for properties, 1.0 for units. An empty map means no split.
    std::map<int, double> split;
    QStringList expected;
};

TEST(InvoiceLinesTest, LinesBalanceByGroup)
{
    // On 100.00 these give 33.33, 33.33 and 33.34, which leaves no rest.
    const std::map<int, double> across = {{0, 0.0}, {5, 33.33}, {6, 33.33}, {7, 33.34}};
    // On 10.01 the shares round to 3.30, 3.30 and 3.40, together 10.00. The missing 0.01 becomes a
    // line of its own on the last property.
    const std::map<int, double> thirds = {{0, 0.0}, {5, 33.0}, {6, 33.0}, {7, 34.0}};
    // Groups come in the text order of their keys, so property 12 stands before 2. With 50/50 of
    // 100.05 each share is 50.025, written as 50.03; two of them make 100.06, so the rest is
    // -0.01.
    const std::vector<LinesCase> cases = {
        {"one property: one payables line", {invoiceLine(31, 60), invoiceLine(32, 40)}, 0, {},
         {"31 60.00 0 1/0", "32 40.00 0 1/0", "20 -100.00 -1 1/0"}},
        {"two properties, in the text order of their keys", {invoiceLine(31, 60, 12), invoiceLine(32, 40, 2)}, 0, {},
         {"31 60.00 0 12/0", "32 40.00 0 2/0", "20 -60.00 -1 12/0", "20 -40.00 -1 2/0"}},
        {"a CAM charge keeps its own group", {invoiceLine(31, 60, 1, 0, 4), invoiceLine(32, 40)}, 0, {},
         {"31 60.00 0 1/0", "32 40.00 0 1/0", "20 -40.00 -1 1/0", "20 -60.00 -1 1/0"}},
        {"a zero line posts nothing", {invoiceLine(31, 0), invoiceLine(32, 40)}, 0, {},
         {"32 40.00 0 1/0", "20 -40.00 -1 1/0"}},
        {"30 paid at purchase of 100", {invoiceLine(31, 60), invoiceLine(32, 40)}, 30, {},
         {"31 60.00 0 1/0", "32 40.00 0 1/0", "40 -18.00 -3 1/0", "20 18.00 -1 1/0", "40 -12.00 -3 1/0",
          "20 12.00 -1 1/0", "20 -100.00 -1 1/0"}},
        {"more paid at purchase than the lines", {invoiceLine(31, 60), invoiceLine(32, 40)}, 150, {},
         {"31 60.00 0 1/0", "32 40.00 0 1/0", "40 -60.00 -3 1/0", "20 60.00 -1 1/0", "40 -40.00 -3 1/0",
          "20 40.00 -1 1/0", "20 -100.00 -1 1/0"}},
        {"10.00 paid over three lines: the last takes the cent",
         {invoiceLine(31, 10), invoiceLine(32, 10), invoiceLine(33, 10)}, 10, {},
         {"31 10.00 0 1/0", "32 10.00 0 1/0", "33 10.00 0 1/0", "40 -3.33 -3 1/0", "20 3.33 -1 1/0",
          "40 -3.33 -3 1/0", "20 3.33 -1 1/0", "40 -3.34 -3 1/0", "20 3.34 -1 1/0", "20 -30.00 -1 1/0"}},
        {"split 33.33/33.33/33.34: no rest", {invoiceLine(31, 100, 0)}, 0, across,
         {"31 33.33 0 5/0", "31 33.33 0 6/0", "31 33.34 0 7/0", "20 -33.33 -1 5/0", "20 -33.33 -1 6/0",
          "20 -33.34 -1 7/0"}},
        {"split 33/33/34 of 10.01: the rest on the last", {invoiceLine(31, 10.01, 0)}, 0, thirds,
         {"31 3.30 0 5/0", "31 3.30 0 6/0", "31 3.40 0 7/0", "31 0.01 0 7/0", "20 -3.30 -1 5/0", "20 -3.30 -1 6/0",
          "20 -3.40 -1 7/0", "20 -0.01 -1 7/0"}},
        {"split 50/50 of 100.05: shares as written, rest the line less those", {invoiceLine(31, 100.05, 0)}, 0,
         {{0, 0.0}, {5, 50.0}, {6, 50.0}},
         {"31 50.03 0 5/0", "31 50.03 0 6/0", "31 -0.01 0 6/0", "20 -50.03 -1 5/0", "20 -50.03 -1 6/0",
          "20 0.01 -1 6/0"}},
        {"a negative share", {invoiceLine(31, 100, 0)}, 0, {{0, 0.0}, {5, 150.0}, {6, -50.0}},
         {"31 150.00 0 5/0", "31 -50.00 0 6/0", "20 -150.00 -1 5/0", "20 50.00 -1 6/0"}},
        {"across units, each on its unit's property; lines with a property stay",
         {invoiceLine(31, 10, 0), invoiceLine(32, 4, 2)}, 0, {{0, 1.0}, {8, 50.0}, {9, 50.0}},
         {"31 5.00 0 1/8", "31 5.00 0 2/9", "20 -5.00 -1 1/8", "20 -5.00 -1 2/9", "32 4.00 0 2/0",
          "20 -4.00 -1 2/0"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        accounting::InvoiceLineSource source;
        source.expenseLines = c.lines;
        // The amount is spread by each line's part of the total: 30 of 100 takes 18 from the line
        // of 60 and 12 from the line of 40. Each part is a pair, -18 on the paying account and 18
        // on payables, while payables still get the full -100. Of 150 only the invoice's 100 is
        // used.
        source.paidAtPurchase = c.paid;
        source.paidAccount = 40;
        source.apAccount = 20;
        source.split = c.split;
        // Unit 8 lies on property 1 and unit 9 on property 2. A split across units takes each
        // line's property from here.
        source.unitProperties = {{8, 1}, {9, 2}};
        const std::vector<EXPENSEENTRY> lines = accounting::invoiceLedgerLines(source);
        EXPECT_EQ(c.expected, shown(lines));
        // A tolerance, because the amounts are doubles; it is well below a cent, so a lost cent
        // still fails.
        EXPECT_NEAR(0.0, sum(lines), 0.001);
    }
}

TEST(InvoiceLinesTest, OrderLinesFollowTheTypedOnesAndKeepTheirLink)
{
    accounting::InvoiceLineSource source;
    source.apAccount = 20;
    source.expenseLines = {invoiceLine(31, 25)};
    EXPENSEENTRY received = invoiceLine(33, 75);
    // A positive value, unlike the 0 of a typed line and the negative kinds, which has to come
    // through unchanged.
    received.recordid2 = 70;
    received.extraexpenseentry_id = 701;  // the order line
    received.description = QStringLiteral("Shingles");
    source.orderLines = {received};
    const std::vector<EXPENSEENTRY> lines = accounting::invoiceLedgerLines(source);
    // Both lines are on property 1 and share one payables line of 25 + 75.
    EXPECT_EQ((QStringList{"31 25.00 0 1/0", "33 75.00 70 1/0", "20 -100.00 -1 1/0"}), shown(lines));
    // Index 1 is the order line, since typed lines come first. The link and the description are
    // not in the compared text.
    EXPECT_EQ(701, lines[1].extraexpenseentry_id);
    EXPECT_EQ(QStringLiteral("Shingles"), lines[1].description);
}

}  // namespace
