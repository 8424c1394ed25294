#pragma once
// Puts a filled combo box's rows in the order a sorted list shows (see
// core/text/list_order.h), each row keeping its item data, colours and the
// current choice.

class QComboBox;

namespace ht {

void sortAsListed(QComboBox* box);

}  // namespace ht
