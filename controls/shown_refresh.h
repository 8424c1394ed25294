#pragma once
// A list read once when its window opens goes stale while the window stays
// open and other windows change what it lists. refreshWhenShown re-reads it
// each time the widget is shown again (its tab brought forward) or its window
// comes back to the front, so it shows what is stored when the user looks.

#include <functional>

class QWidget;

namespace ht {

// Runs `refresh` whenever `widget` is shown again or its window is activated
// while the widget is visible. A second call for the same widget replaces the
// earlier refresh. The refresh keeps what the user has chosen.
void refreshWhenShown(QWidget* widget, std::function<void()> refresh);

}  // namespace ht
