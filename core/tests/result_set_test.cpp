// Reading query results: rows built from the connector's char** rows, values by
// index and by name, null values, text decoding and the walk over a set.

#include "core/db/result_set.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

using Field = std::optional<QByteArray>;  // nullopt is SQL NULL

// The order of the names decides the column indexes. Each column gets the type 253, which
// InvalidIndexesRaise reads back.
CColumnList columnsOf(const QStringList& names)
{
    CColumnList columns;
    for (const QString& name : names)
        columns.Add(COLUMN{name, 253, 0});
    return columns;
}

// The connector's form of a row: one pointer per column (null for SQL NULL) and
// one length per column. The buffers go away as soon as the row is built.
CRow makeRow(const std::vector<Field>& values, const CColumnList& columns)
{
    std::vector<QByteArray> buffers;
    std::vector<char*> fields;
    std::vector<unsigned long> lengths;
    // Room for the whole row is set aside first, so the byte arrays stay where they are while
    // `fields` collects pointers into them.
    buffers.reserve(values.size());
    for (const Field& value : values) {
        if (value) {
            buffers.push_back(*value);
            // data() detaches the array from the caller's value, so overwriting the buffers later
            // does not change the test's input.
            fields.push_back(buffers.back().data());
            // The length goes along because a value may hold zero bytes and cannot be measured by
            // looking for its end.
            lengths.push_back(static_cast<unsigned long>(value->size()));
        } else {
            fields.push_back(nullptr);
            lengths.push_back(0);
        }
    }
    CRow row(fields.data(), lengths, columns);
    for (QByteArray& buffer : buffers)
        buffer.fill('#');  // the row must have its own copy
    return row;
}

// A set as the session fills it.
CResultSet makeSet(const QStringList& names, const std::vector<std::vector<Field>>& rows)
{
    CResultSet set;
    for (const QString& name : names)
        set.AddColumn(COLUMN{name, 253, 0});
    // The row count is told to the set separately; in this helper it comes before the rows,
    // elsewhere after them.
    set.SetRowCount(int(rows.size()));
    for (const auto& values : rows) {
        std::vector<QByteArray> buffers;
        std::vector<char*> fields;
        std::vector<unsigned long> lengths;
        buffers.reserve(values.size());
        for (const Field& value : values) {
            // A NULL still takes a place among the buffers, but its field must be set to nullptr
            // explicitly: data() of an empty QByteArray is a valid pointer and would mean an empty
            // text.
            buffers.push_back(value.value_or(QByteArray()));
            fields.push_back(value ? buffers.back().data() : nullptr);
            lengths.push_back(value ? static_cast<unsigned long>(value->size()) : 0);
        }
        // Passing the set's own column list is the usual case;
        // RowsOfAnotherColumnListKeepTheirOwnColumns passes a different one.
        set.AddRowToCache(fields.data(), lengths, set.GetColumnList());
    }
    return set;
}

CResultSet threeNumbers() { return makeSet({"n"}, {{QByteArray("1")}, {QByteArray("2")}, {QByteArray("3")}}); }

// Collects the first column from the set's current place to its end. It does not rewind, so a
// second walk over the same set finds nothing, and a partly read set gives only the rest.
QStringList walk(CResultSet& set)
{
    QStringList seen;
    // The loop ends on the first row that converts to 0, which is an empty row. A row holding only
    // an empty text does not end it.
    while (CRow row = set.GetNextRow())
        seen << row(0).str();
    return seen;
}

}  // namespace

TEST(ResultSetTest, ResultWithoutRowsAndNoResultAtAll)
{
    // A result with columns but no rows is still a result: it converts to 1 and counts 0 rows. A
    // set that never received a result converts to 0 and gives -1 for both counts. Callers can
    // tell the two apart, though GetNextRow gives an empty row for either.
    CResultSet noRows = makeSet({"ID", "Name"}, {});
    EXPECT_EQ(int(noRows), 1);
    EXPECT_FALSE(noRows.IsEmptyResult());
    EXPECT_EQ(noRows.GetRowCount(), 0);
    EXPECT_EQ(noRows.GetColumnCount(), 2);
    CRow first = noRows.GetNextRow();
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(int(first), 0);

    CResultSet none;
    EXPECT_EQ(int(none), 0);
    EXPECT_TRUE(none.IsEmptyResult());
    EXPECT_EQ(none.GetRowCount(), -1);
    EXPECT_EQ(none.GetColumnCount(), -1);
    EXPECT_TRUE(none.GetNextRow().IsEmpty());
}

TEST(ResultSetTest, WalkEndsWithEmptyRowsUntilRewind)
{
    CResultSet set = threeNumbers();
    EXPECT_EQ(walk(set), QStringList({"1", "2", "3"}));
    // Asking again after the end must neither start over nor fail.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(set.GetNextRow()) << "call " << i << " after the last row";
    set.Rewind();
    EXPECT_EQ(set.GetNextRow()(0).str(), QStringLiteral("1"));
}

TEST(ResultSetTest, CopiesAndMovesStartAtTheFirstRow)
{
    CResultSet set = threeNumbers();
    // Two rows are read first, so a copy that took over the reading place would start at "3"
    // instead of "1".
    set.GetNextRow();
    set.GetNextRow();

    CResultSet copy(set);
    EXPECT_EQ(walk(copy), QStringList({"1", "2", "3"}));
    CResultSet assigned;
    assigned = set;
    EXPECT_EQ(walk(assigned), QStringList({"1", "2", "3"}));
    // The original keeps its own place.
    EXPECT_EQ(walk(set), QStringList({"3"}));

    // The walk above left the set at its end. One row is then read, so the moved set has to go
    // back to the first row to give all three.
    set.Rewind();
    set.GetNextRow();
    CResultSet moved(std::move(set));
    EXPECT_EQ(walk(moved), QStringList({"1", "2", "3"}));
    EXPECT_EQ(moved.GetRowCount(), 3);
    EXPECT_EQ(moved.GetColumnCount(), 1);
}

TEST(ResultSetTest, ResetFreesRowsAndColumns)
{
    CResultSet set = threeNumbers();
    set.GetNextRow();
    // After Reset the set answers like one made by default: no result, and -1 for both counts.
    set.Reset();
    EXPECT_TRUE(set.IsEmptyResult());
    EXPECT_EQ(set.GetRowCount(), -1);
    EXPECT_EQ(set.GetColumnCount(), -1);
    EXPECT_EQ(set.GetColumnList().GetCount(), 0);
    EXPECT_TRUE(set.GetNextRow().IsEmpty());
}

TEST(ResultSetTest, AddingColumnsAndRowsGivesTheirIndexes)
{
    CResultSet set;
    EXPECT_EQ(set.AddColumn(COLUMN{"a", 3, 0}), 0);
    EXPECT_EQ(set.AddColumn(COLUMN{"b", 3, 0}), 1);
    const CRow row = makeRow({QByteArray("7"), QByteArray("8")}, set.GetColumnList());
    // The same row may be added more than once; each time it takes the next index.
    EXPECT_EQ(set.AddRowToCache(row), 0);
    EXPECT_EQ(set.AddRowToCache(row), 1);
    set.SetRowCount(2);
    // The two calls read different rows: "B" finds column "b" of the first, and index 0 is column
    // "a" of the second.
    EXPECT_EQ(set.GetNextRow()("B").str(), QStringLiteral("8"));
    EXPECT_EQ(set.GetNextRow()(0).str(), QStringLiteral("7"));
    EXPECT_FALSE(set.GetNextRow());
}

TEST(ResultSetTest, NameLookupIgnoresLetterCaseAndTakesTheFirstMatch)
{
    // An unaliased "ID" from two joined tables.
    const CColumnList columns = columnsOf({"ID", "Name", "id"});
    // Both the first and the last column match "id" in some letter case. Each spelling must give
    // 17 from column 0, not 99 from column 2, even where the later name matches exactly.
    const CRow row = makeRow({QByteArray("17"), QByteArray("Tremblay"), QByteArray("99")}, columns);
    for (const char* name : {"ID", "id", "Id", "iD"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(row(QString::fromLatin1(name)).str(), QStringLiteral("17"));
        // A name given as a plain char pointer takes another overload than the QString above and
        // must find the same column.
        EXPECT_EQ(row(name).intVal(), 17);
        EXPECT_EQ(columns(QString::fromLatin1(name)), 0);
    }
    EXPECT_EQ(row("NAME").str(), QStringLiteral("Tremblay"));
    // An unknown name gives -1 here, whereas an invalid index raises.
    EXPECT_EQ(columns(QStringLiteral("missing")), -1);
}

// Every way of naming a column finds it alike: a QString, UTF-8 bytes, Latin-1 text.
TEST(ResultSetTest, NamesMatchIgnoringLetterCaseOnly)
{
    const CColumnList columns = columnsOf({"ID", "N@", "Unité", "sum2", "sum4"});
    const CRow row = makeRow({QByteArray("1"), QByteArray("2"), QByteArray("3"), QByteArray("4"), QByteArray("5")},
                             columns);
    struct Case {
        const char* name;  // UTF-8
        int index;
    };
    // '@' and '`' differ by the bit that makes a letter's case, but are no letters.
    const Case cases[] = {
        {"id", 0},     {"N@", 1},   {"n@", 1},    {"n`", -1},  {"UNITÉ", 2}, {"unité", 2},
        {"Unite", -1}, {"SUM4", 4}, {"sum3", -1}, {"sum", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(columns(name), c.index);
        // The values count up from 1, so the value at index i is i + 1: "UNITÉ" finds index 2 and
        // reads "3". A name that is not found reads as empty.
        const QString expected = c.index < 0 ? QString() : QString::number(c.index + 1);
        EXPECT_EQ(row(name).str(), expected);
        EXPECT_EQ(row(c.name).str(), expected);
        // In Latin-1 the é is one byte, in UTF-8 two. The lookup must fold its case in both forms,
        // and matching bytes alone would not be enough.
        const QByteArray latin1 = name.toLatin1();
        EXPECT_EQ(columns(QLatin1StringView(latin1)), c.index);
        EXPECT_EQ(row(QLatin1StringView(latin1)).str(), expected);
    }
}

TEST(ResultSetTest, NullValuesReadAsEmptyZeroAndFalse)
{
    const CRow row = makeRow({QByteArray("1"), std::nullopt, QByteArray("x"), QByteArray("4"), QByteArray("5")},
                             columnsOf({"a", "b", "c", "d", "e"}));
    const CRow empty;
    // Index 5 is the first one past the five values and 99 lies far beyond; both read as null. A
    // negative index is null only on an empty row; on a row with values it raises, see
    // InvalidIndexesRaise.
    const struct {
        const char* what;
        CValue value;
    } cases[] = {
        {"NULL column", row(1)},
        {"NULL column by name", row("B")},
        {"unknown name", row("nope")},
        {"index 99 of five", row(99)},
        {"index 5 of five", row(5)},
        {"empty row", empty(0)},
        {"empty row, negative index", empty(-1)},
        {"empty row by name", empty("a")},
        {"default value", CValue()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Besides the null flag, each conversion must give its neutral value, so callers may
        // convert without asking isNull first.
        EXPECT_TRUE(c.value.isNull());
        EXPECT_TRUE(c.value.cstr().isEmpty());
        EXPECT_TRUE(c.value.str().isEmpty());
        EXPECT_TRUE(QString(c.value).isEmpty());
        EXPECT_EQ(c.value.intVal(), 0);
        EXPECT_EQ(c.value.longVal(), 0);
        EXPECT_EQ(c.value.doubleVal(), 0.0);
        EXPECT_FALSE(c.value.boolVal());
    }
    EXPECT_TRUE(row.IsNull(1));
    EXPECT_FALSE(row.IsNull(0));
    EXPECT_EQ(row.GetLength(1), 0u);
    EXPECT_TRUE(row.GetMBS(1).isEmpty());
    EXPECT_TRUE(row.GetBinary(1).isEmpty());
}

TEST(ResultSetTest, EmptyTextIsNotNull)
{
    // An empty text comes as a valid pointer with length 0, and only a null pointer means NULL.
    // The row also counts as filled, although its one value has no characters.
    const CRow row = makeRow({QByteArray("")}, columnsOf({"a"}));
    EXPECT_FALSE(row.IsEmpty());
    EXPECT_FALSE(row(0).isNull());
    EXPECT_TRUE(row(0).str().isEmpty());
    EXPECT_FALSE(row.IsNull(0));
}

TEST(ResultSetTest, InvalidIndexesRaise)
{
    const CColumnList columns = columnsOf({"a", "b", "c", "d", "e"});
    const CRow row = makeRow({QByteArray("1"), QByteArray("2"), QByteArray("3"), QByteArray("4"), QByteArray("5")},
                             columns);
    // Rows and column lists differ here. A row with values raises only for negative indexes and
    // reads past its end as null, while the list raises at both ends.
    EXPECT_THROW(row(-1), std::invalid_argument);
    EXPECT_THROW(row.GetMBS(-1), std::invalid_argument);
    EXPECT_THROW(row.GetLength(-1), std::invalid_argument);
    for (int index : {-1, 5, 99}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(columns(index), std::invalid_argument);
        EXPECT_THROW(columns.GetColumnInformation(index), std::invalid_argument);
    }
    EXPECT_EQ(columns(4), QStringLiteral("e"));
    EXPECT_EQ(columns.GetColumnInformation(2).name, QStringLiteral("c"));
    EXPECT_EQ(columns.GetColumnInformation(2).type, 253);
}

TEST(ResultSetTest, RowsWithoutValuesAreEmpty)
{
    const CColumnList columns = columnsOf({"a"});
    // A length without field pointers, and below a field pointer without lengths: each half alone
    // makes an empty row, the same as CRow().
    const CRow fromNull(nullptr, std::vector<unsigned long>{1}, columns);
    std::vector<char*> noFields{nullptr};
    const CRow withoutLengths(noFields.data(), {}, columns);
    for (const CRow& r : {fromNull, withoutLengths, CRow()}) {
        EXPECT_TRUE(r.IsEmpty());
        EXPECT_EQ(int(r), 0);
        EXPECT_EQ(r.GetCount(), 0);
        EXPECT_TRUE(r(0).isNull());
    }
}

TEST(ResultSetTest, TextIsDecodedFromUtf8OrTakenByteByByte)
{
    // The bytes before the first zero decide. If they are valid UTF-8, the text is decoded and
    // ends there; if not, every byte of the value becomes one character and zeros are kept.
    // "ab\xC3" ends inside a sequence and so gives three characters. The bytes after a zero are
    // not examined: "Apartment\0\xFF" is still "Apartment". Literals are split after a hex escape
    // where the next letter is itself a hex digit, because the escape would otherwise swallow it.
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain ASCII", "Unit 4B", QStringLiteral("Unit 4B")},
        {"accented letters",
         "Montr\xC3\xA9"
         "al, Qu\xC3\xA9"
         "bec",
         QStringLiteral("Montréal, Québec")},
        {"beyond the basic plane", "rent \xF0\x9F\x8F\xA0", QStringLiteral("rent \U0001F3E0")},
        {"text stops at a zero byte", QByteArray("abc\0def", 7), QStringLiteral("abc")},
        {"byte order mark kept", "\xEF\xBB\xBFx", QStringLiteral("\uFEFFx")},
        {"Latin-1 byte", "caf\xE9", QStringLiteral("café")},
        {"truncated sequence", "ab\xC3", QStringLiteral("abÃ")},
        {"overlong form", "\xC0\xAF", QStringLiteral("\u00C0\u00AF")},
        {"encoded surrogate", "\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u0080")},
        {"picture bytes keep their zeros", QByteArray("\x89PNG\0\0\x1A", 7),
         QString::fromLatin1(QByteArray("\x89PNG\0\0\x1A", 7))},
        {"ASCII of exactly eight bytes", "Rue Main", QStringLiteral("Rue Main")},
        {"accent in the last of ten bytes", "Unit 12 \xC3\xA9", QStringLiteral("Unit 12 é")},
        {"accent in the first of ten bytes",
         "\xC3\x89"
         "cole 12 ",
         QStringLiteral("École 12 ")},
        {"zero byte after nine ASCII bytes", QByteArray("Apartment\0\xFF", 11), QStringLiteral("Apartment")},
        {"zero byte first", QByteArray("\0abc", 4), QString()},
        {"Latin-1 byte in the last of seventeen", "seventeen bytes \xE9", QStringLiteral("seventeen bytes é")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CRow row = makeRow({c.bytes}, columnsOf({"v"}));
        EXPECT_EQ(row(0).str(), c.text);
        // The raw bytes stay complete even where the text stops at a zero byte.
        EXPECT_EQ(row.GetMBS(0), c.bytes);
        // The length counts bytes, not characters: "Unit 12 é" has nine characters and ten bytes.
        EXPECT_EQ(row.GetLength(0), static_cast<unsigned long>(c.bytes.size()));
    }
}

TEST(ResultSetTest, RawBytesAndBinaryText)
{
    // The size must be given, since a literal starting with a zero byte would otherwise make an
    // empty array.
    const QByteArray blob("\x00\xFF\x10\x00\xC3\xA9", 6);
    const CRow row = makeRow({QByteArray("1"), blob}, columnsOf({"ID", "picture"}));
    EXPECT_EQ(row.GetMBS(1), blob);
    EXPECT_EQ(row.GetMBS(QStringLiteral("Picture")), blob);
    EXPECT_TRUE(row.GetMBS(QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(row.GetLength(1), 6u);
    EXPECT_EQ(row.GetLength(QStringLiteral("PICTURE")), 6u);
    // A missing name and an index past the end both give length 0 instead of raising.
    EXPECT_EQ(row.GetLength(QStringLiteral("missing")), 0u);
    EXPECT_EQ(row.GetLength(7), 0u);
    // The last two bytes would decode to a single é, but the binary text keeps one character per
    // byte, so the size stays 6.
    const QString binary = row.GetBinary(1);
    ASSERT_EQ(binary.size(), 6);
    // The cast matters where char is signed: 0xFF would otherwise be compared as a negative
    // number.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(binary[k].unicode(), static_cast<unsigned char>(blob[k])) << "byte " << k;
}

TEST(ResultSetTest, ValuesOutliveTheirRowAndSet)
{
    // Declared outside the block so that both live on after the set was reset and destroyed. They
    // must hold on to their bytes themselves or share them, not point into the set.
    CValue kept;
    CRow keptRow;
    {
        CResultSet set = makeSet({"city"}, {{QByteArray("Trois-Rivi\xC3\xA8res")}});
        CRow row = set.GetNextRow();
        kept = row("city");
        keptRow = row;
        set.Reset();
    }
    EXPECT_EQ(kept.str(), QStringLiteral("Trois-Rivières"));
    EXPECT_EQ(keptRow(0).str(), QStringLiteral("Trois-Rivières"));
}

TEST(ResultSetTest, ValuesConvertToNumbers)
{
    const CRow row =
        makeRow({QByteArray("42"), QByteArray("-7"), QByteArray("1234.5"), QByteArray("1"), QByteArray("0")},
                columnsOf({"i", "neg", "d", "yes", "no"}));
    EXPECT_EQ(row("i").intVal(), 42);
    EXPECT_EQ(row("neg").longVal(), -7);
    EXPECT_DOUBLE_EQ(row("d").doubleVal(), 1234.5);
    EXPECT_TRUE(row("yes").boolVal());
    EXPECT_FALSE(row("no").boolVal());
}

// Ids and amounts read straight from a value's bytes are the numbers its text gives, whatever the bytes are.
TEST(ResultSetTest, NumbersReadFromTheBytesAreTheTextsNumbers)
{
    // The list covers signs, leading blanks, trailing letters, numbers too large or too small,
    // zero bytes and bytes that are no UTF-8. "12\0" is split from "34" because the escape would
    // otherwise read further digits as octal; the hex escapes before "5" and "8" are split for the
    // same reason.
    const Field cases[] = {
        QByteArray("42"),
        QByteArray(" -7x"),
        QByteArray("1234.5"),
        QByteArray("  +2.5E+2x"),
        QByteArray("-0.0001"),
        QByteArray("99999999999999999999"),
        QByteArray("1e400"),
        QByteArray("-1e-400"),
        QByteArray(".5e1"),
        QByteArray("12\0"
                   "34",
                   5),
        QByteArray("\xEF\xBB\xBF"
                   "5"),
        QByteArray("7\xC3\xA9"
                   "8"),
        QByteArray("3caf\xE9"),
        QByteArray("\t\n12"),
        QByteArray(""),
        QByteArray("abc"),
        std::nullopt,
    };
    for (const Field& value : cases) {
        SCOPED_TRACE(value ? value->toStdString() : "NULL");
        const CRow row = makeRow({value}, columnsOf({"v"}));
        EXPECT_EQ(row.GetBytes(0), row.GetMBS(0));
        // Only NULL gives null bytes; an empty text gives bytes that are empty but not null.
        EXPECT_EQ(row.GetBytes(0).isNull(), !value);
        EXPECT_EQ(row.GetInt(0), row(0).intVal());
        const double fromBytes = row.GetDouble(0), fromText = row(0).doubleVal();
        // The doubles are compared bit by bit, so the sign of a zero counts too. That concerns
        // "-1e-400", which is too small for a double, and == would take -0.0 and 0.0 as equal.
        EXPECT_EQ(std::memcmp(&fromBytes, &fromText, sizeof fromBytes), 0) << fromBytes << " " << fromText;
    }
    const CRow row = makeRow({QByteArray("5")}, columnsOf({"v"}));
    // The row has one value, so index 1 lies past its end and reads as zero or null, while -1
    // raises.
    EXPECT_EQ(row.GetInt(1), 0);
    EXPECT_EQ(row.GetDouble(1), 0.0);
    EXPECT_TRUE(row.GetBytes(1).isNull());
    EXPECT_THROW(row.GetInt(-1), std::invalid_argument);
    EXPECT_THROW(row.GetBytes(-1), std::invalid_argument);
    // A row without values has none at any index, as operator() finds.
    EXPECT_EQ(CRow().GetInt(-1), 0);
    EXPECT_TRUE(CRow().GetBytes(0).isNull());
}

// Shared texts are the rows' own texts, NULL and empty kept apart; a text repeated down the rows is made once.
TEST(ResultSetTest, SharedTextsAreTheRowsTextsMadeOnce)
{
    // "Property 1" stands at 0, 2 and 8, with a NULL, an empty text and other values in between;
    // the checks after the loop rely on these places.
    std::vector<std::vector<Field>> values = {
        {QByteArray("Property 1")},
        {QByteArray("Property 2")},
        {QByteArray("Property 1")},
        {std::nullopt},
        {QByteArray("")},
        {QByteArray("Montr\xC3\xA9"
                    "al")},
        {QByteArray("caf\xE9")},
        {QByteArray("ab\0cd", 5)},
        {QByteArray("Property 1")},
    };
    // Enough distinct texts that some fall on the same place among those kept.
    for (int i = 0; i < 5000; ++i)
        values.push_back({QByteArray("Unit ") + QByteArray::number(i)});
    CResultSet set = makeSet({"v"}, values);
    CSharedTexts shared;
    std::vector<QString> seen;
    while (const CRow row = set.GetNextRow()) {
        const QString text = shared(row, 0);
        SCOPED_TRACE(row.GetMBS(0).toStdString());
        EXPECT_EQ(text, row(0).str());
        // QString compares a null and an empty text as equal, so the null state needs its own
        // check.
        EXPECT_EQ(text.isNull(), row(0).str().isNull());
        // Keeping the texts alive also keeps their addresses distinct, which the pointer checks
        // below depend on.
        seen.push_back(text);
    }
    ASSERT_EQ(seen.size(), values.size());
    // Equal addresses mean one shared buffer, not just equal characters. constData() is used
    // because it does not detach a shared text.
    EXPECT_EQ(seen[2].constData(), seen[0].constData());
    EXPECT_EQ(seen[8].constData(), seen[0].constData());
    EXPECT_NE(seen[1].constData(), seen[0].constData());
    EXPECT_TRUE(seen[3].isNull());
    EXPECT_FALSE(seen[4].isNull());
}

TEST(ResultSetTest, ValueCountFollowsTheLengthsNotTheColumns)
{
    // Only two values, though the list names three columns.
    const CColumnList columns = columnsOf({"a", "b", "c"});
    // The lengths give two values, so the name "c" is found in the column list at index 2 but has
    // no value there, and reads as null.
    const CRow row = makeRow({QByteArray("x"), QByteArray("y")}, columns);
    EXPECT_EQ(row.GetCount(), 2);
    EXPECT_EQ(row("b").str(), QStringLiteral("y"));
    EXPECT_TRUE(row("c").isNull());
    EXPECT_EQ(row.GetColumns().GetCount(), 3);
}

TEST(ResultSetTest, RowsShareTheirResultsColumns)
{
    CResultSet set = threeNumbers();
    // The declarations run from left to right, so `a` is the first row and `b` the second.
    const CRow a = set.GetNextRow(), b = set.GetNextRow();
    EXPECT_EQ(a.GetColumns().GetCount(), 1);
    EXPECT_EQ(a.GetColumns()(0), QStringLiteral("n"));
    // Later changes to the set's list do not reach rows already built.
    set.GetColumnList().Empty();
    // The name is still found in any letter case after the set's list was emptied, so the row
    // keeps the columns it was built with.
    EXPECT_EQ(b("N").str(), QStringLiteral("2"));
}

TEST(ResultSetTest, LargeSetsKeepEveryValueAndOutliveTheSet)
{
    // Enough rows, some large, to fill several storage blocks; values of every length around a word.
    std::vector<std::vector<Field>> rows;
    // Every fifth text is NULL; the others have i % 23 letters. Row 27 holds "bbbb", and row 23 an
    // empty text that is not NULL. Rows 7, 1007 and 2007 hold 70000 bytes each.
    for (int i = 0; i < 3000; ++i)
        rows.push_back({QByteArray::number(i), i % 5 == 0 ? Field() : Field(QByteArray(i % 23, 'a' + i % 26)),
                        i % 1000 == 7 ? Field(QByteArray(70000, 'z'))
                                      : Field(QByteArray("Montr\xC3\xA9"
                                                         "al"))});
    std::vector<CRow> kept;
    {
        CResultSet set = makeSet({"n", "text", "city"}, rows);
        int i = 0;
        while (CRow row = set.GetNextRow()) {
            // The first column holds the row's own number, so a lost, doubled or misplaced row
            // shows at once.
            ASSERT_EQ(row(0).intVal(), i);
            ASSERT_EQ(row.IsNull(1), i % 5 == 0) << i;
            ASSERT_EQ(row("TEXT").str(), i % 5 == 0 ? QString() : QString(i % 23, QChar('a' + i % 26))) << i;
            // "Montréal" is 9 bytes for 8 characters, as its é takes two.
            ASSERT_EQ(row.GetLength(2), i % 1000 == 7 ? 70000u : 9u) << i;
            // Keeps rows 7, 507, 1007, 1507, 2007 and 2507, three of them with the large value.
            // None is a multiple of 5, so the check after the block needs no NULL case.
            if (i % 500 == 7)
                kept.push_back(row);
            ++i;
        }
        // Shows that the walk reached the last row and did not stop early.
        EXPECT_EQ(i, 3000);
    }
    // The set is gone by now, so these rows must keep their values and column names alive on their
    // own.
    for (const CRow& row : kept) {
        const int i = row(0).intVal();
        EXPECT_EQ(row(1).str(), QString(i % 23, QChar('a' + i % 26))) << i;
        EXPECT_EQ(row("city").str(), i % 1000 == 7 ? QString(70000, QChar('z')) : QStringLiteral("Montréal")) << i;
        EXPECT_EQ(row.GetColumns()(2), QStringLiteral("city"));
    }
}

TEST(ResultSetTest, CopiesShareRowsUntilOneAddsRows)
{
    CResultSet set = threeNumbers();
    // The copy is made before either set changes, and each then gets a fourth row of its own.
    CResultSet copy = set;
    std::vector<char*> fields;
    // The fields hold bare pointers, so the bytes need named variables that live through the
    // calls.
    QByteArray four("4"), five("5");
    fields = {four.data()};
    copy.AddRowToCache(fields.data(), {1}, copy.GetColumnList());
    copy.SetRowCount(4);
    fields = {five.data()};
    set.AddRowToCache(fields.data(), {1}, set.GetColumnList());
    set.SetRowCount(4);
    // If the two still shared their storage after the first addition, one row could show up in the
    // other set or replace its fourth.
    EXPECT_EQ(walk(copy), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(walk(set), QStringList({"1", "2", "3", "5"}));
}

TEST(ResultSetTest, RowsOfAnotherColumnListKeepTheirOwnColumns)
{
    CResultSet set;
    set.AddColumn(COLUMN{"a", 253, 0});
    const CColumnList other = columnsOf({"b"});
    QByteArray one("1"), two("2");
    std::vector<char*> fields{one.data()};
    set.AddRowToCache(fields.data(), {1}, set.GetColumnList());
    fields = {two.data()};
    // This row comes with another column list than the set's own, and that list must stay with it.
    set.AddRowToCache(fields.data(), {1}, other);
    set.SetRowCount(2);
    EXPECT_EQ(set.GetNextRow()("a").str(), QStringLiteral("1"));
    const CRow second = set.GetNextRow();
    EXPECT_EQ(second("b").str(), QStringLiteral("2"));
    // The set does have a column "a", but names are looked up in the row's own list, which has
    // only "b".
    EXPECT_TRUE(second("a").isNull());
}
