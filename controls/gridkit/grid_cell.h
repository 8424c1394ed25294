#pragma once
// One cell's values as the grid's flat model holds them, and the choices that
// drop-down cells offer. A cell's behaviour (painting, its in-place editor,
// clicks) is its type, a shared CGridCellBase; choices are shared by the
// cells that offer them, normally a whole column.

#include "platform/ole_date_time.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CDBItem;
class CGridCellBase;

namespace gridkit {

constexpr unsigned long CBS_DROPDOWN_DEFAULT = 2;

struct GridOptions {
    QStringList choices;
    unsigned long comboStyle = CBS_DROPDOWN_DEFAULT;
    // Records behind a record chooser, in the order offered.
    std::vector<std::shared_ptr<CDBItem>> records;
};

}  // namespace gridkit

struct GridCell {
    // Members ordered by size: a grid holds rows × columns of these.
    QString text;
    qintptr data = 0;
    const CGridCellBase* type = nullptr;  // plain text when none
    QColor textColor;                     // invalid: the grid's
    QColor backColor;
    COleDateTime time;  // date cells
    // Choices of this cell when it does not take its column's.
    std::shared_ptr<const gridkit::GridOptions> options;
    unsigned long flags = 0;  // typed-edit flags, date style, link message
    unsigned state = 0;
    int format = 0;  // Qt alignment flags; 0: left, vertically centred
    int check = 0;
    // Record choosers: the option chosen for the text (-1 none); options may share a descriptor.
    int choice = -1;
};
