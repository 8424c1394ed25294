#pragma once
// What the entry-grid tests do as a user does: type into a cell, choose an
// entry of a drop-down cell; and the ledger data they work on.

#include "controls/gridkit/grid_cell_combo.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/in_place_edit.h"

#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace entrytest {

// Opens the cell's editor, types `text` over its content and presses Enter.
inline void typeInto(CGridCtrl& grid, int row, int column, const QString& text)
{
    grid.EditCell(row, column, gridkit::VK_RETURN);
    auto* edit = qobject_cast<QLineEdit*>(grid.GetEditWnd());
    ASSERT_NE(edit, nullptr) << row << "," << column;
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Opens the drop-down cell, picks the entry `text` in its list and presses Enter.
inline void choose(CGridCtrl& grid, int row, int column, const QString& text)
{
    grid.EditCell(row, column, gridkit::VK_RETURN);
    auto* list = qobject_cast<CInPlaceList*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr) << row << "," << column;
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
    if (grid.GetEditWnd() == list)
        QTest::keyClick(list, Qt::Key_Return);
}

inline COleDateTime invalidDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

inline QStringList choicesOf(const CGridCtrl& grid, int row, int column)
{
    const gridkit::GridOptions* options = grid.GetOptions(row, column);
    return options ? options->choices : QStringList();
}

// A company (1, province 77, tax account 105) with its chart, a job, a CAM
// charge, an item, two properties and the tax types of its province.
inline QStringList ledgerData()
{
    return {
        QStringLiteral("DELETE FROM companies"),
        QStringLiteral("DELETE FROM chartofaccounts"),
        QStringLiteral("DELETE FROM expenseentry"),
        QStringLiteral("DELETE FROM extraexpenseentry"),
        QStringLiteral("DELETE FROM buildings"),
        QStringLiteral("DELETE FROM apts"),
        QStringLiteral("INSERT INTO companies (ID, Name, province, gst_paid) VALUES (1, 'Acme', 77, 105), "
                       "(2, 'Birch Holdings', 77, 0)"),
        QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID, cam) "
                       "VALUES (101, '5100', 'Repairs', 7, 1, 1, 0), (102, '5200', 'Utilities', 7, 1, 1, 31), "
                       "(103, '1200', 'Old Bank', 3, 0, 1, 0), (104, '9000', 'Memo Only', 16, 1, 1, 0), "
                       "(105, '2100', 'GST Paid', 12, 1, 1, 0), (106, '4000', 'Other Company', 7, 1, 2, 0)"),
        QStringLiteral("DELETE FROM jobs"),
        QStringLiteral("INSERT INTO jobs (ID, Name, companyid) VALUES (41, 'Roof', 1)"),
        QStringLiteral("DELETE FROM cam_charges"),
        QStringLiteral("INSERT INTO cam_charges (ID, Name) VALUES (31, 'Snow')"),
        QStringLiteral("DELETE FROM inventories"),
        QStringLiteral("INSERT INTO inventories (id, name, chartid, company_id, quantity, unit_price) VALUES "
                       "(51, 'Filter', 102, 1, 2, 7.5)"),
        QStringLiteral("DELETE FROM tax_types WHERE province = 77"),
        QStringLiteral("INSERT INTO tax_types (id, name, province, order_id, percent, chartid) VALUES "
                       "(91, 'GST', 77, 1, 5, 8), (92, 'HST13', 77, 2, 13, 8), (93, 'Both', 77, 3, 0, 0), "
                       "(94, 'Part A', 77, 4, 5, 0), (95, 'Part B', 77, 5, 7, 0)"),
        QStringLiteral("DELETE FROM tax_types_group WHERE tax_id = 93"),
        QStringLiteral("INSERT INTO tax_types_group (tax_id, tax_sub_id) VALUES (93, 94), (93, 95)"),
        QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (71, 'Elm Court', 1, 1)"),
        QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (81, 'A1', 71, 0)"),
    };
}

}  // namespace entrytest
