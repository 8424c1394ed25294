#pragma once
// What the entry-grid tests do as a user does: type into a cell, choose an
// entry of a drop-down cell; the ledger data they work on and the fixture
// that loads it.

#include "controls/gridkit/grid_ctrl.h"
#include "core/records/db_item.h"
#include "tests/support/session_test.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace entrytest {

// Opens the cell's editor, types `text` over its content key by key (a typed cell refuses what it does not take;
// an empty text deletes the content) and presses Enter.
inline void typeInto(CGridCtrl& grid, int row, int column, const QString& text)
{
    grid.EditCell(row, column, gridkit::VK_RETURN);
    auto* edit = qobject_cast<QLineEdit*>(grid.GetEditWnd());
    ASSERT_NE(edit, nullptr) << row << "," << column;
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Opens the drop-down cell, drops its list, picks the entry shown as `text` (blanks around it aside; `nth` counts
// entries alike from 0) with Enter in the list and, when the cell is still being edited, ends the edit with Enter.
inline void choose(CGridCtrl& grid, int row, int column, const QString& text, int nth = 0)
{
    grid.EditCell(row, column, gridkit::VK_RETURN);
    QPointer<QComboBox> list = qobject_cast<QComboBox*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr) << row << "," << column;
    int index = -1;
    for (int i = 0, seen = 0; i < list->count() && index < 0; ++i)
        if (list->itemText(i).trimmed() == text && seen++ == nth)
            index = i;
    ASSERT_GE(index, 0) << text.toStdString();
    list->showPopup();
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(view->model()->index(index, list->modelColumn(), view->rootIndex()));
    QTest::keyClick(view, Qt::Key_Return);
    if (list && grid.GetEditWnd() == list.data()) {
        EXPECT_EQ(list->currentIndex(), index) << text.toStdString();
        QWidget* keys = list->lineEdit() ? static_cast<QWidget*>(list->lineEdit()) : list.data();
        QTest::keyClick(keys, Qt::Key_Return);
    }
}

inline COleDateTime invalidDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

// What a drop-down cell offers: a record drop-down its records' descriptors, a plain one its choices.
inline QStringList choicesOf(const CGridCtrl& grid, int row, int column)
{
    const gridkit::GridOptions* options = grid.GetOptions(row, column);
    if (!options)
        return {};
    QStringList choices = options->choices;
    for (const auto& record : options->records)
        choices << record->GetDescriptor();
    return choices;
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

// A session on the ledger data that re-reads every query and lets the user list every company, property and unit.
class EntryGridTest : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().execAll(ledgerData());
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        for (auto& list : session.listPerms)
            list = {QStringLiteral("0"), 1};
    }
};

}  // namespace entrytest
