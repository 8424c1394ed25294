/*
 * Checks DDX_TextNMB, which moves one value between a line edit and a variable inside
 * CDataExchange::Run: with true the text is read into the variable, with false the variable is
 * shown as text. The fixture wraps the two directions as save() and load(), and save() also checks
 * how a refused entry leaves the dialog. Most tests are tables of texts run through these helpers;
 * the last one calls Run directly to see how several fields behave together.
 */
#include "core/ui/ddx_number.h"

#include "platform/data_exchange.h"
#include "platform/ole_date_time.h"
#include "tests/support/locale_scope.h"
#include "tests/support/scripted_prompts.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <limits>

namespace {

// For a refused text the value is only a filler: checkReads() then expects the variable to be
// unchanged.
template <typename T>
struct ReadCase {
    const char* text;
    bool ok;
    T value;  // what the member holds afterwards when ok
};

class DdxTextNmb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog is the parent of the edits and deletes them, so the fixture keeps plain
        // pointers.
        m_first = new QLineEdit(&m_dialog);
        m_edit = new QLineEdit(&m_dialog);
        m_last = new QLineEdit(&m_dialog);
        m_dialog.show();
    }

    // Reads `text` from the edit into `value`; on failure checks what the user
    // is left with: the focus on the field, its text selected, no message box.
    template <typename T>
    bool save(const QString& text, T& value)
    {
        m_edit->setText(text);
        // Focus starts on another field, so finding it on m_edit afterwards proves that the failed
        // read moved it there.
        m_first->setFocus();
        const bool ok = CDataExchange::Run(&m_dialog, true, [&](CDataExchange* dx) { DDX_TextNMB(dx, m_edit, value); });
        if (!ok) {
            EXPECT_EQ(m_dialog.focusWidget(), m_edit) << text.toStdString();
            EXPECT_EQ(m_edit->selectedText(), text) << text.toStdString();
        }
        EXPECT_TRUE(m_prompts.texts().isEmpty()) << m_prompts.texts().join(u'|').toStdString();
        return ok;
    }

    // Returns what the edit shows for a value. The edit is filled with other text first, so an
    // exchange that wrote nothing would be noticed, even where the expected text is empty, as for
    // a null date.
    template <typename T>
    QString load(T value)
    {
        m_edit->setText(QStringLiteral("stale"));
        EXPECT_TRUE(CDataExchange::Run(&m_dialog, false, [&](CDataExchange* dx) { DDX_TextNMB(dx, m_edit, value); }));
        return m_edit->text();
    }

    // Pass a value for untouched that no case expects. Then an accepted text that stored nothing
    // and a refused text that stored something both fail.
    template <typename T>
    void checkReads(const std::vector<ReadCase<T>>& cases, T untouched)
    {
        for (const auto& c : cases) {
            T value = untouched;
            const QString text = QString::fromUtf8(c.text);
            EXPECT_EQ(save(text, value), c.ok) << "[" << c.text << "]";
            EXPECT_EQ(value, c.ok ? c.value : untouched) << "[" << c.text << "]";
        }
    }

    QDialog m_dialog;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_edit = nullptr;
    QLineEdit* m_last = nullptr;
    ht::test::ScriptedPrompts m_prompts;
};

// Outer blanks, leading zeros and a plus sign are accepted, but anything left after the number
// refuses the whole text. Zero is the delicate value: "0" and "00" pass, while "-0" is refused.
TEST_F(DdxTextNmb, ReadsInt)
{
    checkReads<int>({{"  42  ", true, 42},
                     {"\t9\t", true, 9},
                     {"0", true, 0},
                     {"00", true, 0},
                     {"007", true, 7},
                     {"+7", true, 7},
                     {"-15", true, -15},
                     {"2147483647", true, 2147483647},
                     {"-2147483648", true, std::numeric_limits<int>::min()},
                     {"42x", false, 0},
                     {"", false, 0},
                     {"   ", false, 0},
                     {"-0", false, 0},
                     {"4 2", false, 0},
                     {"x42", false, 0},
                     {"4.5", false, 0},
                     // Too large for 32 bits: refused, never stored as another number.
                     {"2147483648", false, 0},
                     {"-2147483649", false, 0},
                     {"99999999999999999999", false, 0}},
                    -77);
}

// Each type is held to its own range instead of wrapping: -5 would become 4294967295 - 4 as
// unsigned int, 40000 would become -25536 as short, and 256 would become 0 as a byte.
TEST_F(DdxTextNmb, ReadsUnsignedShortAndByte)
{
    checkReads<unsigned int>(
        {{"4294967295", true, 4294967295u}, {" 12 ", true, 12u}, {"-5", false, 0u}, {"4294967296", false, 0u}}, 77u);
    checkReads<short>({{"32767", true, short(32767)},
                       {"-32768", true, short(-32768)},
                       {"40000", false, short(0)},
                       {"-32769", false, short(0)}},
                      short(77));
    // quint8 is a character type in C++, so these cases also make sure that the digits are read as
    // a number and not as one character.
    checkReads<quint8>(
        {{"255", true, quint8(255)}, {"0", true, quint8(0)}, {"256", false, quint8(0)}, {"-5", false, quint8(0)}},
        quint8(77));
}

// Results are compared exactly, so each text must give the same double as the literal beside it.
// Zero again depends on its spelling: "0.00" passes, "-0.00" and ".0" do not, although ".5" does.
// The decimal sign is a point, and "1,5" is refused rather than cut to 1.
TEST_F(DdxTextNmb, ReadsDouble)
{
    checkReads<double>({{"3.14159", true, 3.14159},
                        {".5", true, 0.5},
                        {"0", true, 0.0},
                        {"0.00", true, 0.0},
                        {" 7.25 ", true, 7.25},
                        {"-2.5", true, -2.5},
                        {"1e3", true, 1000.0},
                        {"1.5E-2", true, 0.015},
                        {"", false, 0.0},
                        {"-0.00", false, 0.0},
                        {".0", false, 0.0},
                        {"abc", false, 0.0},
                        {"12.5abc", false, 0.0},
                        {"1e", false, 0.0},
                        {"1,5", false, 0.0},
                        {"inf", false, 0.0},
                        // Beyond the range of a double.
                        {"1e999", false, 0.0}},
                       -77.0);
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the range check must use
    // the type of the member.
    checkReads<float>({{"12.25", true, 12.25f}, {"1e39", false, 0.0f}, {"x", false, 0.0f}}, -77.0f);
}

TEST_F(DdxTextNmb, ReadsOnly31Characters)
{
    // What stands beyond the 31st character is not read.
    int value = 0;
    // 1 digit and 30 blanks fill the 31 characters, so the junk starts at the 32nd and goes
    // unseen. With 29 blanks, in the second call, the j is the 31st character and spoils the
    // number.
    EXPECT_TRUE(save(QStringLiteral("5") + QString(30, u' ') + QStringLiteral("junk"), value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(save(QStringLiteral("5") + QString(29, u' ') + QStringLiteral("junk"), value));
}

TEST_F(DdxTextNmb, ShowsNumbers)
{
    EXPECT_EQ(load(42), QStringLiteral("42"));
    EXPECT_EQ(load(-42), QStringLiteral("-42"));
    EXPECT_EQ(load(quint8(200)), QStringLiteral("200"));
    EXPECT_EQ(load(short(-5)), QStringLiteral("-5"));
    EXPECT_EQ(load(4000000000u), QStringLiteral("4000000000"));
    EXPECT_EQ(load(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(load(3.14159), QStringLiteral("3.14"));
    EXPECT_EQ(load(-3.14159), QStringLiteral("-3.14"));
    EXPECT_EQ(load(0.0), QStringLiteral("0.00"));
    EXPECT_EQ(load(2.5f), QStringLiteral("2.50"));
}

// Showing a value and reading it back costs the digits beyond the second decimal: 3.14159 returns
// as 3.14 and 7.126 as 7.13. After that first trip the value is stable, and showing it again gives
// the same text.
TEST_F(DdxTextNmb, NumbersReadBackAsShown)
{
    double d = 3.14159;
    EXPECT_TRUE(save(load(d), d));
    EXPECT_EQ(d, 3.14);
    float f = 7.126f;
    const QString shown = load(f);
    EXPECT_TRUE(save(shown, f));
    EXPECT_EQ(f, 7.13f);
    EXPECT_EQ(load(f), shown);
}

// The QString form neither trims nor checks anything, and an empty edit is a valid value here,
// whereas the number types refuse it.
TEST_F(DdxTextNmb, TextIsTakenWhole)
{
    QString value = QStringLiteral("old");
    EXPECT_EQ(load(value), QStringLiteral("old"));
    EXPECT_TRUE(save(QStringLiteral("  any text, 42x  "), value));
    EXPECT_EQ(value, QStringLiteral("  any text, 42x  "));
    EXPECT_TRUE(save(QString(), value));
    EXPECT_EQ(value, QString());
}

TEST_F(DdxTextNmb, Dates)
{
    // Fixes month-first order for the slash dates below; without it their meaning would depend on
    // the machine's settings.
    const ht::test::UserLocale american(QStringLiteral("en_US"));

    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    EXPECT_EQ(load(none), QString());
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(load(bad), QStringLiteral("Invalid DateTime"));
    EXPECT_EQ(load(COleDateTime(2024, 2, 29, 0, 0, 0)), QStringLiteral("02/29/2024"));

    COleDateTime value(2020, 1, 1, 0, 0, 0);
    EXPECT_TRUE(save(QStringLiteral("2/29/2024"), value));
    EXPECT_EQ(value, COleDateTime(2024, 2, 29, 0, 0, 0));
    EXPECT_TRUE(save(QStringLiteral("2024-03-01 12:00:00"), value));
    // The serial value counts days from 30 December 1899: 45352 is 1 March 2024, and noon adds
    // half a day.
    EXPECT_DOUBLE_EQ(value.m_dt, 45352.5);

    // A failed read leaves the date invalid: 0 for no date at all, -1 otherwise.
    struct Case {
        const char* text;
        double ole;
    };
    for (const Case& c : {Case{"soon", 0.0}, Case{"", 0.0}, Case{"0000-00-00", 0.0}, Case{"2024-02-30", -1.0}}) {
        // Starts from a valid date, so the invalid status must come from the read. A refused date
        // thus overwrites the variable, while a refused number leaves it alone.
        COleDateTime dt(2020, 1, 1, 0, 0, 0);
        EXPECT_FALSE(save(QString::fromUtf8(c.text), dt)) << c.text;
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid) << c.text;
        EXPECT_EQ(dt.m_dt, c.ole) << c.text;
    }
}

// Fields are exchanged in call order and nothing is rolled back: a already holds 11 when the
// second field fails, b keeps its old value, and c stays 0 because its call is never reached.
TEST_F(DdxTextNmb, AFailureEndsTheWholeExchange)
{
    int a = 0;
    double b = 1.0;
    int c = 0;
    m_first->setText(QStringLiteral("11"));
    m_edit->setText(QStringLiteral("twelve"));
    m_last->setText(QStringLiteral("13"));
    const bool ok = CDataExchange::Run(&m_dialog, true, [&](CDataExchange* dx) {
        DDX_TextNMB(dx, m_first, a);
        DDX_TextNMB(dx, m_edit, b);
        DDX_TextNMB(dx, m_last, c);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(m_dialog.focusWidget(), m_edit);
    EXPECT_EQ(m_edit->selectedText(), QStringLiteral("twelve"));
    EXPECT_TRUE(m_prompts.texts().isEmpty());

    // Correcting the one field is enough: a new Run starts again with the first field and now
    // reaches the last.
    m_edit->setText(QStringLiteral("12.5"));
    EXPECT_TRUE(CDataExchange::Run(&m_dialog, true, [&](CDataExchange* dx) {
        DDX_TextNMB(dx, m_first, a);
        DDX_TextNMB(dx, m_edit, b);
        DDX_TextNMB(dx, m_last, c);
    }));
    EXPECT_EQ(b, 12.5);
    EXPECT_EQ(c, 13);
}

}  // namespace
