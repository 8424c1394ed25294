// "T4 Transmitter": the office's transmitter identity kept in the options,
// the transmitter number refused unless it is two letters and six digits,
// and a failed save that leaves the settings as they were.

#include "modules/Payroll/t4/submit_transmitter.h"
#include "modules/Payroll/t4/submit_transmitter_dlg.h"

#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/db/dbperm.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the transmitter dialog against a test database and compares three places after each save:
// the prompts shown, the rows in the options table, and what loadT4Transmitter() gives back from
// the session. A test opens a dialog through open(), types a full identity with fill() and calls
// accept() directly, with no button involved. open() keeps a single dialog alive, so a reference
// from an earlier call is dead once the next one is made.
class T4TransmitterDlgTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        // The doubled backslash reaches SQL as one and makes LIKE read the underscore literally.
        // Rows left by an earlier test would otherwise add to storedCount() and fill the fields of
        // a newly opened dialog.
        sql(QStringLiteral("DELETE FROM options WHERE name LIKE 't4\\_transmitter%'"));
    }

    CT4TransmitterDlg& open()
    {
        dialog = std::make_unique<CT4TransmitterDlg>(&session);
        dialog->show();
        return *dialog;
    }
    // Sets eleven fields and leaves the second address line alone. The ampersand in the name and
    // the apostrophe in the contact's name show that such characters survive the trip through SQL.
    void fill(CT4TransmitterDlg& d, const QString& number)
    {
        d.numberEdit->setText(number);
        d.nameEdit->setText(QStringLiteral("Lake & Filing"));
        d.address1Edit->setText(QStringLiteral("1 Bay St"));
        d.cityEdit->setText(QStringLiteral("Toronto"));
        d.provinceBox->setCurrentIndex(d.provinceBox->findText(QStringLiteral("ON")));
        d.postalEdit->setText(QStringLiteral("M5J 2N8"));
        d.contactNameEdit->setText(QStringLiteral("Ann O'Lee"));
        d.areaCodeEdit->setText(QStringLiteral("416"));
        d.phoneEdit->setText(QStringLiteral("555-0100"));
        d.extensionEdit->setText(QStringLiteral("12"));
        d.emailEdit->setText(QStringLiteral("ann@example.com"));
    }
    QString stored() { return value(QStringLiteral("SELECT value FROM options WHERE name = 't4_transmitter_number'")); }
    QString storedCount() { return value(QStringLiteral("SELECT COUNT(*) FROM options WHERE name LIKE 't4\\_transmitter%'")); }

    // Members are destroyed in reverse order, so the dialog goes while the scripted prompts still
    // exist.
    ht::test::ScriptedPrompts prompts;
    std::unique_ptr<CT4TransmitterDlg> dialog;
};

TEST_F(T4TransmitterDlgTest, OnlyTwoLettersAndSixDigitsAreStored)
{
    struct Case {
        const char* typed;
        const char* kept;  // null: refused
    };
    // The last entry is an accented capital E, an M and six digits. It has the right length and
    // starts with two letters, so it is refused because the accented one is outside A to Z. Lower
    // case is accepted and stored as typed.
    const Case cases[] = {
        {"MM123456", "MM123456"}, {"mm123456", "mm123456"}, {"M1234567", nullptr}, {"MM12345", nullptr},
        {"123456MM", nullptr},    {"", nullptr},               {"MM12 456", nullptr}, {"\xc3\x89M123456", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sql(QStringLiteral("DELETE FROM options WHERE name LIKE 't4\\_transmitter%'"));
        // The session holds options of its own beside the table. A number kept by an earlier case
        // has to leave both, or a refused case could not expect loadT4Transmitter() to return an
        // empty one.
        session.options.remove(QStringLiteral("t4_transmitter_number"));
        prompts.clear();
        CT4TransmitterDlg& d = open();
        fill(d, QString::fromUtf8(c.typed));
        d.accept();
        if (c.kept) {
            EXPECT_TRUE(prompts.texts().isEmpty());
            EXPECT_EQ(d.result(), ht::Dialog::IDOK);
            EXPECT_EQ(stored(), QString::fromLatin1(c.kept));
            // Twelve rows for eleven filled fields: the blank second address line is stored too.
            EXPECT_EQ(storedCount(), QStringLiteral("12"));
            EXPECT_EQ(payroll::loadT4Transmitter(session).number, QString::fromLatin1(c.kept));
        } else {
            const QString number = QString::fromUtf8(c.typed).trimmed();
            EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("The transmitter number %1 is not two letters and "
                                                                  "six digits. Set it in \"T4 Transmitter\".")
                                                       .arg(number)});
            // A refusal keeps the dialog open so the number can be corrected, and none of the
            // other fields is stored either.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(storedCount(), QStringLiteral("0"));
            EXPECT_TRUE(payroll::loadT4Transmitter(session).number.isEmpty());
        }
    }
}

TEST_F(T4TransmitterDlgTest, TheIdentityComesBackAsSaved)
{
    CT4TransmitterDlg& d = open();
    fill(d, QStringLiteral("MM123456"));
    ht::test::saveScreenshot(&d, QStringLiteral("t4_transmitter"));
    d.accept();
    ASSERT_TRUE(prompts.texts().isEmpty());

    const payroll::T4Transmitter t = payroll::loadT4Transmitter(session);
    EXPECT_EQ(t.name, QStringLiteral("Lake & Filing"));
    EXPECT_EQ(t.provinceCode, QStringLiteral("ON"));
    EXPECT_EQ(t.contactName, QStringLiteral("Ann O'Lee"));
    EXPECT_EQ(t.contactPhone, QStringLiteral("555-0100"));
    EXPECT_EQ(value(QStringLiteral("SELECT value FROM options WHERE name = 't4_transmitter_contact_email'")),
              QStringLiteral("ann@example.com"));

    // The second dialog is built from the saved options, so this covers loading into the controls
    // as well as saving.
    CT4TransmitterDlg& again = open();
    EXPECT_EQ(again.numberEdit->text(), QStringLiteral("MM123456"));
    EXPECT_EQ(again.provinceBox->currentText(), QStringLiteral("ON"));
    EXPECT_EQ(again.extensionEdit->text(), QStringLiteral("12"));
}

TEST_F(T4TransmitterDlgTest, AFailedSaveIsToldAndChangesNothing)
{
    CT4TransmitterDlg& d = open();
    fill(d, QStringLiteral("MM123456"));
    d.accept();
    ASSERT_EQ(stored(), QStringLiteral("MM123456"));

    CT4TransmitterDlg& again = open();
    fill(again, QStringLiteral("ZZ999999"));
    // Makes inserts into options fail from here on, after the first identity was stored normally.
    failOn(QStringLiteral("options"), QStringLiteral("INSERT"));
    again.accept();
    // The list was not cleared after the first save, so a count of one also shows that the first
    // save raised no prompt.
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("The T4 transmitter could not be saved:")));
    EXPECT_TRUE(again.isVisible());
    clearFailures();
    EXPECT_EQ(stored(), QStringLiteral("MM123456"));
    // Still twelve rows with the old number: whatever the failed save had already done to the
    // table must have been undone.
    EXPECT_EQ(storedCount(), QStringLiteral("12"));
    // The session's copy is checked apart from the table, since it must not take on ZZ999999 when
    // the database refused it.
    EXPECT_EQ(payroll::loadT4Transmitter(session).number, QStringLiteral("MM123456"));
}

}  // namespace
