#include "modules/accounting/posting/page_lists.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

#include <QComboBox>

namespace accounting {

QStringList shipViaChoices()
{
    return {QStringLiteral("Airborne"),   QStringLiteral("Courier"),    QStringLiteral("Hand Deliver"),
            QStringLiteral("Cust. Pickup"), QStringLiteral("UPS Ground"), QStringLiteral("UPS Red"),
            QStringLiteral("UPS Blue"),   QStringLiteral("US Mail"),    QStringLiteral("Fed-Ex"),
            QStringLiteral("Best Way")};
}

void fillTaxTypes(QComboBox* box, DBPERM& session, int companyId)
{
    box->clear();
    CResultSet taxes = session.MakeResultSet(
        ht::sql("SELECT 'None' AS name, 0 AS id, 0 AS order_id UNION ALL SELECT t.name, t.id, t.order_id FROM "
                "tax_types t, companies c WHERE t.province = c.province AND c.id = ? ORDER BY order_id ASC",
                companyId));
    while (const CRow row = taxes.GetNextRow())
        box->addItem(row("name").str(), row("id").intVal());
    box->setCurrentIndex(-1);
}

QString billToText(DBPERM* session, const QString& address, const QString& address2, const QString& city,
                   int province, const QString& postal)
{
    QString text;
    if (!address.isEmpty())
        text += address + QStringLiteral("\r\n");
    if (!address2.isEmpty())
        text += address2 + QStringLiteral("\r\n");
    if (!city.isEmpty())
        text += city + QStringLiteral(", ");
    if (province != 0)
        text += GetProvince2(session, province) + QLatin1Char(' ');
    return text + postal.trimmed();
}

}  // namespace accounting
