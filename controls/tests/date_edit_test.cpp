// The date box as a person types into it: a whole date typed over the
// selection or into one part of it gives that date; a date that does not
// exist is refused and told, and the box keeps the date it held. The arrow
// keys step the part of the date the cursor is in.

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

// A box that already holds a whole date, with the cursor placed in it and
// nothing selected (the box had the focus before the click): the date typed,
// with or without separators, replaces it instead of being dropped.
TEST(DateEditTest, ADateTypedWithTheCursorInAWholeDateReplacesIt)
{
    ht::test::UserLocale british(QStringLiteral("en_GB"));
    for (const char* typed : {"01122026", "01/12/2026", "1.12.2026"}) {
        SCOPED_TRACE(typed);
        ht::test::ScriptedPrompts prompts;
        DateEditWindow w(QDate(2026, 12, 14));
        for (int at : {0, 4, 10}) {
            w.text()->setText(QStringLiteral("14/12/2026"));
            w.text()->setCursorPosition(at);
            w.text()->deselect();
            QTest::keyClicks(w.box, QString::fromLatin1(typed));
            EXPECT_EQ(QString::fromLatin1(typed), w.text()->text()) << at;
        }
        // Placed by the mouse on entering the box.
        w.leave();
        QTest::mouseClick(w.text(), Qt::LeftButton, {}, QPoint(w.text()->width() / 2, w.text()->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(w.box, QString::fromLatin1(typed));
        w.leave();
        EXPECT_EQ(QDate(2026, 12, 1), w.box->date());
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
    }
}

// Up, Down, Page Up and Page Down step the part of the date the cursor is
// in, in the user's order; with the whole date selected, its first part.
TEST(DateEditTest, ArrowKeysStepThePartTheCursorIsIn)
{
    const struct {
        const char* locale;
        int cursor;  // -1: the whole date selected
        Qt::Key key;
        QDate result;
        const char* shown;
    } cases[] = {
        {"en_GB", 1, Qt::Key_Up, {2026, 6, 15}, "15/06/2026"},
        {"en_GB", 4, Qt::Key_Up, {2026, 7, 14}, "14/07/2026"},
        {"en_GB", 3, Qt::Key_Down, {2026, 5, 14}, "14/05/2026"},
        {"en_GB", 8, Qt::Key_Up, {2027, 6, 14}, "14/06/2027"},
        {"en_GB", 10, Qt::Key_PageDown, {2016, 6, 14}, "14/06/2016"},
        {"en_GB", -1, Qt::Key_Down, {2026, 6, 13}, "13/06/2026"},
        {"en_US", 1, Qt::Key_Up, {2026, 7, 14}, "07/14/2026"},
        {"en_US", 4, Qt::Key_Up, {2026, 6, 15}, "06/15/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " at " + std::to_string(c.cursor));
        ht::test::UserLocale locale(QString::fromLatin1(c.locale));
        ht::test::ScriptedPrompts prompts;
        DateEditWindow w(QDate(2026, 6, 14));
        if (c.cursor >= 0) {
            w.text()->deselect();
            w.text()->setCursorPosition(c.cursor);
        } else {
            w.text()->selectAll();
        }
        QTest::keyClick(w.box, c.key);
        EXPECT_EQ(c.result, w.box->date());
        EXPECT_EQ(QString::fromLatin1(c.shown), w.text()->text());
        // The stepped part stays chosen: the next step moves it again.
        const QDate once = w.box->date();
        QTest::keyClick(w.box, Qt::Key_Up);
        EXPECT_NE(once, w.box->date());
        w.leave();
        EXPECT_TRUE(prompts.texts().isEmpty());
    }
}

// Stepping keeps to real dates and to the box's range; a date typed but not
// yet taken is the one stepped.
TEST(DateEditTest, StepsStayWithinTheMonthAndTheRange)
{
    ht::test::UserLocale british(QStringLiteral("en_GB"));
    DateEditWindow w(QDate(2024, 1, 31));
    w.text()->deselect();
    w.text()->setCursorPosition(4);
    QTest::keyClick(w.box, Qt::Key_Up);
    EXPECT_EQ(QDate(2024, 2, 29), w.box->date()) << "the last day of the shorter month";
    w.text()->deselect();
    w.text()->setCursorPosition(1);
    QTest::keyClick(w.box, Qt::Key_Up);
    EXPECT_EQ(QDate(2024, 2, 29), w.box->date()) << "the day stays in its month";
    w.box->setMaximumDate(QDate(2024, 3, 10));
    w.text()->deselect();
    w.text()->setCursorPosition(9);
    QTest::keyClick(w.box, Qt::Key_Up);
    EXPECT_EQ(QDate(2024, 2, 29), w.box->date()) << "no year past the box's last date";

    w.text()->setText(QStringLiteral("05032024"));
    w.text()->setCursorPosition(1);
    QTest::keyClick(w.box, Qt::Key_Up);
    EXPECT_EQ(QDate(2024, 3, 6), w.box->date());
}
