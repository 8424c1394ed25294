// The date box as a person types into it: a whole date typed over the
// selection or into one part of it gives that date; a date that does not
// exist is refused and told, and the box keeps the date it held.

#include "controls/date_edit.h"
#include "platform/ole_date_time.h"
#include "tests/support/locale_scope.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The box on a window with a second field to leave it for.
struct DateEditWindow {
    explicit DateEditWindow(const QDate& start)
    {
        auto* layout = new QVBoxLayout(&window);
        box = new ht::DateEdit(start, &window);
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    QLineEdit* text() const { return box->findChild<QLineEdit*>(); }
    void leave()
    {
        other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    QWidget window;
    ht::DateEdit* box;
    QLineEdit* other;
};

const QString kFebruaryText =
    QStringLiteral("\"31/02/2027\" is not a valid date. Please type it as DD/MM/YYYY; the date stays 14/12/2026.");

}  // namespace

TEST(DateEditTest, TypedDatesGiveThatDateOrAreRefusedAndTold)
{
    ht::test::UserLocale british(QStringLiteral("en_GB"));
    const struct {
        const char* name;
        QDate start;
        int selectFrom;  // -1: the whole text, as the box selects it on entry
        int selectLength;
        const char* typed;
        QDate result;
        const char* told;
    } cases[] = {
        {"a whole date over the selection", {2026, 12, 14}, -1, 0, "30/11/2027", {2027, 11, 30}, ""},
        {"the same date over another day", {2026, 12, 1}, -1, 0, "14/12/2026", {2026, 12, 14}, ""},
        {"one-digit day and month", {2026, 12, 14}, -1, 0, "1/2/2027", {2027, 2, 1}, ""},
        {"digits alone", {2026, 12, 14}, -1, 0, "01012027", {2027, 1, 1}, ""},
        {"digits typed over the day", {2026, 12, 14}, 0, 2, "31", {2026, 12, 31}, ""},
        {"a day February does not have", {2026, 12, 14}, -1, 0, "31/02/2027", {2026, 12, 14}, "31/02/2027"},
        {"a month over a day it does not have", {2026, 12, 31}, 3, 2, "02", {2026, 12, 31}, "31/02/2026"},
        {"a year cut short", {2026, 12, 14}, -1, 0, "30/11/27", {2026, 12, 14}, "30/11/27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ht::test::ScriptedPrompts prompts;
        DateEditWindow w(c.start);
        ASSERT_EQ(ht::shortDateText(c.start), w.text()->text());
        if (c.selectFrom < 0)
            EXPECT_EQ(w.text()->text(), w.text()->selectedText());
        else
            w.text()->setSelection(c.selectFrom, c.selectLength);
        QTest::keyClicks(w.box, QString::fromLatin1(c.typed));
        w.leave();
        EXPECT_EQ(c.result, w.box->date());
        EXPECT_EQ(ht::shortDateText(c.result), w.text()->text());
        const QString told = QString::fromLatin1(c.told);
        if (told.isEmpty()) {
            EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
        } else {
            ASSERT_EQ(1, prompts.texts().size());
            EXPECT_TRUE(prompts.texts()[0].startsWith(QLatin1Char('"') + told + QLatin1Char('"')))
                << prompts.texts()[0].toStdString();
        }
    }
}

// Enter is a way out of the box too: the date it names is taken, or it is told.
TEST(DateEditTest, EnterTakesTheDateOrTellsWhatIsWrong)
{
    ht::test::UserLocale british(QStringLiteral("en_GB"));
    ht::test::ScriptedPrompts prompts;
    DateEditWindow w(QDate(2026, 12, 14));
    QTest::keyClicks(w.box, QStringLiteral("31/02/2027"));
    QTest::keyClick(w.box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QDate(2026, 12, 14), w.box->date());
    EXPECT_EQ(QStringList{kFebruaryText}, prompts.texts());
    prompts.clear();
    w.text()->selectAll();
    QTest::keyClicks(w.box, QStringLiteral("28/02/2027"));
    QTest::keyClick(w.box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QDate(2027, 2, 28), w.box->date());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// Dates are read and shown in the order of the user's locale.
TEST(DateEditTest, TheUsersOrder)
{
    const struct {
        const char* locale;
        const char* typed;
        const char* shown;
    } cases[] = {{"en_GB", "02/03/2027", "02/03/2027"},
                 {"en_US", "3/2/2027", "03/02/2027"},
                 {"en_CA", "2027-03-02", "2027/03/02"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ht::test::UserLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(QDate(2027, 3, 2), ht::DateEdit::readDate(QString::fromLatin1(c.typed)));
        EXPECT_EQ(QString::fromLatin1(c.shown), ht::shortDateText(QDate(2027, 3, 2)));
        DateEditWindow w(QDate(2026, 12, 14));
        QTest::keyClicks(w.box, QString::fromLatin1(c.typed));
        w.leave();
        EXPECT_EQ(QDate(2027, 3, 2), w.box->date());
        EXPECT_EQ(QString::fromLatin1(c.shown), w.text()->text());
    }
}
