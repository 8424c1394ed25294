// The module "Future Items": the work orders a vendor invoice bills, chosen
// by ticking them in a list (export "ChooseWorkOrder").

#include "core/db/dbperm.h"
#include "core/property/future_items_exports.h"
#include "core/property/todo_param.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "platform/ole_date_time.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The open work orders of the filter, and those already chosen.
std::vector<TODOPARAM> workOrdersFor(DBPERM& session, const TODOPARAM& filter, const std::vector<TODOPARAM>& chosen)
{
    // An id of zero or below adds no condition, so it leaves that field open: building 7, unit -1
    // and vendor 5 ask for the building and the vendor only. The vendor test also compares
    // persontype, since PersonID alone doesn't say what kind of person it points to.
    ht::SqlConditions more;
    if (filter.BuildingID > 0)
        more.add(ht::sql("f.BuildingID = ?", filter.BuildingID));
    if (filter.AptID > 0)
        more.add(ht::sql("f.AptID = ?", filter.AptID));
    if (filter.PersonID > 0)
        more.add(ht::sql("f.PersonID = ? AND f.persontype = ?", filter.PersonID, ht::futureitems::kVendorPerson));
    // The last placeholder takes a whole fragment and follows the bracket directly, so the added
    // conditions must bring their own AND. A Done of NULL counts as open.
    const ht::SqlFragment where = ht::sql("f.Type = ? AND (f.Done IS NULL OR f.Done != 1)?", 4, more.andEach());
    // The leading 0 keeps the IN list from being empty when nothing was chosen before, because
    // MySQL rejects IN ().
    std::vector<int> ids{0};
    for (const TODOPARAM& item : chosen)
        ids.push_back(item.ID);
    // The second half of the OR brings back the orders already chosen even when they are done or
    // outside the filter; without it they could not stay ticked. The outer joins keep an order
    // that has no unit, and LIMIT 1 takes the reference of its lowest-numbered bill, so several
    // bills don't fail the subquery.
    CResultSet result = session.MakeResultSet(
        ht::sql("SELECT f.ID, f.Description, f.`Date`, f.BuildingID, f.AptID, b.Name AS building_name, a.Name AS "
                "unit_name, IFNULL((SELECT RefNumber FROM bills WHERE TodoID = f.ID ORDER BY ID LIMIT 1), '') AS "
                "RefNumber FROM futureitems f LEFT JOIN buildings b ON b.ID = f.BuildingID LEFT JOIN apts a ON a.ID "
                "= f.AptID WHERE (?) OR (f.Type = ? AND f.ID IN (?)) ORDER BY f.`Date`, f.ID",
                where, 4, ht::idList(ids)));
    std::vector<TODOPARAM> orders;
    while (const CRow row = result.GetNextRow()) {
        TODOPARAM order;
        order.ID = row("ID").intVal();
        // Both halves of the WHERE ask for type 4, so the type is set here rather than selected.
        order.Type = QString::fromLatin1(TODOPARAM::kWorkOrder);
        order.Description = row("Description").str();
        order.Date.ParseDateTime(row("Date").str());
        order.BuildingID = row("BuildingID").intVal();
        order.AptID = row("AptID").intVal();
        order.BuildingName = row("building_name").str();
        order.UnitName = row("unit_name").str();
        order.bill.RefNumber = row("RefNumber").str();
        orders.push_back(order);
    }
    return orders;
}

}  // namespace

HT_MODULE_EXPORT int ChooseWorkOrder(DBPERM* session, QWidget* parent, TODOPARAM filter,
                                     std::vector<TODOPARAM>* chosen)
{
    if (!session || !chosen)
        return 0;
    const std::vector<TODOPARAM> orders = workOrdersFor(*session, filter, *chosen);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ChooseWorkOrder"));
    dialog.setWindowTitle(QStringLiteral("Choose Work Orders"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("workOrders"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Reference"), QStringLiteral("Description"), QStringLiteral("Property"),
                           QStringLiteral("Unit"), QStringLiteral("Date")});
    // Rows are added in the order of the vector and the list isn't sorted afterwards. The reading
    // of the ticks below relies on row n being orders[n].
    for (const TODOPARAM& order : orders) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, order.bill.RefNumber);
        item->setText(1, order.Description);
        item->setText(2, order.BuildingName);
        item->setText(3, order.UnitName);
        item->setText(4, ht::shortDateText(order.Date.toDate()));
        // Only the ids are compared, so an earlier choice may carry nothing but its ID.
        const bool ticked = std::any_of(chosen->begin(), chosen->end(),
                                        [&](const TODOPARAM& earlier) { return earlier.ID == order.ID; });
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
    list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(640, 320);
    // Leaving before the clear keeps the caller's choice as it was on Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // The choice is rebuilt from the rows just read, so it gets their description, names and
    // reference. An earlier id that is no longer stored drops out, and OK with no ticks returns 1
    // with an empty choice.
    chosen->clear();
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->checkState(0) == Qt::Checked)
            chosen->push_back(orders[size_t(row)]);
    return 1;
}

HT_CHECK_EXPORT(ht::futureitems::kChooseWorkOrder, ChooseWorkOrder);
