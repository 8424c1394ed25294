#pragma once
// The month boxes of the dialogs: "January" to "December" as the boxes' own
// list, whatever language the desktop speaks (index 0 January ... 11 December).

class QComboBox;

namespace ht {

// Appends the twelve month names to `box` in calendar order.
void addMonthNames(QComboBox* box);

}  // namespace ht
