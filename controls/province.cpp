#include "controls/province.h"

#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

CProvince::CProvince(QWidget* parent) : CDBList(parent) { m_sTable = QStringLiteral("Provinces"); }

void CProvince::setData(int country, DBPERM* db)
{
    m_pDB = db;
    clear();
    const QString select = m_bLong ? QStringLiteral("Select Name, ID from Provinces WHERE (CountryID = ")
                                   : QStringLiteral("Select ShortForm as Name, ID from Provinces WHERE (CountryID = ");
    CResultSet result = db->MakeResultSet(select + ht::sqlNumber(country) + QLatin1Char(')'), this);
    while (CRow row = result.GetNextRow()) {
        addItem(row("Name"));
        SetItemData(count() - 1, CNumber::parseInt(row("ID")));
    }
    setCurrentIndex(-1);
}
