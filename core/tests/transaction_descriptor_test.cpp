/*
 * Checks the text form of a TRANSACTION in both directions: MakeTransaction writes it and
 * GetTransaction reads it back. The written text starts with a 3 directly before the tenant id,
 * and the reader is given what follows that character, so round trips pass mid(1). Header fields
 * end in ",", the fields of a line are split by ">", and one ";" closes the whole. Small builders
 * supply a known cheque and its lines, and a shared check compares each line read with the one
 * written.
 */
#include "core/accounting/transaction_descriptor.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

namespace {

// Midnight, because the text carries only year, month and day: a time of day would be lost and the
// dates read back would not compare equal.
COleDateTime descriptorDay(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

EXPENSEENTRY descriptorLine(double amount, int building, int unit, const COleDateTime& date, int account,
                            const QString& description)
{
    EXPENSEENTRY line;
    line.amount = amount;
    line.buildingid = building;
    line.unitid = unit;
    line.date = date;
    line.chartid = account;
    line.description = description;
    // Not carried: these must not come back.
    line.recordid = 77;
    line.recordid2 = 78;
    // Differs from the 10 that each line is written with, so a record type copied from the source
    // line would show up.
    line.recordtype = 4;
    line.companyid = 5;
    return line;
}

// The base case the tests vary. It has no lines, and with tenant 12 its text begins "312,4,".
TRANSACTION rentCheque()
{
    TRANSACTION t;
    t.TenantID = 12;
    t.Code = 4;
    t.Amount = 950;
    t.Type = QStringLiteral("Cheque");
    t.date = descriptorDay(2024, 3, 1);
    t.Notes = QStringLiteral("Rent");
    t.OccupantID = 33;
    t.DepositID = 0;
    t.chequenum = QStringLiteral("1001");
    return t;
}

// What a line read back from a descriptor holds: what was written, with the
// constants of a tenant-ledger line.
void expectLineRead(const EXPENSEENTRY& written, const EXPENSEENTRY& read, const std::string& where)
{
    EXPECT_DOUBLE_EQ(written.amount, read.amount) << where;
    // A negative building or unit is written as 0, so -1 comes back as 0 and not as -1.
    EXPECT_EQ(std::max(written.buildingid, 0), read.buildingid) << where;
    EXPECT_EQ(std::max(written.unitid, 0), read.unitid) << where;
    EXPECT_EQ(written.date, read.date) << where;
    EXPECT_EQ(written.chartid, read.chartid) << where;
    EXPECT_EQ(written.description, read.description) << where;
    EXPECT_EQ(0, read.recordid) << where;
    EXPECT_EQ(0, read.recordid2) << where;
    EXPECT_EQ(10, read.recordtype) << where;
    EXPECT_EQ(0, read.companyid) << where;
    // The text has no field for the quantity; a line read back has 1 whatever the source line
    // held.
    EXPECT_EQ(1.0, read.quantity) << where;
}

TEST(TransactionDescriptorTest, WritesTheHeaderAndLinesAsTheRunnerReadsThem)
{
    TRANSACTION noLines = rentCheque();
    EXPECT_EQ(QStringLiteral("312,4,950.00,Cheque,2024-03-01,Rent,33,0,1001;"), MakeTransaction(noLines));

    TRANSACTION withLines = rentCheque();
    withLines.items = {descriptorLine(100, 7, 12, descriptorDay(2024, 3, 1), 55, QStringLiteral("Rent")),
                       descriptorLine(-5.5, -1, -1, descriptorDay(2024, 3, 2), 56, QStringLiteral("Fee"))};
    // Each line ends in its own ",", the last one too, which gives ",;" at the end. Amounts have
    // two decimals: -5.5 becomes -5.50.
    EXPECT_EQ(QStringLiteral("312,4,950.00,Cheque,2024-03-01,Rent,33,0,1001,100.00>7>12>0>2024-03-01>55>Rent>0>10,"
                             "-5.50>0>0>0>2024-03-02>56>Fee>0>10,;"),
              MakeTransaction(withLines));
}

TEST(TransactionDescriptorTest, ReadsBackWhatItWrote)
{
    // Without a line no "," follows the cheque number: it is not read.
    const TRANSACTION plain = GetTransaction(MakeTransaction(rentCheque()).mid(1));
    EXPECT_EQ(12, plain.TenantID);
    EXPECT_EQ(4, plain.Code);
    // The text has a single code field; the reader puts its 4 into both Code and system_id.
    EXPECT_EQ(4, plain.system_id);
    EXPECT_DOUBLE_EQ(950, plain.Amount);
    EXPECT_EQ(QStringLiteral("Cheque"), plain.Type);
    EXPECT_EQ(descriptorDay(2024, 3, 1), plain.date);
    EXPECT_EQ(QStringLiteral("Rent"), plain.Notes);
    EXPECT_EQ(33, plain.OccupantID);
    EXPECT_EQ(0, plain.DepositID);
    EXPECT_TRUE(plain.chequenum.isEmpty());
    EXPECT_TRUE(plain.items.empty());

    // Seven lines: every one is written and read back.
    TRANSACTION seven = rentCheque();
    // Not 0 as in the base cheque, so that the value read cannot be just the default.
    seven.DepositID = 9;
    for (int i = 0; i < 7; ++i)
        seven.items.push_back(descriptorLine(10.25 * (i + 1) - 30, i == 3 ? -1 : 100 + i, i == 4 ? -1 : 200 + i,
                                             descriptorDay(2024, 4, i + 1), 300 + i, QStringLiteral("line %1").arg(i)));
    const QString text = MakeTransaction(seven);
    EXPECT_TRUE(text.endsWith(QStringLiteral(",;")));
    const TRANSACTION read = GetTransaction(text.mid(1));
    // Read this time, since the first line's "," now follows the number.
    EXPECT_EQ(QStringLiteral("1001"), read.chequenum);
    EXPECT_EQ(9, read.DepositID);
    // Stops the test here on a wrong count, as the loop below indexes both lists up to 7.
    ASSERT_EQ(7u, read.items.size());
    for (size_t i = 0; i < 7; ++i)
        expectLineRead(seven.items[i], read.items[i], "line " + std::to_string(i));

    // Without the "," before ";" the last line is lost.
    QString cut = text.mid(1);
    // The text ends in ",;", so the character at size - 2 is the last line's closing ",".
    cut.remove(cut.size() - 2, 1);
    EXPECT_EQ(6u, GetTransaction(cut).items.size());
}

TEST(TransactionDescriptorTest, SeparatorsInTextsKeepEveryField)
{
    const QString texts[] = {
        QStringLiteral("Rent, May > June"), QStringLiteral("a;b"), QStringLiteral(",>;"),
        QStringLiteral(";1; DELETE"),       QStringLiteral(">"),
    };
    for (const QString& s : texts) {
        TRANSACTION t = rentCheque();
        t.Type = s;
        t.Notes = s + QStringLiteral(" note");
        t.chequenum = s + QStringLiteral("#");
        // The plain second line shows that a separator in the first description neither splits
        // that line nor shifts the next one.
        t.items = {descriptorLine(1, 2, 3, descriptorDay(2024, 5, 1), 4, s),
                   descriptorLine(-1, 2, 3, descriptorDay(2024, 5, 2), 5, QStringLiteral("plain"))};
        const QString text = MakeTransaction(t);
        // One command of the scheduled item: its only ";" is the last character.
        EXPECT_EQ(1, text.count(QLatin1Char(';'))) << s.toStdString();
        EXPECT_TRUE(text.endsWith(QLatin1Char(';'))) << s.toStdString();

        const TRANSACTION read = GetTransaction(text.mid(1));
        EXPECT_EQ(s, read.Type);
        EXPECT_EQ(t.Notes, read.Notes);
        EXPECT_EQ(t.chequenum, read.chequenum);
        // The occupant id comes right after the notes: a "," taken from the notes as a separator
        // would move another piece into its place.
        EXPECT_EQ(33, read.OccupantID) << s.toStdString();
        ASSERT_EQ(2u, read.items.size()) << s.toStdString();
        expectLineRead(t.items[0], read.items[0], s.toStdString());
        expectLineRead(t.items[1], read.items[1], s.toStdString());
    }
    // A description keeps its coded form in the text.
    TRANSACTION t = rentCheque();
    t.items = {descriptorLine(1, 0, 0, descriptorDay(2024, 5, 1), 4, QStringLiteral("Rent, May > June"))};
    // Inside a text "," is stored as U+0001 and ">" as U+0002, so the reader can split on the real
    // separators first.
    EXPECT_TRUE(MakeTransaction(t).contains(QStringLiteral("Rent\u0001 May \u0002 June>0>10,;")));
}

TEST(TransactionDescriptorTest, ReadsTheOlderFormAndFieldsAsTheyCome)
{
    // Texts as the reader gets them, without the leading 3. A payment type given as a number
    // becomes its name, such as 3 to Visa; numbers with no name, 16 and -1, stay as text. An id of
    // 100000 is kept and 100001 reads as 0.
    const struct {
        const char* name;
        const char* text;
        const char* type;
        int occupant;
        int deposit;
        const char* cheque;
        size_t lines;
    } cases[] = {
        {"older form: the first line follows the deposit id",
         "12,4,950.00,Cheque,2024-03-01,Rent,33,0,"
         "100.00>7>12>0>2024-03-01>55>Rent>0>10,;",
         "Cheque", 33, 0, "", 1},
        {"payment type 3", "12,4,1,3,2024-03-01,n,1,2,c,;", "Visa", 1, 2, "c", 0},
        {"payment type 0", "12,4,1,0,2024-03-01,n,1,2,c,;", "None", 1, 2, "c", 0},
        {"payment type by name", "12,4,1,Cash,2024-03-01,n,1,2,c,;", "Cash", 1, 2, "c", 0},
        {"payment type 12", "12,4,1,12,2024-03-01,n,1,2,c,;", "TenantPay", 1, 2, "c", 0},
        {"payment type 13", "12,4,1,13,2024-03-01,n,1,2,c,;", "Direct", 1, 2, "c", 0},
        {"payment type 15", "12,4,1,15,2024-03-01,n,1,2,c,;", "Charge", 1, 2, "c", 0},
        {"payment type 16 names none", "12,4,1,16,2024-03-01,n,1,2,c,;", "16", 1, 2, "c", 0},
        {"payment type -1 names none", "12,4,1,-1,2024-03-01,n,1,2,c,;", "-1", 1, 2, "c", 0},
        {"ids above 100000 read 0", "12,4,1,Cash,2024-03-01,n,100001,100001,c,;", "Cash", 0, 0, "c", 0},
        {"ids of 100000 stay", "12,4,1,Cash,2024-03-01,n,100000,100000,c,;", "Cash", 100000, 100000, "c", 0},
        {"cut short after the notes", "12,4,1,Cash,2024-03-01,n,", "Cash", 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        const TRANSACTION t = GetTransaction(QString::fromLatin1(c.text));
        EXPECT_EQ(12, t.TenantID) << c.name;
        EXPECT_EQ(descriptorDay(2024, 3, 1), t.date) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.type), t.Type) << c.name;
        EXPECT_EQ(c.occupant, t.OccupantID) << c.name;
        EXPECT_EQ(c.deposit, t.DepositID) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.cheque), t.chequenum) << c.name;
        EXPECT_EQ(c.lines, t.items.size()) << c.name;
    }
    // Relies on the older form staying first in the table.
    const TRANSACTION older = GetTransaction(QString::fromLatin1(cases[0].text));
    ASSERT_EQ(1u, older.items.size());
    EXPECT_EQ((std::vector<int>{7, 12, 55, 10}),
              (std::vector<int>{older.items[0].buildingid, older.items[0].unitid, older.items[0].chartid,
                                older.items[0].recordtype}));

    // A date that does not parse stays invalid; a text cut short keeps the rest new.
    EXPECT_EQ(COleDateTime::invalid, GetTransaction(QStringLiteral("12,4,1,Cash,someday,n,;")).date.GetStatus());
    const TRANSACTION shortText = GetTransaction(QStringLiteral("12,4,950.00"));
    EXPECT_EQ(4, shortText.Code);
    // No "," follows 950.00, so the amount counts as cut off and stays 0, while the code before it
    // is read.
    EXPECT_EQ(0.0, shortText.Amount);
    // The date field was never reached, so the date keeps its valid starting value, unlike
    // "someday" above, which was read and failed.
    EXPECT_EQ(COleDateTime::valid, shortText.date.GetStatus());
}

// Looks both functions up by name in the built module and makes one round trip through the
// pointers, so a renamed export or a mismatched pair fails here.
TEST(TransactionDescriptorTest, BoundByName)
{
    const ht::test::LoadedModule functions(QStringLiteral("Functions.dll"));
    const MakeTransactionFn make = functions.get(ht::functions::kMakeTransaction);
    const GetTransactionFn get = functions.get(ht::functions::kGetTransaction);
    ASSERT_NE(nullptr, make);
    ASSERT_NE(nullptr, get);
    EXPECT_EQ(QStringLiteral("Rent"), get(make(rentCheque()).mid(1)).Notes);
}

}  // namespace
