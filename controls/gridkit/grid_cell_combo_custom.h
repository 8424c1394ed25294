#pragma once
// Record choosers in grid cells: a cell that picks an account, a CAM charge,
// an inventory item, a job or a company from its options, copies of records
// shared by the cells of a column (or given to one cell). It draws as a
// drop-down cell and edits through an in-place record combo box
// (CInPlaceListCustom<T>). The entry the user chose is kept with the cell, so
// GetCurSel finds that very record even when another option shows the same
// text (sub-accounts numbered alike under different parents).
//
//   CGridCellComboCustom<CHARTOFACCOUNTS>::SetOptions(&grid, 0, accounts);
//   grid.SetCellType(row, 0, CGridCellComboCustom<CHARTOFACCOUNTS>::Class());
//   ...
//   const int chosen = CGridCellComboCustom<CHARTOFACCOUNTS>::GetCurSel(&grid, row, 0);

#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/in_place_list_custom.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/company.h"
#include "core/accounting/job.h"
#include "core/people/cam_charge_name.h"
#include "core/property/inventory.h"

#include <memory>
#include <vector>

class CDBItem;

// What the record choosers of every record type share.
class CGridCellComboCustom_Base : public CGridCellCombo {
public:
    QSize GetCellExtent(const QFontMetrics& metrics, const GridCell& cell) const override;

    // The cell's options in order (owned by the options, valid while they are the cell's); `out` is emptied first
    // and nothing in it is deleted.
    static void GetOptions(const CGridCtrl* grid, int row, int column, std::vector<CDBItem*>& out);
    // The option the user chose when the cell still shows its descriptor, else the first option whose descriptor
    // equals the cell's text (both trimmed, case counts); -1 when none.
    static int GetCurSel(const CGridCtrl* grid, int row, int column);
    // Shows option `index` in the cell as chosen (its descriptor); false when there is no such option.
    static bool SetCurSel(CGridCtrl* grid, int row, int column, int index);
    // The options' combo style (CBS_DROPDOWN unless given).
    static unsigned long GetStyle(const CGridCtrl* grid, int row, int column);
};

template <class T>
class CGridCellComboCustom : public CGridCellComboCustom_Base {
public:
    static const CGridCellComboCustom* Class()
    {
        static const CGridCellComboCustom type;
        return &type;
    }

    // Options made of copies of `records` (the caller keeps its own), in their order.
    static std::shared_ptr<const gridkit::GridOptions> MakeOptions(const std::vector<T>& records,
                                                                   unsigned long style = gridkit::CBS_DROPDOWN)
    {
        auto options = std::make_shared<gridkit::GridOptions>();
        options->comboStyle = style;
        options->records.reserve(records.size());
        for (const T& record : records) {
            auto copy = std::make_shared<T>();
            copy->Copy(&record);
            options->records.push_back(std::move(copy));
        }
        return options;
    }
    // The options of every cell of `column` that has none of its own.
    static void SetOptions(CGridCtrl* grid, int column, const std::vector<T>& records,
                           unsigned long style = gridkit::CBS_DROPDOWN)
    {
        grid->SetColumnOptions(column, MakeOptions(records, style));
    }

    QWidget* Edit(CGridCtrl* grid, int row, int column, const QRect& rect, int firstChar) const override
    {
        const GridCell* cell = grid->GetCell(row, column);
        return new CInPlaceListCustom<T>(grid, rect, GetStyle(grid, row, column), row, column,
                                         grid->GetOptions(row, column), cell->text, cell->choice(), firstChar);
    }
};

extern template class CGridCellComboCustom<CAMCHARGE>;
extern template class CGridCellComboCustom<CHARTOFACCOUNTS>;
extern template class CGridCellComboCustom<COMPANY>;
extern template class CGridCellComboCustom<INVENTORIES>;
extern template class CGridCellComboCustom<JOBS>;
