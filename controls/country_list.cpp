/*
 * Fills a list with the names from the Countries table, keeping each ID as its row's value.
 */
#include "controls/country_list.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"

CCountryList::CCountryList(QWidget* parent) : CDBList(parent) { m_sTable = ht::trustedSql("Countries"); }

void CCountryList::SetData(DBPERM* db)
{
    m_pDB = db;
    // Emptied first: a second fill must not list every country twice.
    clear();
    CResultSet result = db->MakeResultSet(ht::sql("Select Name, ID from Countries"), this);
    while (CRow row = result.GetNextRow()) {
        addItem(row("Name"));
        SetItemData(count() - 1, CNumber::parseInt(row("ID")));
    }
    // Adding to an empty combo box selects the first row; this undoes it.
    setCurrentIndex(-1);
}
