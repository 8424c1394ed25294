/*
 * Writes records to the database and reads them back, to show that the columns keep their values.
 * The table is first described from information_schema, and each record column that is both
 * written and read gets a list of values fitted to its type and size. Each round then writes one
 * value per column to the same row, loads the row into a fresh record and compares. Text columns
 * are also compared with the stored bytes. Differences are gathered into one message, while a
 * failed write or load ends the run at once.
 */
#include "tests/support/record_round_trip.h"

#include "core/db/dbperm.h"
#include "core/records/db_item.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace ht::test {

namespace {

using Kind = RecordColumn::Kind;
using Value = RecordColumn::Value;

// The table column as the server describes it.
struct TableColumn {
    QString dataType;  // "int", "varchar", "datetime", ...
    bool isUnsigned = false;
    bool nullable = true;
    long long maxChars = 0;   // 0: not a character column
    long long maxOctets = 0;  // 0: not a character or byte column
    int precision = 0;
    int scale = 0;
    QString charset;
};

// Keys are lower-case column names, and recordRoundTrip looks them up in lower case too, so the
// record and the table may differ in case. A table the database does not have gives an empty map.
std::map<QString, TableColumn> describeTable(DBPERM& db, const QString& table)
{
    CResultSet result = db.MakeResultSet(
        QStringLiteral("SELECT COLUMN_NAME AS n, DATA_TYPE AS t, COLUMN_TYPE AS ct, IS_NULLABLE AS nl, "
                       "CHARACTER_MAXIMUM_LENGTH AS cm, CHARACTER_OCTET_LENGTH AS om, NUMERIC_PRECISION AS p, "
                       "NUMERIC_SCALE AS s, CHARACTER_SET_NAME AS cs FROM information_schema.COLUMNS "
                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ")
        + sqlText(table));
    std::map<QString, TableColumn> columns;
    for (CRow row = result.GetNextRow(); !row.IsEmpty(); row = result.GetNextRow()) {
        TableColumn c;
        c.dataType = row("t").str().toLower();
        // DATA_TYPE says only "int"; the sign is found in COLUMN_TYPE, as in "int unsigned".
        c.isUnsigned = row("ct").str().contains(QStringLiteral("unsigned"), Qt::CaseInsensitive);
        c.nullable = row("nl").str() == QStringLiteral("YES");
        c.maxChars = row("cm").str().toLongLong();
        c.maxOctets = row("om").str().toLongLong();
        c.precision = row("p").intVal();
        c.scale = row("s").intVal();
        c.charset = row("cs").str().toLower();
        columns[row("n").str().toLower()] = c;
    }
    return columns;
}

// The endings cover char and varchar as well as tinytext, text, mediumtext and longtext.
bool isTextType(const QString& type)
{
    return type.endsWith(QStringLiteral("char")) || type.endsWith(QStringLiteral("text"));
}

// The integer range of an integer or fixed-point column; the widest range
// for any other type.
std::pair<long long, long long> integerRange(const TableColumn& c)
{
    constexpr long long widest = std::numeric_limits<long long>::max();
    struct Range {
        const char* type;
        long long low;
        long long high;
        long long highUnsigned;
    };
    // An unsigned bigint stops at the largest long long, because a Value holds whole numbers as
    // signed 64-bit.
    static const Range ranges[] = {
        {"tinyint", -128, 127, 255},
        {"smallint", -32768, 32767, 65535},
        {"mediumint", -8388608, 8388607, 16777215},
        {"int", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 4294967295LL},
        {"bigint", std::numeric_limits<long long>::min(), widest, widest},
    };
    for (const Range& r : ranges)
        if (c.dataType == QLatin1String(r.type))
            return c.isUnsigned ? std::pair(0LL, r.highUnsigned) : std::pair(r.low, r.high);
    // The precision of a bit column is its number of bits, so bit(8) gives 0 to 255. From 63 bits
    // on the shift would overflow, so the widest number is used.
    if (c.dataType == QStringLiteral("bit"))
        return {0, c.precision >= 63 ? widest : (1LL << c.precision) - 1};
    // Whole digits only: decimal(10,2) has 10 - 2 = 8 of them and gives 99999999. The cap of 18
    // digits keeps the power of ten within a long long.
    if (c.dataType == QStringLiteral("decimal")) {
        const long long high = (long long)std::pow(10.0, std::min(c.precision - c.scale, 18)) - 1;
        return {c.isUnsigned ? 0 : -high, high};
    }
    return {std::numeric_limits<long long>::min(), widest};
}

// Keeps the characters the column's character set can hold.
QString fitCharset(const QString& text, const QString& charset)
{
    // An empty name means a column without a character set; these three cases need no filtering.
    if (charset.isEmpty() || charset == QStringLiteral("utf8mb4") || charset == QStringLiteral("binary"))
        return text;
    QString out;
    // Goes by code points, not by QChar, so that an emoji is kept or dropped whole and not as two
    // surrogates. Names starting with "utf8" other than utf8mb4 keep up to U+FFFF; latin1 leaves
    // out 0x80 to 0x9F, which MySQL maps to other characters; an unlisted set keeps ASCII only.
    for (const char32_t ch : text.toUcs4()) {
        bool keep = ch < 0x80;
        if (charset.startsWith(QStringLiteral("utf8")))
            keep = ch <= 0xFFFF;
        else if (charset == QStringLiteral("latin1"))
            keep = ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF);
        if (keep)
            out += QString::fromUcs4(&ch, 1);
    }
    return out;
}

// Counts code points, as the column's length does, where QString::size() would count an emoji as
// two. A count of 0 means no limit.
QString firstCharacters(const QString& text, long long count)
{
    const QList<uint> ucs4 = text.toUcs4();
    if (count <= 0 || ucs4.size() <= count)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), qsizetype(count));
}

std::vector<Value> numberValues(const RecordColumn& column, const TableColumn& table)
{
    if (column.minimum == 0 && column.maximum == 1)  // a bool
        return {1LL, 0LL};
    const auto [low, high] = integerRange(table);
    // The narrower of the record's range and the column's applies: a record maximum of 65535 on a
    // signed smallint gives 32767.
    const long long lowest = std::max(column.minimum, low);
    const long long highest = std::min(column.maximum, high);
    std::vector<Value> values{highest, lowest, 0LL, 1LL};
    if (lowest < 0)
        values.push_back(-1LL);
    return values;
}

// A DECIMAL, or a DOUBLE or FLOAT declared with its digits (double(10,2)):
// the column keeps precision - scale whole digits and scale places.
bool hasFixedDigits(const TableColumn& table)
{
    return table.dataType == QStringLiteral("decimal")
        || ((table.dataType == QStringLiteral("double") || table.dataType == QStringLiteral("float"))
            && table.scale > 0);
}

// The places a decimal keeps through its column.
int decimalPlaces(const RecordColumn& column, const TableColumn& table)
{
    // The smaller count wins: a record with 2 decimals on a decimal(10,4) column keeps 2 places.
    if (hasFixedDigits(table))
        return std::min(column.decimals, table.scale);
    if (table.dataType == QStringLiteral("double") || table.dataType == QStringLiteral("float")
        || isTextType(table.dataType))
        return column.decimals;
    // Other types, such as int, take whole numbers only.
    return 0;
}

std::vector<Value> decimalValues(const RecordColumn& column, const TableColumn& table)
{
    const int places = decimalPlaces(column, table);
    // Whole digits the column keeps, within what a double holds exactly.
    int digits = 15 - places;
    // For decimal(10,2) and 2 places, digits is min(13, 8) = 8, step is 0.01 and the largest value
    // 99999999.99. A float is held to 6 significant digits in all. An int has log10(2147483647) =
    // 9.33, cut to 9 digits, so its largest value is 999999999, which surely fits.
    if (hasFixedDigits(table))
        digits = std::min(digits, table.precision - table.scale);
    else if (table.dataType == QStringLiteral("float"))
        digits = std::min(digits, 6 - places);
    else if (table.dataType != QStringLiteral("double") && !isTextType(table.dataType))
        digits = std::min(digits, int(std::log10(double(integerRange(table).second))));
    const double step = std::pow(10.0, -places);
    const double largest = std::pow(10.0, digits) - step;
    // For double, float and text columns integerRange returns the widest range, so they count as
    // signed unless the column is declared unsigned.
    const bool negative = !table.isUnsigned && integerRange(table).first < 0;
    std::vector<Value> values{largest, step, 0.0};
    if (negative) {
        values.push_back(-largest);
        values.push_back(-step);
    }
    // This number needs four whole digits and one decimal place, so it is left out where the
    // column is narrower.
    if (digits >= 4 && places >= 1)
        values.push_back(1234.5);
    return values;
}

std::vector<Value> textValues(const TableColumn& table, bool allowEmpty)
{
    // Quotes, backslashes, SQL comment marks, percent signs, control characters, a NUL and
    // characters beyond U+FFFF show up mistakes in escaping, formatting and conversion. The last
    // entry is the empty text.
    const QString texts[] = {
        QStringLiteral("O'Brien's \"flat\""),
        QStringLiteral("C:\\rent\\2024\\"),
        QStringLiteral("x'); DELETE FROM units; -- "),
        QStringLiteral("%s'%1 %d %% %n"),
        QStringLiteral("租金 😀 𝄞 Émilie-Thérèse"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"),
        QStringLiteral("\\' OR '1'='1"),
        QStringLiteral("tab\tline\nreturn\r\nend\x1a"),
        QStringLiteral("trailing backslash \\"),
        QStringLiteral("100% _done_ \\_"),
        QString(),
    };
    std::vector<Value> values;
    for (const QString& t : texts) {
        // The character set is applied before the length, so that dropped characters do not use up
        // room. With latin1 and 5 characters the fifth text becomes three spaces and "Ém"; cut
        // first, it would shrink to two spaces.
        const QString fitted = firstCharacters(fitCharset(t, table.charset), table.maxChars);
        // A text can also become empty through the filter, so the fitted text is tested and not
        // the original.
        if (allowEmpty || !fitted.isEmpty())
            values.push_back(fitted);
    }
    // The longest text the column holds, in its widest characters.
    if (table.maxChars > 0) {
        // The bytes per character turn the octet limit into a character limit. A utf8mb4 text
        // column of 65535 octets holds 65535 / 4 = 16383 emoji, while a varchar(50) with 200
        // octets holds its full 50.
        const bool full = table.charset == QStringLiteral("utf8mb4");
        const QString wide = full ? QStringLiteral("😀") : fitCharset(QStringLiteral("é"), table.charset);
        const long long bytes = full ? 4 : table.charset.startsWith(QStringLiteral("utf8")) ? 2 : 1;
        long long count = std::min(table.maxChars, table.maxOctets > 0 ? table.maxOctets / bytes : table.maxChars);
        // Keeps a longtext, which could take gigabytes, to a size that is quick to send.
        count = std::min(count, 16383LL);
        // A character set that cannot hold the accented letter leaves wide empty, and a plain x
        // fills the column instead.
        values.push_back((wide.isEmpty() ? QStringLiteral("x") : wide).repeated(qsizetype(count)));
    }
    return values;
}

bool isTimestamp(const TableColumn& table) { return table.dataType == QStringLiteral("timestamp"); }

std::vector<Value> dateValues(const RecordColumn& column, const TableColumn& table)
{
    // The record column's kind decides, not the table's type. A DateTime column bound to a DATE in
    // the table keeps its time here, so the lost time is reported as a difference.
    const bool withTime = column.kind == Kind::DateTime;
    std::vector<COleDateTime> days;
    // TIMESTAMP ends on 2038-01-19 at 03:14:07 UTC, so its values come from a narrower span than
    // those of DATE and DATETIME.
    if (isTimestamp(table)) {
        days = {COleDateTime(1971, 1, 1, 0, 0, 0), COleDateTime(2038, 1, 18, 23, 59, 59),
                COleDateTime(2024, 2, 29, 13, 5, 9)};
    } else {
        // OLE dates count days from 1899-12-30, so that date is day 0. Before it the day number is
        // negative while the time still counts upward: 18:00 on 1899-12-29 is -1.75, which a plain
        // subtraction gets wrong.
        days = {COleDateTime(2024, 2, 29, 13, 5, 9),    COleDateTime(1000, 1, 1, 0, 0, 0),
                COleDateTime(9999, 12, 31, 23, 59, 59), COleDateTime(1899, 12, 30, 0, 0, 0),
                COleDateTime(1899, 12, 29, 18, 0, 1),   COleDateTime(1800, 6, 15, 6, 30, 15)};
    }
    std::vector<Value> values;
    for (const COleDateTime& d : days)
        values.push_back(withTime ? d : COleDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), 0, 0, 0));
    // A TIMESTAMP that may not be NULL takes the current time for NULL.
    if (!isTimestamp(table) || table.nullable || column.nullAs == NullDate::AsEmpty)
        values.push_back(nullDate());
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    values.push_back(invalid);  // written as '', the zero date
    return values;
}

std::vector<Value> binaryValues(const TableColumn& table)
{
    // Holds each byte value from 0 to 255 once, in order.
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every.append(char(b));
    // The explicit length of 6 keeps the NUL and the quote after it; without it the array would
    // end at the NUL.
    std::vector<QByteArray> bytes{every, QByteArray(1, '\0'), QByteArray("'\\%s\0'", 6), QByteArray()};
    std::vector<Value> values;
    for (QByteArray& b : bytes) {
        // Cuts the value to the column's size, so a binary(16) gets bytes 0 to 15 of the first
        // one.
        if (table.maxOctets > 0)
            b.truncate(qsizetype(table.maxOctets));
        values.push_back(b);
    }
    return values;
}

// What a written value reads back as.
Value expectedRead(const RecordColumn& column, const TableColumn& table, const Value& written)
{
    switch (column.kind) {
    // A text is expected back only up to its first NUL: "nul", NUL, "inside" reads as "nul". The
    // HEX comparison in recordRoundTrip covers the rest.
    case Kind::Text: return std::get<QString>(written).section(QChar(0), 0, 0);
    case Kind::Date:
    case Kind::DateTime: {
        const COleDateTime& d = std::get<COleDateTime>(written);
        // NULL, or the zero date. A time written into a DATE column is lost,
        // and reported.
        if (d.GetStatus() == COleDateTime::valid)
            return d;
        // The column chooses how a missing date reads: as the null date, or as an invalid date
        // with day number 0. sameValue compares that day number, so it must be set here.
        if (!column.noDateInvalid)
            return nullDate();
        COleDateTime noDate;
        noDate.m_dt = 0.0;
        noDate.SetStatus(COleDateTime::invalid);
        return noDate;
    }
    case Kind::Binary:
        // MySQL fills a BINARY column with zero bytes on the right: the single byte 27 in a
        // binary(4) reads back as 27 00 00 00. VARBINARY and BLOB columns return what was written.
        if (table.dataType == QStringLiteral("binary"))
            return std::get<QByteArray>(written).leftJustified(qsizetype(table.maxOctets), '\0');
        return written;
    default: return written;
    }
}

bool sameValue(const RecordColumn& column, const TableColumn& table, const Value& a, const Value& b)
{
    // Doubles are compared as text rounded to the places the column keeps, since the trip through
    // the database may change the last bits. With 2 places 0.3 and 0.30000000000000004 are both
    // "0.30".
    if (column.kind == Kind::Decimal) {
        const int places = decimalPlaces(column, table);
        return QString::number(std::get<double>(a), 'f', places) == QString::number(std::get<double>(b), 'f', places);
    }
    // Two invalid dates are the same when they stand for the same day number.
    const auto* da = std::get_if<COleDateTime>(&a);
    const auto* db = std::get_if<COleDateTime>(&b);
    if (da && db && da->GetStatus() == COleDateTime::invalid && db->GetStatus() == COleDateTime::invalid)
        return da->m_dt == db->m_dt;
    return a == b;
}

// Makes a value readable in a failure message. Long texts and bytes are shortened and followed by
// their full size, so two values that differ only further on can look alike.
QString describe(const Value& v)
{
    if (const auto* n = std::get_if<long long>(&v))
        return QString::number(*n);
    if (const auto* d = std::get_if<double>(&v))
        return QString::number(*d, 'f', 6);
    if (const auto* t = std::get_if<QString>(&v)) {
        QString shown;
        // Control characters appear as codes, so a tab shows as \x09 and cannot break up the
        // message.
        for (const QChar c : t->left(60))
            shown += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'))
                                        : QString(c);
        return QLatin1Char('"') + shown
            + (t->size() > 60 ? QStringLiteral("...\" (%1)").arg(t->size()) : QStringLiteral("\""));
    }
    if (const auto* d = std::get_if<COleDateTime>(&v)) {
        switch (d->GetStatus()) {
        case COleDateTime::valid: return d->Format(QStringLiteral("%Y-%m-%d %H:%M:%S"));
        case COleDateTime::null: return QStringLiteral("(null date)");
        case COleDateTime::invalid: return QStringLiteral("(invalid date)");
        }
    }
    if (const auto* b = std::get_if<QByteArray>(&v))
        return QStringLiteral("X'%1'%2 (%3 bytes)")
            .arg(QString::fromLatin1(b->left(24).toHex()), b->size() > 24 ? QStringLiteral("...") : QString())
            .arg(b->size());
    return QStringLiteral("?");
}

// Backticks let a column be named like an SQL keyword.
QString quoted(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

// One column under test with its table description and values. The column pointer is not owned: it
// points at an entry of the prototype's column list, which must outlive the plan.
struct Plan {
    const RecordColumn* column;
    TableColumn table;
    std::vector<Value> values;
};

}  // namespace

::testing::AssertionResult recordRoundTrip(const CDBItem& prototype)
{
    const RecordClass* recordClass = prototype.GetRuntimeClass();
    // The runtime class creates empty records of the prototype's own type; the other overload
    // takes any factory.
    return recordRoundTrip(prototype, [recordClass] { return recordClass->CreateObject(); });
}

::testing::AssertionResult recordRoundTrip(const CDBItem& prototype,
                                           const std::function<std::unique_ptr<CDBItem>()>& create)
{
    const RecordClass* recordClass = prototype.GetRuntimeClass();
    DBPERM* db = prototype.db;
    if (!db || prototype.table.isEmpty())
        return ::testing::AssertionFailure() << "the prototype needs a session and a table";
    // Starts each record to be written from the prototype's values, so that columns without a plan
    // are filled as the caller prepared them. The result is null when create() returns null.
    auto newRecord = [&] {
        std::unique_ptr<CDBItem> r = create();
        if (r)
            r->Copy(&prototype);
        return r;
    };
    std::unique_ptr<CDBItem> scratch = newRecord();
    if (!scratch)
        return ::testing::AssertionFailure() << recordClass->className << " cannot be created";

    // The column bound to the record's name, which may have to stay filled.
    const QString marker = QStringLiteral("\x01name");
    scratch->name = marker;

    const std::map<QString, TableColumn> tableColumns = describeTable(*db, prototype.table);
    std::vector<Plan> plans;
    size_t rounds = 0;
    for (const RecordColumn& c : prototype.Columns().columns()) {
        // A column that is only written or only read has nothing to compare.
        if (!c.written() || !c.read() || !c.set || !c.get)
            continue;
        // A record column the table lacks fails the test before anything is written.
        const auto found = tableColumns.find(c.name.toLower());
        if (found == tableColumns.end())
            return ::testing::AssertionFailure()
                << "column " << c.name.toStdString() << " is not in table " << prototype.table.toString().toStdString();
        Plan plan{&c, found->second, {}};
        switch (c.kind) {
        case Kind::Number: plan.values = numberValues(c, plan.table); break;
        case Kind::Decimal: plan.values = decimalValues(c, plan.table); break;
        case Kind::Text: {
            // The name column is the one whose getter returns the marker set on the scratch
            // record, whatever its name in the table. Only this column may lose the empty text
            // from its values.
            const bool isName = c.get(*scratch) == Value(marker);
            plan.values = textValues(plan.table, prototype.allow_empty_name || !isName);
            break;
        }
        case Kind::Date:
        case Kind::DateTime: plan.values = dateValues(c, plan.table); break;
        case Kind::Binary: plan.values = binaryValues(plan.table); break;
        // Other kinds are skipped before they count towards the rounds.
        default: continue;
        }
        // The longest list sets the number of rounds, and shorter ones start over: with 11 rounds,
        // a list of 4 is used as 0 1 2 3 0 1 2 3 0 1 2.
        rounds = std::max(rounds, plan.values.size());
        plans.push_back(std::move(plan));
    }
    if (plans.empty())
        return ::testing::AssertionFailure() << recordClass->className << " has no column to write and read";

    // The row goes again however the rounds end.
    struct RowRemover {
        DBPERM* session;
        QString table;
        // Stays -1 until the insert has given an ID, so nothing is deleted when the first write
        // fails.
        int id = -1;
        ~RowRemover()
        {
            if (id > 0)
                session->PerformQuickQuery(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ID = ")
                                           + sqlNumber(id));
        }
    } remover{db, prototype.table};
    QStringList faults;
    int id = -1;
    // The limit is checked between rounds, so a round that passes 40 faults is still finished.
    for (size_t round = 0; round < rounds && faults.size() < 40; ++round) {
        std::unique_ptr<CDBItem> written = newRecord();
        // The ID is -1 in the first round, which inserts the row; later rounds carry its ID and
        // write over the same row.
        written->PutID(id);
        for (const Plan& p : plans)
            p.column->set(*written, p.values[round % p.values.size()]);
        if (!written->WriteData())
            return ::testing::AssertionFailure() << "round " << round << ": WriteData failed (" << db->LastError()
                                                 << " " << db->LastErrorMessage().toStdString() << ")";
        // The remover learns the ID before any later check can return, so the row is deleted on
        // those paths too.
        if (id == -1)
            remover.id = id = written->ID;
        if (id <= 0)
            return ::testing::AssertionFailure() << "the insert gave no ID";

        // Made by create() and not newRecord(): with the prototype's values already in it, a
        // column that GetItem leaves unfilled could pass as read. It gets only the session, the
        // restrictions and the ID.
        std::unique_ptr<CDBItem> back = create();
        back->SetDB(db);
        back->restrictions = prototype.restrictions;
        back->PutID(id);
        if (!CDBItem::GetItem(back.get()))
            return ::testing::AssertionFailure() << "round " << round << ": GetItem failed";

        // Texts in full, as the table holds them.
        QStringList hexes;
        for (const Plan& p : plans)
            if (p.column->kind == Kind::Text)
                hexes << QStringLiteral("HEX(%1)").arg(quoted(p.column->name));
        CRow stored;
        // Without a text column the SELECT would have an empty list.
        if (!hexes.isEmpty()) {
            CResultSet result = db->MakeResultSet(QStringLiteral("SELECT ") + hexes.join(QStringLiteral(", "))
                                                  + QStringLiteral(" FROM ") + prototype.table
                                                  + QStringLiteral(" WHERE ID = ") + sqlNumber(id));
            stored = result.GetNextRow();
        }

        // Counts text plans only, in the order in which the SELECT lists them, so it must advance
        // for each text plan, whether or not its value matches.
        int hexIndex = 0;
        for (const Plan& p : plans) {
            const Value& value = p.values[round % p.values.size()];
            const Value expected = expectedRead(*p.column, p.table, value);
            const Value got = p.column->get(*back);
            if (!sameValue(*p.column, p.table, expected, got))
                faults << QStringLiteral("round %1, column %2: wrote %3, read back %4")
                              .arg(round)
                              .arg(p.column->name, describe(value), describe(got));
            if (p.column->kind == Kind::Text) {
                // Compares the whole value as UTF-8 bytes, past any NUL: "nul", NUL, "inside" must
                // be stored as 6E756C00696E73696465. Upper case matches the digits HEX returns.
                const QString hex = QString::fromLatin1(std::get<QString>(value).toUtf8().toHex().toUpper());
                if (stored(hexIndex).str() != hex)
                    faults << QStringLiteral("round %1, column %2: wrote %3, the table holds X'%4'")
                                  .arg(round)
                                  .arg(p.column->name, describe(value), stored(hexIndex).str().left(60));
                ++hexIndex;
            }
        }
    }
    if (!faults.isEmpty())
        return ::testing::AssertionFailure() << recordClass->className << ":\n"
                                             << faults.join(QLatin1Char('\n')).toStdString();
    return ::testing::AssertionSuccess() << recordClass->className << ": " << rounds << " rounds of " << plans.size()
                                         << " columns";
}

}  // namespace ht::test
