/*
 * Supplies choices, tax types and address text to invoice pages, and finds a listed vendor by its
 * code. Most of it computes a result and keeps nothing; fillTaxTypes is the exception, as it also
 * leaves a callback on the box that runs the same query again later.
 */
#include "modules/accounting/posting/page_lists.h"

#include "controls/db_cbox.h"
#include "controls/shown_refresh.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/people/vendor.h"
#include "core/records/sql_statement.h"
#include "modules/accounting/payables/payment_payee.h"

#include <QComboBox>

namespace accounting {

QStringList shipViaChoices()
{
    return {QStringLiteral("Airborne"),   QStringLiteral("Courier"),    QStringLiteral("Hand Deliver"),
            QStringLiteral("Cust. Pickup"), QStringLiteral("UPS Ground"), QStringLiteral("UPS Red"),
            QStringLiteral("UPS Blue"),   QStringLiteral("US Mail"),    QStringLiteral("Fed-Ex"),
            QStringLiteral("Best Way")};
}

namespace {

void loadTaxTypes(QComboBox* box, DBPERM& session, int companyId)
{
    box->clear();
    // The fixed "None" row has order_id 0, which sorts it ahead of taxes with a higher order_id.
    CResultSet taxes = session.MakeResultSet(
        ht::sql("SELECT 'None' AS name, 0 AS id, 0 AS order_id UNION ALL SELECT t.name, t.id, t.order_id FROM "
                "tax_types t, companies c WHERE t.province = c.province AND c.id = ? ORDER BY order_id ASC",
                companyId));
    while (const CRow row = taxes.GetNextRow())
        box->addItem(row("name").str(), row("id").intVal());
    // Qt selects the first item added to an empty box, so the selection has to be cleared after
    // the loop.
    box->setCurrentIndex(-1);
}

}  // namespace

void fillTaxTypes(QComboBox* box, DBPERM& session, int companyId)
{
    loadTaxTypes(box, session, companyId);
    // The province may be set in Company Information while this window stays
    // open: the taxes are read again when the box is shown again, the chosen
    // tax kept.
    ht::refreshWhenShown(box, [box, session = &session, companyId] {
        // The choice is saved before loadTaxTypes clears the box. The session is captured by
        // address and must still exist whenever the box is shown again.
        const QVariant chosen = box->currentIndex() >= 0 ? box->currentData() : QVariant();
        loadTaxTypes(box, *session, companyId);
        // If the chosen tax is no longer listed, findData gives -1 and nothing is selected.
        if (chosen.isValid())
            box->setCurrentIndex(box->findData(chosen));
    });
}

QString billToText(DBPERM* session, const QString& address, const QString& address2, const QString& city,
                   int province, const QString& postal)
{
    ChequeAddress parts;
    parts.street = address;
    parts.street2 = address2;
    parts.city = city;
    parts.province = province != 0 ? GetProvince2(session, province) : QString();
    parts.postal = postal.trimmed();
    parts.postalInCapitals = false;
    return chequeAddressText(parts);
}

int listedVendorWithCode(CDBCBox<VENDOR>& box, const QString& code)
{
    for (int row = 0; row < box.count(); ++row) {
        // Item data gives the position of the row's record, which is what GetItemDBData takes, not
        // the row itself. Rows with a negative position are skipped.
        const qintptr position = box.GetItemData(row);
        if (position < 0)
            continue;
        const VENDOR vendor = box.GetItemDBData(int(position));
        // The first match in list order wins. Records without a positive ID are passed over, so a
        // result of 0 can only mean that none was found.
        if (vendor.GetID() > 0 && vendor.VendorID == code)
            return vendor.GetID();
    }
    return 0;
}

}  // namespace accounting
