#pragma once
// Merge fields of letters: a name between "<<[" and "]>>". The merge runs over
// the whole document, in passes, so that fields filled by an earlier pass may
// stand inside those of a later one ("<<[D0<<[Rent]>>*12]>>"):
//   1 "<<[Picture Signature]>>": the picture whose path the map holds, 120 wide
//     (a local file only; its path is never merged as text, an empty value clears the field);
//   2 "<<[" key "]>>" for every key of the map: its value, as text;
//   3 "<<[Date(" date ")]>>": that date in the short date order with "/";
//   4 "<<[MonthName(" n ")]>>": the full name of month n (counted modulo 12);
//   5 "<<[Date(" picture ")]>>": today written with that date picture;
//   6 "<<[" expression "]>>" or "<<[D" digit expression "]>>": its value rounded to
//     the digit's decimals (2 without), in the user's number format.
// Letter case does not matter in finding fields, but month names and date
// pictures are taken only as "MonthName(" and "Date(" stand here ("<<[date(yyyy)]>>"
// stays). Replacements take the formatting of the field they replace, each one
// its own step of the editor's undo. Anything else stays as it is.

#include "controls/documents/merge_data_source.h"

#include <QDateTime>
#include <QStringList>

class QMenu;

namespace ht {

class HtmlDocument;

class MergeFields {
public:
    // Adds "Date(" + picture + ")" for each of the user's date pictures, `now`
    // written with it, where the map has no such key yet.
    static void addDateKeys(FieldMap& fields, const QDateTime& now);
    // The user's date pictures, as date fields take them: short, long, narrow.
    static QStringList datePictures();
    // True when at least one field was replaced.
    static bool replace(HtmlDocument& document, const FieldMap& fields, const QDateTime& now);
};

// One field offered by a record editor: `fields` gets key = value and
// "MENU_" + id = value (what the menu item inserts), and `menu`, when given,
// an item with `text` and the command id (its data) at its end.
void AddMenuItem(FieldMap& fields, QMenu* menu, int id, const QString& key, const QString& text, const QString& value);

// The value of "Picture Signature" for a property's stored signature: the path of a JPEG copy of `bytes` in the
// run's temporary folder, or an empty text when there are no bytes or they are no picture. The file of the stored
// bytes it was converted from stays beside it.
QString SignaturePictureFile(const QByteArray& bytes);

// A postal code of six characters as "A1A 1A1", the way letters show it; any other as it is.
QString regroupPostal(const QString& postal);

// The word that names a custom field's record type in its merge key (2
// "Tenant", 3 "Occupant", 4 "Unit", 7 "Building": "Tenant_Custom 7"); empty
// for any other type.
QString customFieldOwner(int recordType);

}  // namespace ht
