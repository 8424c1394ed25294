/*
 * Fills the list with one country's provinces, the ID as item data under the text. SetLong only
 * stores the choice of wording; setData applies it and starts from an empty list.
 */
#include "controls/province.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

CProvince::CProvince(QWidget* parent) : CDBList(parent) { m_sTable = ht::trustedSql("Provinces"); }

void CProvince::setData(int country, DBPERM* db)
{
    m_pDB = db;
    clear();
    // The long list shows the full names, the short one the abbreviations.
    const ht::SqlFragment name = m_bLong ? ht::trustedSql("Name") : ht::trustedSql("ShortForm as Name");
    // Both wordings come back as column Name, so the loop below reads them alike.
    CResultSet result =
        db->MakeResultSet(ht::sql("Select ?, ID from Provinces WHERE (CountryID = ?)", name, country), this);
    while (CRow row = result.GetNextRow()) {
        addItem(row("Name"));
        SetItemData(count() - 1, CNumber::parseInt(row("ID")));
    }
    setCurrentIndex(-1);
}
