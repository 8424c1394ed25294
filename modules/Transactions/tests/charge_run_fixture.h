#pragma once
// Fixture of the monthly charge run's suites, a small portfolio worked out by hand: Birch
// Hall (accrual company, parking in the rent) with an ordinary tenancy that
// has a discount, a charge in the rent, two charges posted apart and a tax;
// a roommate tenancy; a shop with CAM; a late starter and a tenancy that
// has moved out. Cedar Court (cash-basis company, parking posted apart, a
// tax group) with a tenancy withdrawing on the 15th and a vacant unit.
#include "modules/Transactions/charge_run/charge_passes.h"
#include "modules/Transactions/tests/transactions_test_support.h"

#include <vector>

namespace transactions::test {

// Asked by the monthly charge dialog before every run of June 1, 2026 that
// gets past the last-charge questions.
inline const QString kFutureItemsQuestion = QStringLiteral(
    "Would you like to perform all future move ins and move outs for the selected properties as of Jun 01, 2026?");

class ChargeRunTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        for (const char* statement : {
                 "DELETE FROM batches",
                 "DELETE FROM unit_style",
                 "DELETE FROM chargetenant",
                 "UPDATE buildings SET province = 1, prop_custom5 = 115, prop_custom6 = 116, prop_custom11 = 131, "
                 "parkingincomeid = 114, commercial_rent_income = 120, separate_parking = 0 WHERE ID = 3",
                 "INSERT INTO companies (ID, Name, cash_accounting) VALUES (2, 'Cedar Trust', 1)",
                 "INSERT INTO buildings (ID, Name, CompanyID, province, rentrecid, rentincomeid, otherrecid, "
                 "otherincomeid, parkingincomeid, prop_custom5, prop_custom12, prop_custom13, commercial_rent_income, "
                 "separate_parking) VALUES (4, 'Cedar Court', 2, 2, 201, 204, 202, 205, 214, 215, 232, 233, 204, 1)",
                 "INSERT INTO unit_style (ID, name, short_name, type) VALUES (1, 'Apartment', 'APT', 0), (2, "
                 "'Retail', 'RET', 1)",
                 "UPDATE apts SET TenantID = 5, bedroom = 1 WHERE ID = 7",
                 "INSERT INTO apts (ID, Name, BuildingID, TenantID, bedroom) VALUES (8, '102', 3, 6, 1), (9, 'Shop', "
                 "3, 10, 2), (10, '201', 4, 11, 1), (11, '202', 4, NULL, 1), (12, '103', 3, 13, 1)",
                 "UPDATE tenantinfo SET RentCharge = 1000, ParkingCharge = 50, discountuse = 1, discountrent = 0.95, "
                 "rentcharge_note = 'June rent' WHERE ID = 5",
                 "INSERT INTO tenantinfo (ID, AptID, RentCharge, ParkingCharge, ExtraCharge, Roommates, "
                 "direct_withdrawal_date, StartDate) VALUES (6, 8, 900, 0, 0, 1, 1, NULL), (10, 9, 2000, 0, 300, 0, "
                 "1, NULL), (11, 10, 800, 40, 0, 0, 15, '2026-05-01'), (13, 12, 700, 0, 0, 0, 1, '2026-07-01'), (14, "
                 "7, 600, 0, 0, 0, 1, NULL)",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, Charge) VALUES (61, 6, 'Lee', 'Kim', "
                 "'Primary', 500), (62, 6, 'Lee', 'Sam', 'Roommate', 400), (63, 10, 'Shop', 'Owner', 'Primary', 0), "
                 "(64, 11, 'Cole', 'Dana', 'Primary', 0), (65, 13, 'Fry', 'Eve', 'Primary', 0), (66, 14, 'Gone', "
                 "'Old', 'Primary', 0)",
                 // Storage is in the rent; Water and Sewer are posted apart, Sewer
                 // under a tenant's name equal to Water's type name.
                 "UPDATE chargelist SET Name = 'Sales Tax', separate = 1, include_discount = 0 WHERE ID = 9",
                 "INSERT INTO chargelist (ID, Name, separate, include_discount, prov_tax, debit_id, credit_id) VALUES "
                 "(20, 'Storage', 0, 1, 0, 1, 0), (21, 'Water', 1, 0, 0, 3, 2), (23, 'Sewer', 1, 0, 0, 3, 15)",
                 // Water's code, and the built-in Credit the discount posts under.
                 "INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, system_id) "
                 "VALUES (96, 'Water', 1, 1, 2, 3, 21, 0), (3, 'Credit', -1, -1, 1, 6, 0, 3)",
                 "INSERT INTO chargetenant (ID, TenantID, ChargeID, Amount, name, debit_id, credit_id, prov_tax, "
                 "tax_amount) VALUES (1, 5, 20, 25, 'Storage', 1, 0, 0, 0), (2, 5, 21, 30, '', 3, 2, 0, 0), (3, 5, "
                 "9, 13, 'HST', 1, 20, 1, 13), (4, 5, 23, 12, 'Water', 3, 15, 0, 0), (5, 11, 9, 13, 'GST/PST', 1, "
                 "20, 1, 13)",
                 "UPDATE tax_types SET chartid = 20 WHERE id = 1",
                 "INSERT INTO tax_types (id, name, province, percent, chartid, default_type) VALUES (2, 'GST', 2, 5, "
                 "21, 0), (3, 'PST', 2, 8, 22, 0), (4, 'GST/PST', 2, 13, 20, 1)",
                 "INSERT INTO tax_types_group (tax_id, tax_sub_id) VALUES (4, 2), (4, 3)",
                 // A batch of another run.
                 "INSERT INTO batches (batch_id, recordtype, recordid) VALUES (7, 4, 99)",
             })
            sql(QString::fromUtf8(statement));
    }

    CHARGERUNPARAM run(std::vector<int> properties = {3, 4})
    {
        CHARGERUNPARAM r;
        r.db = &session;
        r.building_ids = std::move(properties);
        r.charge_date = COleDateTime(2026, 6, 1, 0, 0, 0);
        r.status = [this](const QString& text) { m_status << text; };
        return r;
    }

    // This run's rows: tenancy, occupant, date, code, amount, type, notes.
    QStringList ledger()
    {
        return rows(QStringLiteral("SELECT TenantID, OccupantID, `Date`, Code, Amount, Type, Notes FROM tenanthistory "
                                   "WHERE `Date` >= '2026-06-01' ORDER BY ID"));
    }
    // Each ledger row's lines: tenancy, row amount, debit (0) or credit (-1), account, amount, property,
    // unit, date, company, period.
    QStringList lines(const char* table)
    {
        return rows(QStringLiteral("SELECT t.TenantID, t.Amount, e.RecordID2, e.ChartID, e.Amount, e.buildingid, "
                                   "e.unitid, e.`date`, e.CompanyID, e.period FROM %1 e JOIN tenanthistory t ON t.ID "
                                   "= e.RecordID WHERE e.RecordType = 10 ORDER BY t.ID, e.RecordID2 DESC")
                        .arg(QLatin1String(table)));
    }
    QStringList batched()
    {
        return rows(QStringLiteral("SELECT b.batch_id, t.TenantID, t.Amount FROM batches b JOIN tenanthistory t ON "
                                   "t.ID = b.recordid WHERE b.recordtype = 3 ORDER BY t.ID"));
    }

    QStringList m_status;
};

}  // namespace transactions::test
