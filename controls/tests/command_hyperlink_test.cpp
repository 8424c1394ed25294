/*
 * Checks what a click does on three kinds of link: one turns a tab sheet to a page, one names a
 * module's function to run for a session, and one hands a command to its parent through a signal.
 * The tests set a target with SetURL, click, and read the effect from the sheet's current page, a
 * signal spy or a copy of the command sent. Links with no target or an incomplete one are clicked
 * as well, since each kind answers that differently.
 */
#include "controls/form_hyperlink.h"
#include "controls/function_hyperlink.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A tab widget of three pages with a link on the first.
struct LinkSheet {
    QTabWidget sheet;
    CFormHyperlink* link = nullptr;
    LinkSheet()
    {
        for (int i = 0; i < 3; ++i) {
            auto* page = new QWidget;
            if (i == 0)
                link = new CFormHyperlink(page);
            // addTab gives the page to the sheet, so the pages are deleted together with this
            // struct.
            sheet.addTab(page, QStringLiteral("Page %1").arg(i));
        }
    }
};

TEST(FieldsCommandLinks, FormLinkTurnsTheSheetToItsPage)
{
    LinkSheet s;
    // -1 means that no page was set; a click then leaves the sheet where it is.
    EXPECT_EQ(-1, s.link->GetURL());
    s.link->click();  // never given a page: nothing
    EXPECT_EQ(0, s.sheet.currentIndex());
    // Pages count from 0, so 2 is the last of the three.
    s.link->SetURL(2);
    s.link->setText(QStringLiteral("Go"));
    s.sheet.show();
    // A real click on the link.
    QTest::mouseClick(s.link, Qt::LeftButton, {}, s.link->rect().center());
    EXPECT_EQ(2, s.sheet.currentIndex());
    EXPECT_TRUE(s.link->visited());
}

TEST(FieldsCommandLinks, WindowLinkWithoutCompleteTargetTellsItsParent)
{
    DBPERM session;
    struct Case {
        const char* module;
        const char* function;
        DBPERM* session;
    };
    // Each case lacks one of the three parts: the function, the module or the session.
    const Case cases[] = {{"Castova", "", &session}, {"", "ShowMap", &session}, {"Castova", "ShowMap", nullptr}};
    for (const Case& c : cases) {
        CWndHyperlink link;
        link.SetURL(QString::fromLatin1(c.module), QString::fromLatin1(c.function), c.session);
        // SetURL keeps even an incomplete target as given; what is missing comes to light at the
        // click.
        EXPECT_EQ(QString::fromLatin1(c.module), link.GetURL());
        EXPECT_EQ(QString::fromLatin1(c.function), link.GetFcn());
        // The spy has to be in place before the click, as it records only what is emitted after it
        // is connected.
        QSignalSpy told(&link, &CWndHyperlink::notifyParent);
        link.click();
        // Stops here if nothing was emitted, because at(0) on an empty spy is out of range.
        ASSERT_EQ(1, told.size()) << c.module << "/" << c.function;
        EXPECT_EQ(CWndHyperlink::kIncompleteTarget, told.at(0).at(0).toInt());
    }
}

// All three parts are given, so the target counts as complete, and a module that cannot be found
// is not reported to the parent.
TEST(FieldsCommandLinks, WindowLinkWithAMissingModuleDoesNothing)
{
    DBPERM session;
    CWndHyperlink link;
    link.SetURL(QStringLiteral("NoSuchModule"), QStringLiteral("ShowMap"), &session);
    QSignalSpy told(&link, &CWndHyperlink::notifyParent);
    link.click();
    EXPECT_TRUE(told.isEmpty());
}

// What the parent read during the signal (the command is not valid afterwards).
struct ReadCommand {
    int id = 0;
    QString label;
    QString function;
};

// The lambda runs inside click(), so the list is filled by the time click() returns, and its
// length tells how many commands were sent. The fields are copied out because the pointer is good
// only during the signal.
QList<ReadCommand> clickAndRead(CFunctionHyperlink& link)
{
    QList<ReadCommand> read;
    QObject::connect(&link, &CFunctionHyperlink::runCommand, [&](const EXPORTMENU* command) {
        read.append({command->command_id, command->label, command->function});
    });
    link.click();
    return read;
}

// The starting command id depends on the constructor: -1 for a link made with a session, 0 for one
// made without. Either way a click sends exactly one command.
TEST(FieldsCommandLinks, FunctionLinkNeverGivenACommandStillSendsOne)
{
    DBPERM session;
    CFunctionHyperlink withSession(&session);
    CFunctionHyperlink plain;
    EXPECT_EQ(&session, withSession.session());
    const QList<ReadCommand> a = clickAndRead(withSession), b = clickAndRead(plain);
    ASSERT_EQ(1, a.size());
    ASSERT_EQ(1, b.size());
    EXPECT_EQ(-1, a[0].id);
    EXPECT_EQ(0, b[0].id);
}

TEST(FieldsCommandLinks, FunctionLinkHandsItsCommandWithoutAmpersands)
{
    QWidget page;
    DBPERM session;
    auto* link = new CFunctionHyperlink(&session, &page);
    EXPECT_EQ(-1, link->GetURL().command_id);
    EXPECT_EQ(1, link->GotoURL());

    // Without a session the id is 0 instead of -1, yet GotoURL returns 1 here too.
    EXPECT_EQ(0, CFunctionHyperlink().GetURL().command_id);
    EXPECT_EQ(0, CFunctionHyperlink().GotoURL() - 1);

    EXPORTMENU command;
    command.label = QStringLiteral("&Post Rent");
    command.function = QStringLiteral("PostRent");
    command.command_id = 305;
    link->SetURL(command);
    // The ampersand is gone from the stored label as well as from the shown text, so the receiver
    // of the command gets "Post Rent" too.
    EXPECT_EQ(QStringLiteral("Post Rent"), link->text());
    EXPECT_EQ(QStringLiteral("Post Rent"), link->GetURL().label);
    // The page is never shown, so isVisible() would be false whatever the link did; isHidden()
    // looks at the link's own state.
    EXPECT_FALSE(link->isHidden());
    // SetURL also resizes the link to fit its new text.
    EXPECT_EQ(link->sizeHint(), link->size());

    const QList<ReadCommand> read = clickAndRead(*link);
    ASSERT_EQ(1, read.size());
    EXPECT_EQ(305, read[0].id);
    EXPECT_EQ(QStringLiteral("Post Rent"), read[0].label);
    EXPECT_EQ(QStringLiteral("PostRent"), read[0].function);

    // A hidden link shows again with its new command.
    link->hide();
    link->SetURL(command);
    EXPECT_FALSE(link->isHidden());
}

}  // namespace
