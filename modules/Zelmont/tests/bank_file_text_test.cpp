// The bank file's text from a format's templates: logical records of a head
// and six segments, the last one filled with blank segments, the trailer's
// counts and totals, each placeholder's width, the settlement accounts, the
// fillers, and the runs that cannot make a file. Then its bytes.

#include "modules/Zelmont/writer/bank_file_bytes.h"
#include "modules/Zelmont/writer/bank_file_text.h"
#include "modules/Zelmont/writer/bank_template.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace ht::zelmont;

// The first installed format, its segments of 240 characters.
BankFormat installedFormat()
{
    // The fillers bring the header to 1464 characters: 10 literal ones, 10 for the customer
    // number, 4 for the batch, 6 for the date, 5 for the data centre and 1429 spaces. Changing a
    // width here breaks the length checks below.
    BankFormat format;
    format.header = QStringLiteral("A000000001{CUST_NUM}{FILE_NUM}{FILE_CREATE_DATE}{DATA_CENTRE}{SPACE1429}");
    // A head is 24 characters: the letter, a nine digit line number, the customer number and the
    // batch. Six segments of 240 after it make 24 + 1440 = 1464, the header's length.
    format.debitHead = QStringLiteral("D{LINENUMBER}{CUST_NUM}{FILE_NUM}");
    // The widths add up to 240 in this order: 3+10+6+4+5+12+25+15+30+30+10+19+4+5+12+15+24+11.
    format.debitSegment = QStringLiteral(
        "{TRANSTYPE}{AMOUNT}{ITEMDATE}{OTHER_INST}{OTHER_BRANCH}{OTHER_ACCOUNT}{ZERO25}{SHORT_NAME}{OTHER_NAME}"
        "{LONG_NAME}{CUST_NUM}{REF_ID}{RET_INSTITUTION}{RET_BRANCH}{RET_ACCOUNT}{SUNDRY}{SPACE24}{ZERO11}");
    format.creditHead = QStringLiteral("C{LINENUMBER}{CUST_NUM}{FILE_NUM}");
    format.creditSegment = format.debitSegment;
    // The trailer opens with the same 24 characters as a head, then 14+8+14+8 = 44 digits of
    // totals and counts, so 1396 spaces fill it to 1464.
    format.trailer =
        QStringLiteral("Z{LINENUMBER}{CUST_NUM}{FILE_NUM}{DEBIT_TOTAL}{DEBIT_NUM}{CREDIT_TOTAL}{CREDIT_NUM}{SPACE1396}");
    return format;
}

// The customer number fills its ten characters exactly, so the checks on whole lines can look for
// it without padding. Both names are shorter than their fields, which lets the padding show.
const BankIdentity kIdentity{QStringLiteral("0123456789"), QStringLiteral("Birch"), QStringLiteral("Birch Holdings Ltd"),
                             QStringLiteral("00310")};

COleDateTime day(int year, int month, int dayOfMonth)
{
    return COleDateTime(year, month, dayOfMonth, 0, 0, 0);
}

// One item with details that are the same on each call. The record type picks the group: 0 and 3
// land in debit records, 1 and 2 in credit records. The values suit the width checks: a three
// digit institution, accounts shorter than twelve characters.
BANKINGITEM item(int id, int recordtype, double amount)
{
    BANKINGITEM i;
    i.id = id;
    i.recordtype = recordtype;
    i.recordid = 5;
    i.amount = amount;
    i.post_date = day(2014, 12, 1);
    i.cust_institution = QStringLiteral("004");
    i.cust_branch = QStringLiteral("12345");
    i.cust_account = QStringLiteral("9876543");
    i.name = QStringLiteral("Ann Park");
    i.ref_id = QStringLiteral("101 Birch Hall");
    i.institution = QStringLiteral("002");
    i.branch = QStringLiteral("00011");
    i.account = QStringLiteral("4455667");
    i.sundry = QStringLiteral("Rent Payment");
    return i;
}

// Alternates the two kinds of a group, so seven debits are 0, 3, 0, 3, 0, 3, 0 and must still
// share records. Debits are 100.00 each and credits 50.00, which makes a total the count times
// 10000 or 5000 cents.
std::vector<BANKINGITEM> items(int debits, int credits)
{
    std::vector<BANKINGITEM> all;
    for (int k = 0; k < debits; ++k)
        all.push_back(item(100 + k, k % 2 == 0 ? 0 : 3, 100.0));
    for (int k = 0; k < credits; ++k)
        all.push_back(item(200 + k, k % 2 == 0 ? 1 : 2, 50.0));
    return all;
}

// Uses EXPECT because googletest's ASSERT macros need a function that returns void. After a
// refusal the caller still gets a list, holding one empty line, and its own size check stops the
// test.
QStringList fileLines(const std::vector<BANKINGITEM>& all, int batch = 12)
{
    const BankFileText file = buildBankFileText(all, installedFormat(), kIdentity, batch, day(2014, 12, 3));
    EXPECT_EQ(QString(), file.refusal);
    return file.text.split(QLatin1Char('\n'));
}

TEST(BankFileText, ItemsGoInRecordsOfSixWithTheLastFilledByBlankSegments)
{
    const QString blank(240, QLatin1Char(' '));
    // Line numbers run through the whole file with the header as 1. Seven debits therefore give
    // records 2 and 3 and a trailer numbered 4, and the credit record after one debit record is
    // number 3, not a new start.
    const struct {
        const char* name;
        int debits;
        int credits;
        QStringList heads;   // each record's first ten characters, header and trailer left out
        QList<int> filled;   // the items in each record
        QString trailer;     // its first ten characters
    } cases[] = {
        {"one debit", 1, 0, {QStringLiteral("D000000002")}, {1}, QStringLiteral("Z000000003")},
        {"seven debits", 7, 0, {QStringLiteral("D000000002"), QStringLiteral("D000000003")}, {6, 1},
         QStringLiteral("Z000000004")},
        {"three debits and two credits", 3, 2, {QStringLiteral("D000000002"), QStringLiteral("C000000003")}, {3, 2},
         QStringLiteral("Z000000004")},
        {"credits alone", 0, 2, {QStringLiteral("C000000002")}, {2}, QStringLiteral("Z000000003")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = fileLines(items(c.debits, c.credits));
        // Stops here on a wrong count, because the loops below index the lines by record.
        ASSERT_EQ(c.heads.size() + 2, lines.size());
        for (const QString& line : lines)
            EXPECT_EQ(1464, line.size());
        // Reads as A000000001, customer 0123456789, batch 0012, date 014337 and data centre 00310.
        // The date is a zero, the two digit year and the day of the year: 3 December 2014 is day
        // 337.
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("A0000000010123456789001201433700310")));
        for (int record = 0; record < c.heads.size(); ++record) {
            const QString& line = lines[record + 1];
            EXPECT_EQ(c.heads[record] + QStringLiteral("01234567890012"), line.left(24));
            for (int segment = 0; segment < 6; ++segment) {
                // Segment 0 starts behind the 24 characters of the head, segment 5 at 24 + 1200 =
                // 1224 and ends at 1464.
                const QString text = line.mid(24 + 240 * segment, 240);
                // A filled segment opens with its kind code, 450 in a debit record and 260 in a
                // credit record. Blank ones must be 240 spaces with no zeros from the {ZERO}
                // fillers, so the template is not expanded for them.
                if (segment < c.filled[record])
                    EXPECT_TRUE(text.startsWith(QLatin1String(c.heads[record][0] == u'D' ? "450" : "260"))) << segment;
                else
                    EXPECT_EQ(blank, text) << segment;
            }
        }
        const QString trailer = lines.back();
        EXPECT_EQ(c.trailer + QStringLiteral("01234567890012"), trailer.left(24));
        // Debit total, debit count, credit total, credit count. Three debits and two credits give
        // 00000000030000, 00000003, 00000000010000 and 00000002.
        EXPECT_EQ(QStringLiteral("%1%2%3%4")
                      .arg(QString::number(c.debits * 10000).rightJustified(14, QLatin1Char('0')))
                      .arg(QString::number(c.debits).rightJustified(8, QLatin1Char('0')))
                      .arg(QString::number(c.credits * 5000).rightJustified(14, QLatin1Char('0')))
                      .arg(QString::number(c.credits).rightJustified(8, QLatin1Char('0'))),
                  trailer.mid(24, 44));
    }
}

// With no format every template is empty: the file is the line feed before
// each head and before the trailer, nothing more.
TEST(BankFileText, NoFormatGivesLineFeedsOnly)
{
    // Seven debits take two records and two credits one, so with the trailer that is four line
    // feeds. The break comes from the default of BankFormat, which is not empty.
    const struct {
        int debits;
        int credits;
        int lineFeeds;
    } cases[] = {{1, 0, 2}, {7, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineFeeds);
        const BankFileText file = buildBankFileText(items(c.debits, c.credits), BankFormat{}, kIdentity, 12,
                                                    day(2014, 12, 3));
        EXPECT_EQ(QString(), file.refusal);
        EXPECT_EQ(QString(c.lineFeeds, QLatin1Char('\n')), file.text);
    }
}

// One segment of a small format that shows the placeholders apart.
QString segmentOf(const BANKINGITEM& one, const QString& segment)
{
    // Both groups get the segment, so the kind of the item does not matter. The header and heads
    // stay empty, which puts the segment at the very start of the second line.
    BankFormat format;
    format.debitSegment = segment;
    format.creditSegment = segment;
    const BankFileText file = buildBankFileText({one}, format, kIdentity, 12, day(2014, 12, 3));
    EXPECT_EQ(QString(), file.refusal);
    // Trimming takes off the blanks up to 240 characters and with them the padding of a last
    // field. Cases where that padding counts therefore end in a bar or bracket.
    return file.text.split(QLatin1Char('\n')).value(1).left(segment.isEmpty() ? 0 : 240).trimmed();
}

TEST(BankFileText, EachPlaceholderHasItsWidth)
{
    // Starts from a payment out of 12.34 and changes just what the case is about.
    const auto with = [](auto change) {
        BANKINGITEM one = item(1, 1, 12.34);
        change(one);
        return one;
    };
    // Institutions are four wide but treated by length: 004 gains a zero in front, while ' 12' is
    // trimmed and filled with spaces behind. Texts are cut at their width, whereas an amount too
    // wide for ten digits keeps them all. A filler of length zero or below writes nothing.
    const struct {
        const char* name;
        BANKINGITEM item;
        QString segment;
        QString expected;
    } cases[] = {
        {"12.34 in cents", with([](BANKINGITEM&) {}), QStringLiteral("{AMOUNT}"), QStringLiteral("0000001234")},
        {"a negative amount shows its size", with([](BANKINGITEM& i) { i.amount = -12.34; }), QStringLiteral("{AMOUNT}"),
         QStringLiteral("0000001234")},
        {"a hundred million takes eleven digits", with([](BANKINGITEM& i) { i.amount = 100000000.0; }),
         QStringLiteral("{AMOUNT}"), QStringLiteral("10000000000")},
        {"institution ' 12'", with([](BANKINGITEM& i) { i.cust_institution = QStringLiteral(" 12"); }),
         QStringLiteral("{OTHER_INST}|"), QStringLiteral("12  |")},
        {"institution 004", with([](BANKINGITEM&) {}), QStringLiteral("{OTHER_INST}"), QStringLiteral("0004")},
        {"institution 0004", with([](BANKINGITEM& i) { i.cust_institution = QStringLiteral("0004"); }),
         QStringLiteral("{OTHER_INST}"), QStringLiteral("0004")},
        {"a name of 35 characters", with([](BANKINGITEM& i) { i.name = QStringLiteral("Abcdefghij").repeated(3) + "Klmno"; }),
         QStringLiteral("{OTHER_NAME}|"), QStringLiteral("Abcdefghij").repeated(3) + "|"},
        {"a reference of 20 characters", with([](BANKINGITEM& i) { i.ref_id = QStringLiteral("R123456789ABCDEFGHIJ"); }),
         QStringLiteral("{REF_ID}|{REF_ID12}"), QStringLiteral("R123456789ABCDEFGHI|R123456789AB")},
        {"accounts right and left", with([](BANKINGITEM&) {}),
         QStringLiteral("[{OTHER_ACCOUNT}][{OTHER_ACCOUNTLEFT}][{RET_ACCOUNT}][{RET_ACCOUNTLEFT}]"),
         QStringLiteral("[     9876543][9876543     ][     4455667][4455667     ]")},
        {"own account, branch and sundry", with([](BANKINGITEM&) {}),
         QStringLiteral("{RET_INSTITUTION}{RET_BRANCH}{OTHER_BRANCH}{SUNDRY}|"),
         QStringLiteral("00020001112345Rent Payment   |")},
        {"kinds and dates", with([](BANKINGITEM&) {}), QStringLiteral("{TRANSTYPE}{ITEMDATE}{FILE_CREATE_DATE}"),
         QStringLiteral("260014335014337")},
        {"fillers wherever they stand", with([](BANKINGITEM&) {}),
         QStringLiteral("[{SPACE3}][{ZERO4}][{ZERO0}][{SPACE 2}][{SPACE-1}]"), QStringLiteral("[   ][0000][][  ][]")},
        {"an unknown key stays", with([](BANKINGITEM&) {}), QStringLiteral("{NOPE}{AMOUNT}"),
         QStringLiteral("{NOPE}0000001234")},
        {"a value is never read as a template", with([](BANKINGITEM& i) { i.name = QStringLiteral("{SPACE9}{AMOUNT}"); }),
         QStringLiteral("{OTHER_NAME}|"), QStringLiteral("{SPACE9}{AMOUNT}              |")},
        {"the identity", with([](BANKINGITEM&) {}),
         QStringLiteral("[{CUST_NUM}][{SHORT_NAME}][{LONG_NAME}][{DATA_CENTRE}]"),
         QStringLiteral("[0123456789][Birch          ][Birch Holdings Ltd            ][00310]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, segmentOf(c.item, c.segment));
    }
}

// A template expanded again and again over one map writes what ExpandTemplate writes with the map as it is at each
// expansion: values changed since, and keys the map gained since, among them one the template first left standing.
TEST(BankTemplate, AnExpanderWritesEachTimeWhatTheMapHoldsThen)
{
    // Between them the templates hold a key missing from the map at first, a key inside doubled
    // braces, a brace left open at the end, one without keys, and an empty one.
    const QString templates[] = {QStringLiteral("[{A}][{B}]{SPACE2}[{{A}}]"), QStringLiteral("{B}{ZERO3}{A}{"),
                                 QStringLiteral("plain"), QString()};
    for (const QString& text : templates) {
        SCOPED_TRACE(text.toStdString());
        PlaceholderMap map{{QStringLiteral("{A}"), QStringLiteral("1")}};
        // Built once, before the map changes. It has to look values up at each expansion; a copy
        // taken here would fail from the second round on.
        TemplateExpander expander(map, text);
        QString written;
        QString expected;
        // Both strings grow from round to round, so the comparison also shows that appendTo keeps
        // what was written before.
        const auto expand = [&] {
            expander.appendTo(written);
            QString once = text;
            ExpandTemplate(map, once);
            expected += once;
            EXPECT_EQ(expected, written);
        };
        expand();
        map[QStringLiteral("{A}")] = QStringLiteral("22");
        expand();
        map[QStringLiteral("{B}")] = QStringLiteral("b");
        expand();
        // An empty value is not a missing key: {A} must vanish from the text instead of standing
        // there unexpanded. The value of {B} now looks like a key itself.
        map[QStringLiteral("{A}")] = QString();
        map[QStringLiteral("{B}")] = QStringLiteral("{A}");
        expand();
    }
}

TEST(BankFileText, BatchNumbersAndTotalsAreWideAtLeast)
{
    BankFormat format;
    format.header = QStringLiteral("{FILE_NUM}|{LINENUMBER}");
    format.debitSegment = QStringLiteral("x");
    format.trailer = QStringLiteral("{DEBIT_TOTAL}|{DEBIT_NUM}|{CREDIT_TOTAL}|{CREDIT_NUM}|{LINENUMBER}");
    // Kinds 0 and 3 share the debit group: 30.00 - 12.50 = 17.50, written as 1750 cents, with both
    // items counted. The batch 12345 has a digit more than its four and stays whole.
    BANKINGITEM up = item(1, 0, 30.0);
    BANKINGITEM down = item(2, 3, -12.5);
    const BankFileText file = buildBankFileText({up, down}, format, kIdentity, 12345, day(2014, 12, 3));
    const QStringList lines = file.text.split(QLatin1Char('\n'));
    ASSERT_EQ(3, lines.size());
    // The header sees no line number.
    EXPECT_EQ(QStringLiteral("12345|{LINENUMBER}"), lines[0]);
    // The signed sum: an amount edited below zero lowers its group's total.
    EXPECT_EQ(QStringLiteral("00000000001750|00000002|00000000000000|00000000|000000003"), lines[2]);
}

// An item's amount in whole cents: half a cent (as the double holds it) goes away from zero, a hair below half a
// cent goes down, the sign goes, and an amount wider than its ten digits stands whole.
TEST(BankFileText, AmountsAreWholeCentsHalfACentUp)
{
    BankFormat format;
    format.debitSegment = QStringLiteral("{AMOUNT}");
    // Without line feeds, header or head the text begins with the amount itself.
    format.lineFeed = QString();
    // The cases follow from the product with 100 in doubles: 2.675 gives exactly 267.5 and goes up
    // to 268, while 1.005 gives 100.49999999999999 and goes down to 100. 0.125 and 0.375 are held
    // exactly, so they are true halves.
    const struct {
        double amount;
        const char* cents;
    } cases[] = {{0.125, "0000000013"},       {0.375, "0000000038"}, {1.005, "0000000100"}, {2.675, "0000000268"},
                 {-0.125, "0000000013"},      {0.0, "0000000000"},   {123.45, "0000012345"},
                 {99999999.995, "10000000000"}};
    for (const auto& c : cases) {
        const BankFileText file = buildBankFileText({item(1, 3, c.amount)}, format, kIdentity, 1, day(2014, 12, 3));
        // The record's blank segments follow.
        EXPECT_EQ(QString::fromLatin1(c.cents) + u' ', file.text.left(qsizetype(std::strlen(c.cents)) + 1)) << c.amount;
    }
}

TEST(BankFileText, SettlementAccountsAreNumberedInTheOrderTheItemsNameThem)
{
    BankFormat format;
    // The header needs the complete account list although the items come after it, so the accounts
    // must be gathered before the header is expanded.
    format.header = QStringLiteral("{SETTLE_TOTAL}|{SETTLE_ACCTS}|");
    format.debitSegment = QStringLiteral("{SETTLE_NUM};");
    BANKINGITEM first = item(1, 0, 1.0);
    BANKINGITEM same = item(2, 3, 1.0);
    BANKINGITEM other = item(3, 3, 1.0);
    other.account = QStringLiteral("12-34");  // as the load leaves it: dashes go when it reads the row
    other.account.remove(QLatin1Char('-'));
    const BankFileText file = buildBankFileText({first, same, other}, format, kIdentity, 1, day(2014, 12, 3));
    const QStringList lines = file.text.split(QLatin1Char('\n'));
    ASSERT_EQ(3, lines.size());
    // An account takes 4+5+12 = 21 characters and the list has room for ten. Two are used, so 8 *
    // 21 = 168 blanks follow.
    EXPECT_EQ(QStringLiteral("02|000200011     4455667000200011        1234") + QString(168, QLatin1Char(' ')) + "|",
              lines[0]);
    // The second item repeats the first one's account and shares its number 01; the third has a
    // new one and gets 02.
    EXPECT_EQ(QStringLiteral("01;01;02;"), lines[1].left(9));
}

TEST(BankFileText, RunsThatCannotMakeAFileAreRefused)
{
    // Accounts 100000 to 100010 differ, one more than the list can hold. The limit counts even for
    // a format like this one, which has no settlement placeholder.
    std::vector<BANKINGITEM> eleven;
    for (int k = 0; k < 11; ++k) {
        eleven.push_back(item(k + 1, 1, 5.0));
        eleven.back().account = QString::number(100000 + k);
    }
    std::vector<BANKINGITEM> ten(eleven.begin(), eleven.end() - 1);
    // Spoils one template, chosen by a member pointer, and leaves the others as installed.
    const auto damaged = [](QString BankFormat::*part, const QString& text) {
        BankFormat format = installedFormat();
        format.*part = text;
        return format;
    };
    const struct {
        const char* name;
        std::vector<BANKINGITEM> items;
        BankFormat format;
        QString refusal;  // a part of it; empty when the file is made
    } cases[] = {
        {"eleven own accounts", eleven, installedFormat(), QStringLiteral("more than 10 of your accounts")},
        {"ten own accounts", ten, installedFormat(), QString()},
        {"a kind of 4", {item(1, 4, 5.0)}, installedFormat(), QStringLiteral("unknown kind (4)")},
        {"a kind of -1", {item(1, -1, 5.0)}, installedFormat(), QStringLiteral("unknown kind (-1)")},
        {"an open {SPACE", items(1, 0), damaged(&BankFormat::trailer, QStringLiteral("Z{SPACE1396")),
         QStringLiteral("no closing")},
        {"an open {ZERO", items(1, 0), damaged(&BankFormat::debitSegment, QStringLiteral("{ZERO1}{AMOUNT}{ZERO2")),
         QStringLiteral("no closing")},
        {"an open {ZERO in a part the run does not use", items(1, 0),
         damaged(&BankFormat::creditSegment, QStringLiteral("{ZERO")), QStringLiteral("no closing")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BankFileText file = buildBankFileText(c.items, c.format, kIdentity, 1, day(2014, 12, 3));
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(QString(), file.refusal);
            EXPECT_FALSE(file.text.isEmpty());
        } else {
            // A refusal comes with an empty text, so a caller cannot write half a file by mistake.
            EXPECT_TRUE(file.refusal.contains(c.refusal)) << file.refusal.toStdString();
            EXPECT_TRUE(file.text.isEmpty());
        }
    }
}

TEST(BankFileText, TheProposedNameCarriesBatchAndDay)
{
    // The batch is not padded as it is inside the file, and the name has no extension.
    EXPECT_EQ(QStringLiteral("banking12_20141203"), proposedBankFileName(12, day(2014, 12, 3)));
}

TEST(BankFileBytes, OneBytePerCharacterInWindows1252AndEveryBreakCrLf)
{
    // The euro and the long dash have codes of their own in Windows-1252, 80 and 97. The emoji is
    // two UTF-16 units in a QString but must become a single question mark.
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"plain", QStringLiteral("A1 z"), QByteArray("A1 z")},
        {"accents and the euro", QStringLiteral("é€ÿ\u2014"), QByteArray("\xE9\x80\xFF\x97")},
        {"outside the code page", QStringLiteral("a\u4E2Db\U0001F600c"), QByteArray("a?b?c")},
        {"line feeds", QStringLiteral("x\ny\r\nz\n"), QByteArray("x\r\ny\r\nz\r\n")},
        {"a lone carriage return stays", QStringLiteral("x\ry"), QByteArray("x\ry")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as hex so that a failure shows control characters and bytes above 7F readably.
        EXPECT_EQ(c.bytes.toHex(), bankFileBytes(c.text).toHex());
    }
}

TEST(BankFileBytes, AFormatBreakingLinesWithCrLfGetsOneCrLf)
{
    BankFormat format = installedFormat();
    format.lineFeed = QStringLiteral("\r\n");
    const QByteArray bytes =
        bankFileBytes(buildBankFileText(items(1, 0), format, kIdentity, 1, day(2014, 12, 3)).text);
    // Header, one debit record and trailer, with two breaks of two bytes between them and none at
    // the end.
    EXPECT_EQ(3 * 1464 + 2 * 2, bytes.size());
    EXPECT_EQ(2, bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains("\r\r"));
}

}  // namespace
