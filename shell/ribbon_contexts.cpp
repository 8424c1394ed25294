/*
 * Builds the two context categories and finds or hides them later. addContext tags each category
 * with its context id in a dynamic property, and the functions that hide and look up categories go
 * by that tag, not by a stored index or the name. addContextCategories has to run before
 * contextCategoryIndex can find anything.
 */
#include "shell/ribbon_contexts.h"

#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"
#include "shell/ribbon_combo_box.h"

#include <QColor>
#include <QFontDatabase>

#include <initializer_list>
#include <utility>

namespace ht::shell {

namespace {

// Categories without this property read as 0, so a context id must not be 0.
constexpr const char* kContextProperty = "contextId";

using ContextButtons = std::initializer_list<std::pair<int, const char*>>;

void addContextButtons(RibbonPanel* panel, ContextButtons buttons)
{
    for (const auto& [id, text] : buttons)
        panel->add(new RibbonButton(id, QString::fromLatin1(text)));
}

RibbonCategory* addContext(RibbonBar* ribbon, int contextId, const char* name, const QColor& colour)
{
    RibbonCategory* category = ribbon->addCategory(QString::fromLatin1(name));
    // The new category is taken to be the last one, so the index is read before anything else is
    // added.
    const int index = ribbon->categoryCount() - 1;
    // The context's caption names what it belongs to, on its tab too: the
    // accounting pages' "Accounting" stands beside the ordinary one.
    category->setToolTip(QStringLiteral("Editor"));
    ribbon->setCategoryContext(index, QStringLiteral("Editor"), colour);
    category->setProperty(kContextProperty, contextId);
    // Starts hidden; contextCategoryIndex gives the index needed to show it.
    ribbon->setCategoryVisible(index, false);
    return category;
}

}  // namespace

void addContextCategories(RibbonBar* ribbon)
{
    RibbonCategory* format = addContext(ribbon, kEditorContext, "Format", QColor(0xC0, 0x20, 0x20));
    RibbonPanel* file = format->addPanel(QStringLiteral("File"));
    file->add(new RibbonButton(57603, QStringLiteral("Save")));
    auto* print = new RibbonButton(57607, QStringLiteral("Print"));
    // The first entry repeats the parent's command, so plain printing is also offered in the list
    // beside the direct and preview variants.
    for (const auto& [id, text] : ContextButtons{{57607, "Print"}, {57608, "Print Direct"}, {57609, "Print Preview"}})
        print->addSubItem(new RibbonButton(id, QString::fromLatin1(text)));
    file->add(print);
    addContextButtons(file, {{57606, "Page Setup"}, {35028, "Rename Document"}});
    addContextButtons(format->addPanel(QStringLiteral("Clipboard")),
                      {{57637, "Paste"}, {57635, "Cut"}, {57634, "Copy"}, {57642, "Select All"}});
    RibbonPanel* font = format->addPanel(QStringLiteral("Font"));
    auto* fontName = new RibbonComboBox(32790, QString(), 140);
    // Families have no number of their own: each item carries 0, so `picked` cannot tell them
    // apart and the name has to be read from the list's text.
    for (const QString& family : QFontDatabase::families())
        fontName->AddItem(family, 0);
    font->add(fontName);
    auto* fontSize = new RibbonComboBox(32791, QString(), 50);
    // Here the number is the size itself: picking "12" emits picked(12).
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize->AddItem(QString::number(size), size);
    font->add(fontSize);
    addContextButtons(font,
                      {{32786, "Bold"},
                       {32793, "Italic"},
                       {32799, "Underline"},
                       {32915, "Left"},
                       {32919, "Center"},
                       {32916, "Right Align"},
                       {32918, "Bullet List"},
                       {32939, "Number List"}});
    addContextButtons(format->addPanel(QStringLiteral("Insert")),
                      {{35018, "Field"}, {35017, "Picture"}, {32769, "Table"}, {35015, "Link"}, {32943, "Date"}});

    RibbonCategory* accounting = addContext(ribbon, kAccountingContext, "Accounting", QColor(0xD0, 0x70, 0x00));
    addContextButtons(
        accounting->addPanel(QStringLiteral("Options")),
        {{57600, "New"}, {57603, "Save"}, {57601, "Open"}, {57607, "Print"}, {32783, "Delete"}, {32787, "Show GL"}});
}

void hideContextCategories(RibbonBar* ribbon)
{
    // Goes through the whole ribbon but touches only tagged categories, so the ordinary tabs keep
    // their state. Hiding one that is already hidden does no harm.
    for (int i = 0; i < ribbon->categoryCount(); ++i)
        if (ribbon->category(i)->property(kContextProperty).toInt() != 0)
            ribbon->setCategoryVisible(i, false);
}

// Expects one of the context ids: 0 would match the first ordinary category, whose missing
// property also reads as 0. The index counts all categories, hidden ones included.
int contextCategoryIndex(const RibbonBar* ribbon, int contextId)
{
    for (int i = 0; i < ribbon->categoryCount(); ++i)
        if (ribbon->category(i)->property(kContextProperty).toInt() == contextId)
            return i;
    return -1;
}

}  // namespace ht::shell
