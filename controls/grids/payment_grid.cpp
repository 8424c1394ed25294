/*
 * Lists payments with the sum of their ledger lines and opens one on a double click. SetData
 * queries into m_payments and ShowData rebuilds the rows from it; each row keeps its payment's
 * index in that vector as item data, which OnEdit uses to get back to the payment. The vector must
 * therefore not change without a ShowData after it.
 */
#include "controls/grids/payment_grid.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"

using namespace gridkit;

CPaymentGrid::CPaymentGrid(DBPERM* session, QWidget* parent) : CGridCtrl(parent), m_db(session) {}

void CPaymentGrid::PreSubclassWindow()
{
    // Skipped when the columns exist, so the headings are not added twice.
    if (GetColumnCount() == 0)
        SetProperties();
    CGridCtrl::PreSubclassWindow();
}

void CPaymentGrid::SetProperties()
{
    SetEditable(false);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetRowResize(true);
    SetColumnResize(true);
    SetHandleTabKey(true);
    SetCompareFunction(pfnCellTextCompare);
    SetFixedRowCount(1);
    const int format = int(Qt::AlignCenter);
    for (const char* heading : {"Date", "Payee", "Memo", "Amount", "Property", "Unit"})
        InsertColumn(QString::fromLatin1(heading), format);
    SetHeaderSort(true);
}

void CPaymentGrid::SetData(const PAYMENT& filter, const COleDateTime& to)
{
    m_payments.clear();
    if (m_db) {
        ht::SqlConditions more;
        // Both -1 and 0 mean any property here, while the filters below treat only -1 as unset: a
        // UnitID of 0 does narrow the list.
        if (filter.BuildingID != -1 && filter.BuildingID != 0)
            more.add(ht::sql("expenseentry.BuildingID = ?", filter.BuildingID));
        if (filter.VendorID != -1)
            more.add(ht::sql("Payments.VendorID = ?", filter.VendorID));
        if (filter.UnitID != -1)
            more.add(ht::sql("expenseentry.UnitID = ?", filter.UnitID));
        // The filter is a payment: its ID and ChartID are the payment's own and its paying account.
        if (filter.ID != -1)
            more.add(ht::sql("Payments.ID = ?", filter.ID));
        if (filter.ChartID != -1)
            more.add(ht::sql("Payments.ChartID = ?", filter.ChartID));
        // Grouping by payment adds up its ledger lines: lines of 100 and 250 give one row of 350.
        // The property and unit filters act on the lines before the sum, so filtering on the unit
        // of the first line shows 100. BETWEEN includes both end dates. The last placeholder of
        // the WHERE part takes the extra conditions, directly after the end date.
        const ht::SqlFragment statement = ht::sql(
            "SELECT Payments.ID, Payments.VendorID, Payments.Address, Memo, Payments.`Date`, expenseentry.BuildingID, "
            "expenseentry.UnitID, payments.ChartID, Payments.CompanyID, Payments.Name, Buildings.Name as "
            "BuildingName, Apts.Name AS UnitName, ItemNumber, SUM(expenseentry.Amount)  as amount FROM "
            "Payments,expenseentry LEFT JOIN Apts ON Apts.ID = expenseentry.UnitID LEFT JOIN Buildings ON "
            "Buildings.ID = expenseentry.BuildingID WHERE  expenseentry.recordtype=1 and recordid2!=-1 and "
            "payments.id=expenseentry.recordid AND Payments.`Date` BETWEEN ? AND ?? GROUP BY payments.id",
            ht::date(filter.Date, ht::NullDate::AsEmpty), ht::date(to, ht::NullDate::AsEmpty), more.andEach());
        CResultSet result = m_db->MakeResultSet(statement);
        while (CRow row = result.GetNextRow()) {
            MYPAYMENT payment(row);
            // The constructor reads only the row's columns, so the session is given separately.
            payment.SetDB(m_db);
            m_payments.push_back(payment);
        }
    }
    if (IsWindow())
        ShowData();
}

void CPaymentGrid::ShowData()
{
    DeleteNonFixedRows();
    const QString dateFormat = GetShortDateFormat(QLatin1Char('/'));
    for (size_t i = 0; i < m_payments.size(); ++i) {
        const MYPAYMENT& payment = m_payments[i];
        // An unreadable date shows as an empty cell instead of a formatted invalid value.
        const QString date = payment.Date.GetStatus() == COleDateTime::valid ? payment.Date.Format(dateFormat)
                                                                             : QString();
        const int row = InsertRow(date);
        SetItemData(row, 0, payment.ID);
        SetItemText(row, 1, payment.Name);
        // The index sits in column 1 because column 0 already holds the payment's ID; it moves
        // with the row when a header sort reorders the grid.
        SetItemData(row, 1, qintptr(i));
        SetItemText(row, 2, payment.Memo);
        SetItemText(row, 3, payment.AmountText);
        SetItemText(row, 4, payment.BuildingName);
        SetItemText(row, 5, payment.UnitName);
    }
    AutoSizeColumns();
    Refresh();
}

void CPaymentGrid::OnEdit()
{
    const CCellID focus = GetFocusCell();
    // No focus, or focus on the heading row, opens nothing.
    if (!IsValid(focus) || focus.row < GetFixedRowCount())
        return;
    const qintptr index = GetItemData(focus.row, 1);
    if (index < 0 || size_t(index) >= m_payments.size())
        return;
    m_payments[size_t(index)].EditItem(m_db, this);
}

bool CPaymentGrid::OnNotify(GridNotify& notify, qintptr* result)
{
    if (notify.code != NM_DBLCLK)
        return false;
    // A double click on the heading row is consumed too, but opens no payment.
    if (notify.row > 0)
        OnEdit();
    *result = 0;
    return true;
}
