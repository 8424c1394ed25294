/*
 * Fills a payment from one row of the payment grid's query, reading columns by name, so their
 * order is free but their aliases must stay. The amount remains the database's text and is not
 * parsed.
 */
#include "controls/grids/my_payment.h"

#include "core/db/row.h"

MYPAYMENT::MYPAYMENT(CRow& row)
{
    ID = row("ID").intVal();
    VendorID = row("VendorID").intVal();
    Address = row("Address").str();
    Memo = row("Memo").str();
    Date.ParseDateTime(row("Date").str());  // invalid when unreadable
    BuildingID = row("BuildingID").intVal();
    UnitID = row("UnitID").intVal();
    ChartID = row("ChartID").intVal();
    CompanyID = row("CompanyID").intVal();
    Name = row("Name").str();
    ItemNumber = row("ItemNumber").str();  // NULL reads as empty
    BuildingName = row("BuildingName").str();
    UnitName = row("UnitName").str();
    AmountText = row("amount").str();
}
