#pragma once
// The default button of a page or form view that is no dialog of its own
// (Qt gives only a QDialog one): Enter pressed anywhere in `owner` and not
// taken by the control that has the focus (a multi-line text takes its new
// line, a grid edits its cell) presses `button` when it is shown and
// enabled, and does nothing else while it is not; a push button with the
// focus is pressed itself, as in a dialog. Either way the key goes no
// further, so the window around the page (a sheet or dialog with a default
// of its own) never takes it.
//
//   ht::setDefaultButton(page, saveNewButton);  // Enter means "Save and New"
//
// Naming another button for the same owner replaces the first.

class QPushButton;
class QWidget;

namespace ht {

void setDefaultButton(QWidget* owner, QPushButton* button);
// The button Enter presses in `owner`; null when none is named.
QPushButton* defaultButton(const QWidget* owner);

}  // namespace ht
