#pragma once
// The ribbon's two contexts, hidden until a window asks for one: the document
// editors' "Format" (32824) and the accounting pages' "Accounting" (35002).

namespace ht {
class RibbonBar;
}

namespace ht::shell {

constexpr int kEditorContext = 32824;
constexpr int kAccountingContext = 35002;

// Appends both contexts to the ribbon, hidden.
void addContextCategories(RibbonBar* ribbon);
// Hides both contexts: they belong to the window that asked for them.
void hideContextCategories(RibbonBar* ribbon);
// The index of the context's category, or -1.
int contextCategoryIndex(const RibbonBar* ribbon, int contextId);

}  // namespace ht::shell
