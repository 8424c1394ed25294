#pragma once
// The merge fields the word processor offers when the note's owner supplies
// none: property, unit and primary-tenant fields in their submenus, and the
// custom fields the office has labelled.

#include "controls/documents/merge_data_source.h"

#include <QSize>

class DBPERM;
class QMenu;

namespace notes {

// The first command id of the default items; custom fields follow the last one.
inline constexpr int kFirstDefaultField = 32000;

// Empties `fields` and fills `menu` and `fields`: each item's command id as
// its data, "MENU_" + id the placeholder it inserts.
void buildDefaultFieldMenu(QMenu& menu, ht::FieldMap& fields, DBPERM* session);

// The size a picture of `size` pixels goes into a letter at: at most 200 wide,
// then at most 150 high, sides scaled in whole pixels.
QSize insertedPictureSize(QSize size);

}  // namespace notes
