// Splitting SQL scripts into statements as the mariadb client does: quotes,
// escapes, comments, DELIMITER lines and empty pieces.

#include "core/db/sql_script.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable statements in the failure messages.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// One row of the table. Each script goes through the splitter whole, so a row can also show how a
// DELIMITER line changes the statements after it.
struct SplitCase {
    // Shown in failures only. It holds blanks, which gtest does not allow in a test's own name.
    const char* name;
    // Read as UTF-8 up to the terminating null, so a script here cannot contain a null character.
    const char* script;
    // The statements in order, without their delimiters and without blanks at either end. Quotes
    // and escapes stay as written. An empty list means that nothing is left to run.
    QStringList expected;
};

// gtest finds this overload through the namespace of SplitCase, so it has to stand beside the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class SqlScriptSplit : public ::testing::TestWithParam<SplitCase> {};

// The lists are compared whole, so a statement that is missing, added or out of order fails the
// row.
TEST_P(SqlScriptSplit, GivesTheClientsStatements)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(c.expected, ht::splitSqlScript(QString::fromUtf8(c.script))) << c.name;
}

const SplitCase kCases[] = {
    {"plain", "SELECT 1;\nSELECT 2;\n", {"SELECT 1", "SELECT 2"}},
    {"several on one line", "UPDATE a SET x=1; UPDATE b SET y=2;", {"UPDATE a SET x=1", "UPDATE b SET y=2"}},
    {"statement over lines", "ALTER TABLE t\n  ADD COLUMN c int;\n", {"ALTER TABLE t\n  ADD COLUMN c int"}},
    {"semicolon in single quotes", "INSERT INTO t VALUES ('a;b');", {"INSERT INTO t VALUES ('a;b')"}},
    {"semicolon in double quotes", "INSERT INTO t VALUES (\"a;b\");", {"INSERT INTO t VALUES (\"a;b\")"}},
    {"semicolon in backticks", "SELECT `a;b` FROM t;", {"SELECT `a;b` FROM t"}},
    {"escaped quote", "SELECT 'it\\'s; fine';SELECT 2;", {"SELECT 'it\\'s; fine'", "SELECT 2"}},
    {"doubled quote", "SELECT 'it''s; fine';", {"SELECT 'it''s; fine'"}},
    {"escaped backslash before the closing quote", "SELECT 'a\\\\';SELECT 'b';", {"SELECT 'a\\\\'", "SELECT 'b'"}},
    {"backslash is plain in backticks", "SELECT `a\\`;SELECT 1;", {"SELECT `a\\`", "SELECT 1"}},
    {"other quotes inside quotes", "SELECT '\"`;';", {"SELECT '\"`;'"}},
    {"quoted value over lines", "INSERT INTO t VALUES ('a;\nb');", {"INSERT INTO t VALUES ('a;\nb')"}},
    {"dash comment", "-- drop; everything\nSELECT 1; -- after; it\n", {"SELECT 1"}},
    {"dash comment inside a statement", "SELECT 1 -- one; two\n + 2;", {"SELECT 1 \n + 2"}},
    {"two dashes without a blank are an operator", "SELECT 5--1;", {"SELECT 5--1"}},
    {"hash comment", "# note; here\nSELECT 1;", {"SELECT 1"}},
    {"block comment", "SELECT /* a; b */ 1;", {"SELECT   1"}},
    {"block comment over lines", "/* first;\nsecond; */\nSELECT 1;", {"SELECT 1"}},
    {"comment markers inside quotes", "SELECT '-- x; # y /* z */';", {"SELECT '-- x; # y /* z */'"}},
    {"executable comment kept", "SELECT /*!50001 1 */;", {"SELECT /*!50001 1 */"}},
    {"empty pieces dropped", ";;SELECT 1;;  ;\n;", {"SELECT 1"}},
    {"only comments and blanks", "-- nothing\n\n  \n/* none */\n", {}},
    {"empty script", "", {}},
    {"last statement without delimiter", "SELECT 1;\nSELECT 2\n", {"SELECT 1", "SELECT 2"}},
    {"crlf line ends", "SELECT 1;\r\n-- note\r\nSELECT 2;\r\n", {"SELECT 1", "SELECT 2"}},
    // The client drops the CR of each CRLF line end, inside quotes too; a CR
    // anywhere else stays.
    {"crlf inside single quotes", "INSERT INTO t VALUES ('a\r\nb');\r\n", {"INSERT INTO t VALUES ('a\nb')"}},
    {"crlf inside double quotes and backticks", "SELECT \"a\r\nb\", `c\r\nd`;", {"SELECT \"a\nb\", `c\nd`"}},
    {"crlf inside a statement over lines", "ALTER TABLE t\r\n  ADD c int;", {"ALTER TABLE t\n  ADD c int"}},
    {"crlf after an escaping backslash", "SELECT 'a\\\r\nb';", {"SELECT 'a\\\nb'"}},
    {"crlf in a delimiter block",
     "DELIMITER //\r\nSELECT 'x\r\ny'//\r\nDELIMITER ;\r\nSELECT 2;",
     {"SELECT 'x\ny'", "SELECT 2"}},
    {"lone cr in quotes stays", "SELECT 'c\rd';", {"SELECT 'c\rd'"}},
    {"only one cr before a line feed goes", "SELECT 'g\r\r\nh';", {"SELECT 'g\r\nh'"}},
    {"delimiter block",
     "DELIMITER //\nCREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW\nBEGIN\n  UPDATE b SET n = n + 1;\n"
     "  UPDATE c SET m = 2;\nEND//\nDELIMITER ;\nSELECT 1;\n",
     {"CREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW\nBEGIN\n  UPDATE b SET n = n + 1;\n  UPDATE c SET m = 2;\nEND",
      "SELECT 1"}},
    {"two statements in one delimiter block",
     "DELIMITER //\nSELECT 1//\nSELECT 2//\nDELIMITER ;\n",
     {"SELECT 1", "SELECT 2"}},
    {"delimiter keyword in any case",
     "delimiter $$\nSELECT 1; SELECT 2$$\nDelimiter ;\nSELECT 3;",
     {"SELECT 1; SELECT 2", "SELECT 3"}},
    {"delimiter with a trailing comment word", "DELIMITER | extra\nSELECT 1|\nDELIMITER ;\n", {"SELECT 1"}},
    {"delimiter inside quotes in a block", "DELIMITER //\nSELECT '//';//\nDELIMITER ;\n", {"SELECT '//';"}},
    {"delimiter word inside a statement is text", "SELECT 1\nDELIMITER //\n;", {"SELECT 1\nDELIMITER //"}},
    {"delimiter after a comment line", "-- triggers\nDELIMITER //\nSELECT 1//\n", {"SELECT 1"}},
    {"column named delimiter_x", "DELIMITER_X;\n", {"DELIMITER_X"}},
    {"comment in a delimiter block", "DELIMITER //\nBEGIN -- a; b // c\nEND//\n", {"BEGIN \nEND"}},
};

// Tests are named by their index, since the row names are no valid test names. A row put in the
// middle renumbers all rows after it, so a filter such as
// Cases/SqlScriptSplit.GivesTheClientsStatements/3 then picks another case; adding rows at the end
// keeps the numbers.
INSTANTIATE_TEST_SUITE_P(Cases, SqlScriptSplit, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SplitCase>& param) { return std::to_string(param.index); });

}  // namespace
