// The module as the main program loads it: its ribbon entry by right 30, the
// views it offers, and its exports under their names.

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/menu/module_icon.h"
#include "core/people/notes_exports.h"
#include "modules/Notes/notes_exports.h"
#include "platform/ribbon_bar.h"
#include "platform/view_interface.h"
#include "tests/support/loaded_module.h"

#include <gtest/gtest.h>

#include <memory>

// Asks for the menu twice, with only this right changed between the passes, so any difference in
// the rows comes from it.
TEST(NotesRibbon, TheTemplatesRowComesWithRight30)
{
    const ht::test::LoadedModule module(QStringLiteral("Notes"));
    ASSERT_TRUE(module);
    const auto getMenuItems = module.get(notes::kGetMenuItems);
    ASSERT_NE(nullptr, getMenuItems);
    // The rights are indexed by this value below, so the number itself is pinned as well as the
    // name.
    EXPECT_EQ(30, int(ht::Right::Notes));
    for (const bool granted : {false, true}) {
        DBPERM session;
        session.rights.assign(600, 1);
        session.rights[size_t(ht::Right::Notes)] = granted ? 1 : 0;
        ht::RibbonBar ribbon;
        std::map<int, EXPORTMENU> commands;
        // The answer is the first id still free: five rows from 500 take 500 to 504 and give 505,
        // three rows give 503.
        EXPECT_EQ(granted ? 505 : 503, getMenuItems(&session, &ribbon, &commands, 500)) << granted;
        // Fatal, because `at(500)` below throws when the row is missing.
        ASSERT_EQ(granted ? 5u : 3u, commands.size()) << granted;
        // Rows left out reserve no ids: without the right, New Message moves up to 500, the id
        // Templates has otherwise.
        if (!granted) {
            EXPECT_EQ(QStringLiteral("New Message"), commands.at(500).label);
            continue;
        }
        const EXPORTMENU& entry = commands.at(500);
        EXPECT_EQ(QStringLiteral("Templates"), entry.label);
        EXPECT_EQ(QStringLiteral("Notes"), entry.module);
        EXPECT_EQ(QStringLiteral("Notes"), entry.view_name);
        EXPECT_EQ(6, entry.call_type);
        EXPECT_EQ(80, entry.order);
        EXPECT_EQ(QStringLiteral("Setup"), entry.category);
        EXPECT_EQ(QStringLiteral("Other"), entry.panel);
        EXPECT_EQ(29092, entry.icon_id);
        // The icon is looked up through the handle the entry itself carries, so the id and the
        // module have to match.
        EXPECT_FALSE(ht::LoadModuleIcon(entry.module_handle, entry.icon_id).isNull());
        EXPECT_FALSE(entry.large_button);
        EXPECT_EQ(module.handle(), entry.module_handle);
        ASSERT_NE(nullptr, entry.view_class);
        EXPECT_STREQ("CTemplateEdit", entry.view_class->className);
        // Created without a parent, so the pointer owns the widget. `module` is declared earlier
        // and is destroyed later, which keeps the code of the view loaded until the view is gone.
        const std::unique_ptr<QWidget> view(entry.view_class->create(nullptr));
        EXPECT_NE(nullptr, ht::viewOf(view.get()));
    }
}

// Messages and reprints are for every user, after the rows that need right 30.
TEST(NotesRibbon, TheMessageAndReprintRowsComeToEveryUser)
{
    const ht::test::LoadedModule module(QStringLiteral("Notes"));
    ASSERT_TRUE(module);
    const auto getMenuItems = module.get(notes::kGetMenuItems);
    ASSERT_NE(nullptr, getMenuItems);
    DBPERM session;
    // Not one right is granted, so a row that depended on any of them would be missing from the
    // count.
    session.rights.assign(600, 0);
    ht::RibbonBar ribbon;
    std::map<int, EXPORTMENU> commands;
    // 700 plus three rows is 703. The ids follow the order in which the rows are added, which the
    // table below relies on.
    ASSERT_EQ(703, getMenuItems(&session, &ribbon, &commands, 700));
    const struct {
        int id;
        const char* label;
        const char* function;
        const char* viewName;
        int callType;
        int order;
        const char* category;
        const char* panel;
        // Null marks a row that names a function to call and has no view to create.
        const char* viewClass;
        int icon;
        bool large;
    } rows[] = {
        {700, "New Message", "SendUserMessage", "", 1, 85, "Home", "Other", nullptr, 29088, true},
        {701, "Inbox", "", "ReadMessages", 6, 65, "Home", "Other", "CMailReaderDlg", 29087, true},
        {702, "Reprint Batch", "", "ReprintBatch", 6, 85, "Property Management", "Communication", "CReprintBatchDlg",
         29091, false},
    };
    for (const auto& row : rows) {
        const EXPORTMENU& entry = commands.at(row.id);
        EXPECT_EQ(QString::fromLatin1(row.label), entry.label);
        EXPECT_EQ(QStringLiteral("Notes"), entry.module) << row.label;
        EXPECT_EQ(QString::fromLatin1(row.function), entry.function) << row.label;
        EXPECT_EQ(QString::fromLatin1(row.viewName), entry.view_name) << row.label;
        EXPECT_EQ(row.callType, entry.call_type) << row.label;
        EXPECT_EQ(row.order, entry.order) << row.label;
        EXPECT_EQ(QString::fromLatin1(row.category), entry.category) << row.label;
        EXPECT_EQ(QString::fromLatin1(row.panel), entry.panel) << row.label;
        EXPECT_EQ(row.icon, entry.icon_id) << row.label;
        EXPECT_FALSE(ht::LoadModuleIcon(entry.module_handle, entry.icon_id).isNull()) << row.label;
        EXPECT_EQ(row.large, entry.large_button) << row.label;
        EXPECT_EQ(module.handle(), entry.module_handle) << row.label;
        // The loop ends here for such a row, since the checks below dereference the view class.
        if (!row.viewClass) {
            EXPECT_EQ(nullptr, entry.view_class) << row.label;
            continue;
        }
        ASSERT_NE(nullptr, entry.view_class) << row.label;
        // Compares the characters; the two names are separate strings, so comparing the pointers
        // would prove nothing.
        EXPECT_STREQ(row.viewClass, entry.view_class->className);
        const std::unique_ptr<QWidget> view(entry.view_class->create(nullptr));
        EXPECT_NE(nullptr, ht::viewOf(view.get())) << row.label;
    }
}

// Pins what the rest of the program finds by name: the class names of the views, in order, and the
// exports. The exports are only looked up here, not called.
TEST(NotesRibbon, TheViewsAndTheExportsCallersBind)
{
    const ht::test::LoadedModule module(QStringLiteral("Notes"));
    ASSERT_TRUE(module);
    const auto views = module.get(notes::kGetMenuViews);
    ASSERT_NE(nullptr, views);
    QStringList names;
    for (const ViewClass* view : views())
        names << QString::fromLatin1(view->className);
    // The list is in parentheses because the macro would otherwise split it at its commas. The
    // comparison minds the order, so a view added or moved has to be changed here too.
    EXPECT_EQ((QStringList{QStringLiteral("CMailReaderDlg"), QStringLiteral("CMailMergeDlg"), QStringLiteral("CTemplateEdit"),
                           QStringLiteral("CNotesFormView"), QStringLiteral("CReprintBatchDlg")}),
              names);
    EXPECT_NE(nullptr, module.get(ht::notes::kNotesData));
    EXPECT_NE(nullptr, module.get(ht::notes::kNoteFromTemplate));
    EXPECT_NE(nullptr, module.get(ht::notes::kPrintNote));
    EXPECT_NE(nullptr, module.get(ht::notes::kChooseTemplate));
    EXPECT_NE(nullptr, module.get(ht::notes::kNotes));
    EXPECT_NE(nullptr, module.get(ht::notes::kReprintBatch));
    EXPECT_NE(nullptr, module.get(ht::notes::kSendUserMessage));
    EXPECT_NE(nullptr, module.get(ht::notes::kReadMessages));
}

// With every right granted Templates takes 500, so Mail Merge is expected at 501; a row added
// before it would shift that id.
TEST(NotesRibbon, TheMailMergeRowOpensItsView)
{
    const ht::test::LoadedModule module(QStringLiteral("Notes"));
    ASSERT_TRUE(module);
    DBPERM session;
    session.rights.assign(600, 1);
    ht::RibbonBar ribbon;
    std::map<int, EXPORTMENU> commands;
    module.get(notes::kGetMenuItems)(&session, &ribbon, &commands, 500);
    // Checked before `at(501)`, which throws for an id that is not there.
    ASSERT_EQ(1u, commands.count(501));
    const EXPORTMENU& entry = commands.at(501);
    EXPECT_EQ(QStringLiteral("Mail Merge"), entry.label);
    // This row carries a function name and a view class together, while each of the message and
    // reprint rows has just one of them.
    EXPECT_EQ(QStringLiteral("MailMerge"), entry.function);
    EXPECT_EQ(QStringLiteral("Notes"), entry.module);
    EXPECT_EQ(6, entry.call_type);
    EXPECT_EQ(85, entry.order);
    EXPECT_EQ(QStringLiteral("Property Management"), entry.category);
    EXPECT_EQ(QStringLiteral("Communication"), entry.panel);
    EXPECT_EQ(29090, entry.icon_id);
    EXPECT_FALSE(ht::LoadModuleIcon(entry.module_handle, entry.icon_id).isNull());
    EXPECT_FALSE(entry.large_button);
    ASSERT_NE(nullptr, entry.view_class);
    EXPECT_STREQ("CMailMergeDlg", entry.view_class->className);
    // Creating the view shows that the class named by the row can be built without a parent and is
    // recognised as a view.
    const std::unique_ptr<QWidget> view(entry.view_class->create(nullptr));
    EXPECT_NE(nullptr, ht::viewOf(view.get()));
}
