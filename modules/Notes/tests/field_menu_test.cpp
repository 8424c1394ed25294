// Merge fields in the word processor: the owner's fields merged on opening,
// the default field menu when the owner gives none, and fields, dates and
// pictures put into the letter.

#include "controls/documents/document_package.h"
#include "controls/documents/html_document.h"
#include "controls/documents/html_edit_ctrl_ex.h"
#include "modules/Notes/date_list.h"
#include "modules/Notes/default_field_menu.h"
#include "modules/Notes/notes_form_view.h"
#include "modules/Notes/tests/notes_test_support.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_picture.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using notes::test::NotesSessionTest;
using notes::test::ScriptedOwner;

namespace {

// One menu command as the tests compare it: the title of the menu that directly holds it and its
// text. The ampersands of the mnemonics stay in both, so expected values must carry them too.
struct MenuItem {
    QString submenu;
    QString label;
};

// Every item of the menu by its command id, with the title of the submenu it is in.
std::map<int, MenuItem> menuItems(const QMenu& menu)
{
    std::map<int, MenuItem> items;
    for (QAction* action : menu.actions()) {
        if (action->menu()) {
            // merge() takes over only the ids the outer map lacks, so two commands sharing an id
            // come out as one item and the size checks in the tests fall short.
            items.merge(menuItems(*action->menu()));
        } else if (!action->isSeparator()) {
            // The id is read from the action's data. An action without data would read as 0 and
            // become the lowest key, where the tests expect the map to begin at 32000.
            items[action->data().toInt()] = {menu.title(), action->text()};
        }
    }
    return items;
}

// The texts of a submenu's actions, "-" for a separator.
QStringList entriesOf(const QMenu& menu)
{
    // A submenu counts as one entry under its title; its own items are not gone into.
    QStringList entries;
    for (QAction* action : menu.actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// Finds a direct submenu by its exact title, ampersand included, and gives null when there is
// none. The tests use the null to show that a submenu was not made. It looks one level deep, so a
// nested submenu takes one call per level.
QMenu* submenu(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

// The sizes of the pictures in the document.
std::vector<QSize> pictureSizes(const QTextDocument& document)
{
    // Qt keeps a picture as a character whose format is an image format, so pictures are found by
    // the format of the text fragments and not by the text.
    std::vector<QSize> sizes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // The format holds its sizes as floating point, so they are cut to whole pixels to
                // compare with a QSize. A size that was never set reads as 0.
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                sizes.emplace_back(int(image.width()), int(image.height()));
            }
    return sizes;
}

// The names the document's pictures are shown under.
std::vector<QString> pictureNames(const QTextDocument& document)
{
    // The walk is the same as in pictureSizes, in document order, so the two results line up index
    // by index.
    std::vector<QString> names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names.push_back(it.fragment().charFormat().toImageFormat().name());
    return names;
}

}  // namespace

// Hosts the view without a frame: openView() hands it a letter built in memory through the two
// OnUpdate calls, and the tests then work its commands, menu and editor directly.
class FieldMenuTest : public NotesSessionTest {
protected:
    void SetUp() override
    {
        NotesSessionTest::SetUp();
        // Rows in labels add custom items to the default menu, so they are cleared for the tests
        // that expect exactly the ids 32000 to 32056.
        sql(QStringLiteral("DELETE FROM labels WHERE recordtype IN (2,3,4,5,7)"));
    }
    // The word processor on `html`, told the request and the session as the frame tells it.
    CNotesFormView* openView(const QString& html)
    {
        // The page travels as package bytes, the form in which a note holds its document. The null
        // argument means that no page layout goes with it.
        ht::HtmlDocument document;
        document.setHtml(html);
        note.Description = QStringLiteral("Letter");
        note.data = ht::DocumentPackage::save(document, nullptr);
        // The length is a field of its own beside the bytes, so both are set together on each
        // call.
        note.dataLength = int(note.data.size());
        // A second call destroys the view of the first, so a pointer returned earlier must not be
        // used after it.
        view = std::make_unique<CNotesFormView>();
        // The entry lives only for this call, but the note and the owner it points to are members
        // of the fixture and outlive it.
        EXPORTMENU entry;
        entry.note = &note;
        entry.note_owner = &owner;
        view->OnUpdate(ht::ViewInterface::OpenedHint, &session, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        return view.get();
    }

    // Members are destroyed in reverse order, so the view goes before the note and the owner it
    // was given pointers to. Keep it declared last.
    ScriptedOwner owner;
    NOTESINFO note;
    std::unique_ptr<CNotesFormView> view;
};

// An owner that fills the map has its fields merged at once; no default menu is made.
TEST_F(FieldMenuTest, AnOwnersFieldsAreMergedOnOpening)
{
    // The key is the bare field name. In the page the field stands as <<[First Name]>>, with its
    // angle brackets escaped so that the HTML parser keeps them as text.
    owner.fields.insert(QStringLiteral("First Name"), QStringLiteral("Ann"));
    CNotesFormView* v = openView(QStringLiteral("<p>Dear &lt;&lt;[First Name]&gt;&gt;</p>"));
    EXPECT_EQ(1, owner.fieldRequests) << "asked once, with the session";
    EXPECT_EQ(QStringLiteral("Dear Ann"), v->editor()->toPlainText());
    // The merge changed the text, so the letter counts as modified from the start; the plain
    // template of the next test opens unmodified.
    EXPECT_TRUE(v->isModified());
    EXPECT_TRUE(v->fieldMenu()->isEmpty());
}

// Without the owner's fields the default menu is built: its submenus, separators and every item.
TEST_F(FieldMenuTest, TheDefaultMenuHoldsEveryFieldInItsPlace)
{
    // The owner's map is left empty here, and that is what makes the view build the default menu.
    CNotesFormView* v = openView(QStringLiteral("<p>Template</p>"));
    EXPECT_FALSE(v->isModified());
    const QMenu& menu = *v->fieldMenu();
    EXPECT_EQ((QStringList{QStringLiteral("Property Data"), QStringLiteral("&Unit Data"),
                           QStringLiteral("&Primary Tenant Data")}),
              entriesOf(menu));
    const QMenu* property = submenu(menu, QStringLiteral("Property Data"));
    ASSERT_NE(nullptr, property);
    EXPECT_EQ((QStringList{"Manager Information", "&Name", "&Address", "&City", "&Province", "P&ostal Code", "-",
                           "&Super's First Name", "Super's &Last Name", "Super's P&hone Number"}),
              entriesOf(*property));
    const QMenu* unit = submenu(menu, QStringLiteral("&Unit Data"));
    ASSERT_NE(nullptr, unit);
    const QStringList unitEntries = entriesOf(*unit);
    // Only the neighbourhood is checked in this long menu: the entry directly before each of these
    // two must be a separator.
    EXPECT_EQ(QStringLiteral("-"), unitEntries.at(unitEntries.indexOf(QStringLiteral("&LMR/SD Credit")) - 1));
    EXPECT_EQ(QStringLiteral("-"), unitEntries.at(unitEntries.indexOf(QStringLiteral("&Increase Month")) - 1));
    const QMenu* tenant = submenu(menu, QStringLiteral("&Primary Tenant Data"));
    ASSERT_NE(nullptr, tenant);
    // This entry is itself a submenu, third in the tenant menu. The cases below find 32041 and
    // 32045 in it.
    EXPECT_EQ(QStringLiteral("&Phone Number"), entriesOf(*tenant).at(2));

    // A sample, since the ids do not follow the menu's order: 32016 and 32017 sit in Manager
    // Information beside 32000 to 32007, although 32008 to 32015 belong to Property Data.
    const struct {
        int id;
        const char* submenu;
        const char* label;
        const char* field;
    } cases[] = {
        {32000, "Manager Information", "&Name", "Manager Name"},
        {32007, "Manager Information", "&Fax", "Manager Fax"},
        {32008, "Property Data", "&Name", "Building Name"},
        {32015, "Property Data", "Super's P&hone Number", "Super Phone"},
        {32016, "Manager Information", "&Signature", "Picture Signature"},
        {32017, "Manager Information", "&Signer Name", "Signer Name"},
        {32018, "&Unit Data", "&Name", "Unit Name"},
        {32032, "&Unit Data", "&Start Date", "Start date"},
        {32033, "&Primary Tenant Data", "&Last Name", "Last Name"},
        {32041, "&Phone Number", "&Home Number", "Home Number"},
        {32045, "&Phone Number", "&Fax Number", "Fax Number"},
        {32049, "&Primary Tenant Data", "Pass&word", "Tenant Password"},
        {32055, "&Unit Data", "Par&king", "Parking"},
        {32056, "&Unit Data", "Security Deposits", "Security Deposits"},
    };
    const std::map<int, MenuItem> items = menuItems(menu);
    // 57 different ids with 32000 the lowest and 32056 the highest leave no gap, as 32056 - 32000
    // + 1 = 57.
    ASSERT_EQ(57u, items.size());
    EXPECT_EQ(32000, items.begin()->first);
    EXPECT_EQ(32056, items.rbegin()->first);
    for (const auto& c : cases) {
        // Asserted first because at() throws on an id that is not there.
        ASSERT_TRUE(items.count(c.id)) << c.id;
        EXPECT_EQ(QString::fromLatin1(c.submenu), items.at(c.id).submenu) << c.id;
        EXPECT_EQ(QString::fromLatin1(c.label), items.at(c.id).label) << c.id;
        // What a command inserts is kept under MENU_ and its id, so MENU_32000 gives <<[Manager
        // Name]>> although the item itself reads "&Name".
        EXPECT_EQ(QStringLiteral("<<[") + c.field + QStringLiteral("]>>"),
                  v->editor()->m_WebBrowserPrint.m_map.value(QStringLiteral("MENU_") + QString::number(c.id)))
            << c.id;
    }
    // popup() returns at once, where exec() would wait for a choice, so the menu can be pictured
    // and hidden again.
    menu.actions().first()->menu()->popup(QPoint(40, 40));
    ht::test::saveScreenshot(menu.actions().first()->menu(), QStringLiteral("word_processor_field_menu"));
    menu.actions().first()->menu()->hide();
}

// Labelled custom fields go under their record's submenu, one submenu per type; type 5 adds nothing.
TEST_F(FieldMenuTest, CustomFieldsFollowTheDefaultItemsByType)
{
    // Type 2 goes to the tenant's submenu, 3 to the occupant's, 4 to the unit's and 7 to the
    // building's. Of the six rows four give an item: the one of type 5 and the one with an empty
    // label do not.
    sql(QStringLiteral("INSERT INTO labels (recordtype, label, recordid) VALUES (2, 'Pet', 7), (5, 'Hidden', 1), "
                       "(2, 'Car', 8), (4, 'View', 2), (7, 'Roof', 3), (3, '', 4)"));
    CNotesFormView* v = openView(QStringLiteral("<p>Template</p>"));
    const QMenu& menu = *v->fieldMenu();
    const QMenu* tenant = submenu(menu, QStringLiteral("&Primary Tenant Data"));
    ASSERT_NE(nullptr, tenant);
    const QMenu* tenantCustom = submenu(*tenant, QStringLiteral("Tenant Custom Fields"));
    ASSERT_NE(nullptr, tenantCustom);
    // Pet (7) comes before Car (8), so the entries are not sorted by label.
    EXPECT_EQ((QStringList{QStringLiteral("Pet"), QStringLiteral("Car")}), entriesOf(*tenantCustom));
    EXPECT_EQ(nullptr, submenu(*tenant, QStringLiteral("Occupant Custom Fields"))) << "an empty label adds nothing";
    EXPECT_NE(nullptr, submenu(*submenu(menu, QStringLiteral("&Unit Data")), QStringLiteral("Unit Custom Fields")));
    EXPECT_NE(nullptr,
              submenu(*submenu(menu, QStringLiteral("Property Data")), QStringLiteral("Building Custom Fields")));
    const std::map<int, MenuItem> items = menuItems(menu);
    EXPECT_EQ(57u + 4u, items.size()) << "type 5 adds nothing";
    const ht::FieldMap& map = v->editor()->m_WebBrowserPrint.m_map;
    // Custom ids go on from 32056, type by type and not in row order: Pet 32057, Car 32058, View
    // 32059, Roof 32060. The field names the record id and not the label.
    EXPECT_EQ(QStringLiteral("<<[Tenant_Custom 7]>>"), map.value(QStringLiteral("MENU_32057")));
    EXPECT_EQ(QStringLiteral("<<[Tenant_Custom 8]>>"), map.value(QStringLiteral("MENU_32058")))
        << "the skipped type takes no id";
    EXPECT_EQ(QStringLiteral("<<[Unit_Custom 2]>>"), map.value(QStringLiteral("MENU_32059")));
    EXPECT_EQ(QStringLiteral("<<[Building_Custom 3]>>"), map.value(QStringLiteral("MENU_32060")));

    // Every item, the last custom one included, inserts its field; ids past the menu do nothing.
    for (const auto& [id, item] : items) {
        // The flag is reset after the clearing, so the change made by clearing cannot pass for the
        // command's own.
        v->editor()->clear();
        v->setModified(false);
        EXPECT_TRUE(v->OnCommand(id)) << id;
        EXPECT_EQ(map.value(QStringLiteral("MENU_") + QString::number(id)), v->editor()->toPlainText()) << id;
        EXPECT_TRUE(v->isModified()) << id;
    }
    // 32061 is one past the last custom item and 29999 lies below the menu's first id.
    EXPECT_FALSE(v->OnCommand(32061));
    EXPECT_FALSE(v->OnCommand(29999));
}

// The signature item puts its placeholder in the letter; the merge makes it the picture.
TEST_F(FieldMenuTest, SignatureInsertsItsPlaceholder)
{
    // The letter starts empty, so its whole text can be compared with the placeholder.
    CNotesFormView* v = openView(QString());
    v->OnCommand(32016);
    EXPECT_EQ(QStringLiteral("<<[Picture Signature]>>"), v->editor()->toPlainText());
    EXPECT_TRUE(pictureSizes(*v->editor()->document()).empty());
}

// A picture is scaled down to fit 200 by 150 with its proportions kept, and one that fits stays as
// it is. 400 x 100 is halved to 200 x 50; 100 x 400 shrinks by 150/400 to 37.5 x 150, cut to 37;
// 300 x 600 is quartered to 75 x 150.
TEST_F(FieldMenuTest, PicturesGoInNoLargerThanTwoHundredByOneHundredFifty)
{
    const struct {
        QSize picture;
        QSize inserted;
    } cases[] = {{{400, 100}, {200, 50}}, {{100, 400}, {37, 150}}, {{300, 600}, {75, 150}}, {{120, 80}, {120, 80}}};
    // The widths of the cases differ, so each writes a file of its own here. The directory goes
    // with its files when the test ends.
    QTemporaryDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(c.inserted, notes::insertedPictureSize(c.picture)) << c.picture.width() << "x" << c.picture.height();
        // A new view for each case, so the document holds that case's picture alone.
        CNotesFormView* v = openView(QString());
        // A quote in the path stays a path: the picture is taken in, never written as markup.
        const QString path = dir.filePath(QStringLiteral("it's %1.png").arg(c.picture.width()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ht::test::pngBytes(c.picture.width(), c.picture.height(), Qt::blue));
        // QFile buffers its writes, so the file is closed before the view reads it.
        file.close();
        v->InsertPictureFile(path);
        EXPECT_EQ(std::vector<QSize>{c.inserted}, pictureSizes(*v->editor()->document()));
        // The letter holds the picture itself, so its package carries it.
        auto* document = qobject_cast<ht::HtmlDocument*>(v->editor()->document());
        ASSERT_NE(nullptr, document);
        ASSERT_EQ(1u, document->pictures().size());
        // The name in the text is the key of the stored picture and not the path, so the letter
        // still shows it when the file is gone.
        EXPECT_EQ(std::vector<QString>{document->pictures().begin()->first}, pictureNames(*document));
        EXPECT_TRUE(v->isModified());
    }
}

// A picture that cannot be read takes its place at 0 x 0 and keeps nothing of the file.
TEST_F(FieldMenuTest, APictureThatCannotBeReadGoesInAtZeroByZero)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("drawing.wmf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture Qt can read");
    file.close();
    // Two ways to fail: a file whose bytes are no picture, and a file that does not exist.
    for (const QString& path : {broken, dir.filePath(QStringLiteral("gone.png"))}) {
        SCOPED_TRACE(path.toStdString());
        CNotesFormView* v = openView(QString());
        // Cleared so that the flag seen at the end comes from the insertion: even an unreadable
        // picture changes the letter.
        v->setModified(false);
        v->InsertPictureFile(path);
        EXPECT_EQ(std::vector<QSize>{QSize(0, 0)}, pictureSizes(*v->editor()->document()));
        auto* document = qobject_cast<ht::HtmlDocument*>(v->editor()->document());
        ASSERT_NE(nullptr, document);
        EXPECT_TRUE(document->pictures().empty());
        EXPECT_TRUE(v->isModified());
    }
}

// The list is modal, so OnCommand() returns only once it is closed. The timer is therefore set
// beforehand and fires inside the dialog's own event loop, where it makes the choice.
TEST_F(FieldMenuTest, TheDateButtonInsertsTheChosenPicture)
{
    CNotesFormView* v = openView(QString());
    QString picture;
    QTimer::singleShot(0, [&picture] {
        auto* dialog = qobject_cast<CDateList*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        dialog->list()->setCurrentRow(0);
        picture = dialog->list()->item(0)->data(Qt::UserRole).toString();
        dialog->accept();
    });
    v->OnCommand(CNotesFormView::kDate);
    // An ASSERT inside the lambda leaves only the lambda, so the test checks here that the choice
    // was really made.
    ASSERT_FALSE(picture.isEmpty());
    // The field carries the format and not the date's text: the picture dd/MM/yyyy would give
    // <<[Date(dd/MM/yyyy)]>>.
    EXPECT_EQ(QStringLiteral("<<[Date(") + picture + QStringLiteral(")]>>"), v->editor()->toPlainText());

    // A cancelled list inserts nothing.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CDateList*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // The field from the first half is removed, so an empty letter afterwards shows that
    // cancelling inserted nothing.
    v->editor()->clear();
    v->OnCommand(CNotesFormView::kDate);
    EXPECT_EQ(QString(), v->editor()->toPlainText());
}
