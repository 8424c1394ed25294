#pragma once
// A small portfolio for the owner billing tests, worked out by hand.
//
// Company 1 "Ontario Co" (province 1): payable account 901, tax paid 902,
// payable bank 903. Vendor 61 "Manager Inc" bills the fees onto account 850.
// Owner 11 "Alpha" (no minimum fee, bank details) and owner 12 "Beta"
// (minimum fee 100, paid by cheque).
// Building 21 "Maple" posts prepaid rent to an account of its own (rent
// income 801, prepaid rent 802), co-owned 50/50: Alpha at 10 %, Beta at 2 %.
// Its tenants: apt 41 has prepaid 400 (balance -400), apt 42 owes 50.
// Building 22 "Oak" posts no prepaid rent; Alpha owns its unit 31 ("101")
// at 5 % plus 20; its tenant has prepaid 200.
// July 2010: Maple income 2000 on a fee account and expenses 300; unit 31
// income 1000 and expenses 100.
//
// The income is the tenants' rent, charged and paid in their ledgers with
// the lines the posting engine writes (receivable 803 against rent income,
// the bank against the receivable); the expenses are a journal of repairs
// paid from the bank.

#include "core/accounting/owner.h"
#include "core/records/sql_values.h"
#include "tests/support/session_test.h"

#include <QStringList>

// The billing steps the batch run takes, one by one.
class OwnerBillingProbe {
public:
    struct BuildingUnitData {
        ht::SqlFragment buildingIds, unitIds, buildingNet, unitNet, buildingFee, unitFee;
    };
    static BuildingUnitData buildingUnitData(const std::vector<OWNER_BUILDING>& rows, const OWNER_INCOME& owner)
    {
        BuildingUnitData d;
        OWNER().GetBuildingUnitData(d.buildingIds, d.unitIds, d.buildingNet, d.unitNet, d.buildingFee, d.unitFee, rows,
                                    owner);
        return d;
    }
    static bool adjustPrepaidRents(OWNER& o, ht::TransactionScope& scope, const COleDateTime& date, int ownerId)
    {
        return o.AdjustPrepaidRents(scope, date, ownerId);
    }
};

class OwnerBillingFixture : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        recordProblemReports();
        db().execAll({
            QStringLiteral("DROP TRIGGER IF EXISTS owner_billing_refuse"),
            QStringLiteral("DELETE FROM companies"),
            QStringLiteral("DELETE FROM owners"),
            QStringLiteral("DELETE FROM owner_building"),
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM tenantinfo"),
            QStringLiteral("DELETE FROM tenanthistory"),
            QStringLiteral("DELETE FROM vendors"),
            QStringLiteral("DELETE FROM chartofaccounts"),
            QStringLiteral("DELETE FROM expenseentry"),
            QStringLiteral("DELETE FROM tax_types"),
            QStringLiteral("DELETE FROM bank_information"),
            QStringLiteral("DELETE FROM options WHERE name = 'next_mgr_invoice'"),
            QStringLiteral("INSERT INTO companies (ID, Name, province, apid, gst_paid, bank_ap) VALUES "
                           "(1, 'Ontario Co', 1, 901, 902, 903), (2, 'Pacific Co', 3, 901, 902, 903)"),
            QStringLiteral("INSERT INTO tax_types (id, name, province, default_type) VALUES (5, 'GST', 1, 1), "
                           "(7, 'GST', 3, 1)"),
            QStringLiteral("INSERT INTO vendors (ID, VendorID, Name, cheque_name, Address, City, CompanyID) VALUES "
                           "(61, 'MGR', 'Manager Inc', 'Manager Incorporated', '1 King St', 'Toronto', 1)"),
            QStringLiteral("INSERT INTO owners (ID, Name, LegalName, address, city, fee_min, isactive) VALUES "
                           "(11, 'Alpha', 'Alpha Holdings Ltd', '2 Bay St', 'Toronto', 0, 1), "
                           "(12, 'Beta', '', '3 Elm St', 'Ottawa', 100, 1), (13, 'Gone', '', '', '', 0, 0)"),
            QStringLiteral("INSERT INTO bank_information (account_id, person_type, name, institution, branch, account) "
                           "VALUES (11, 4, 'Alpha Holdings', '001', '00011', '1234567')"),
            QStringLiteral("INSERT INTO buildings (ID, Name, companyid, rentincomeid, prepaidrentid, post_prepaid, "
                           "rentrecid, bankid) VALUES (21, 'Maple', 1, 801, 802, 1, 803, 903), "
                           "(22, 'Oak', 1, 801, 0, 0, 803, 903)"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (41, '1', 21), (42, '2', 21), "
                           "(31, '101', 22)"),
            QStringLiteral("INSERT INTO tenantinfo (ID, aptid, balance) VALUES (1, 41, 0), (2, 42, 0), (3, 31, 0)"),
            QStringLiteral("INSERT INTO owner_building (owner_id, building_id, unit_id, percent, fee_percent, "
                           "fee_fixed, fee_min) VALUES (11, 21, 0, 50, 10, 0, 0), (12, 21, 0, 50, 2, 0, 0), "
                           "(11, 22, 31, 100, 5, 20, 0), (13, 21, 0, 100, 10, 0, 0)"),
            QStringLiteral(
                "INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID, management_fee) "
                "VALUES (801, '4000', 'Rent', 9, 1, 1), (802, '2100', 'Prepaid', 13, 1, 0), "
                "(803, '1200', 'Rent Receivable', 2, 1, 0), "
                "(805, '5000', 'Repairs', 4, 1, 0), (850, '5100', 'Management Fees', 4, 1, 0), "
                "(860, '2200', 'Disbursements', 13, 1, 0), (901, '2000', 'Payable', 13, 1, 0), "
                "(902, '2300', 'Tax Paid', 13, 1, 0), (903, '1000', 'Bank', 1, 1, 0)"),
            QStringLiteral("INSERT INTO expenseentry (chartid, amount, buildingid, unitid, `date`, period, companyid, "
                           "recordtype, recordid) VALUES (805, 300, 21, 0, '2010-07-20', '2010-07-20', 1, 4, 1), "
                           "(903, -300, 21, 0, '2010-07-20', '2010-07-20', 1, 4, 1), "
                           "(805, 100, 22, 31, '2010-07-20', '2010-07-20', 1, 4, 1), "
                           "(903, -100, 22, 31, '2010-07-20', '2010-07-20', 1, 4, 1)"),
        });
        post(1, kRent, "2010-07-15", 2000);
        post(1, kPayment, "2010-07-02", -2400);
        post(2, kRent, "2010-06-15", 5000);
        post(2, kPayment, "2010-06-16", -4950);
        setUnit101July(1000, 100);
    }

    static constexpr int kPayment = 1;
    static constexpr int kRent = 4;

    // A ledger row of `tenant` under `code` with the two lines the posting
    // engine writes on its property's accounts (rent: the receivable against
    // rent income; a payment: the bank against the receivable); the tenancy's
    // balance moves by `amount`.
    void post(int tenant, int code, const char* date, double amount)
    {
        db().exec(QStringLiteral("INSERT INTO tenanthistory (TenantID, `Date`, Code, Amount) VALUES (%1, %2, %3, %4)")
                      .arg(tenant)
                      .arg(ht::sqlText(QString::fromLatin1(date)).toString())
                      .arg(code)
                      .arg(ht::sqlNumber(amount, 2).toString()));
        const QString row = db().value(QStringLiteral("SELECT LAST_INSERT_ID()"));
        const QString line = QStringLiteral(
            "SELECT %1, %2 * h.Amount, b.id, a.id, h.`Date`, h.`Date`, b.companyid, 10, h.ID FROM tenanthistory h "
            "JOIN tenantinfo t ON t.ID = h.TenantID JOIN apts a ON a.id = t.aptid JOIN buildings b ON b.id = "
            "a.buildingid WHERE h.ID = %3");
        db().execAll({
            QStringLiteral("INSERT INTO expenseentry (chartid, amount, buildingid, unitid, `date`, period, companyid, "
                           "recordtype, recordid) %1 UNION ALL %2")
                .arg(line.arg(QStringLiteral("b.rentrecid"), QStringLiteral("1"), row),
                     line.arg(code == kRent ? QStringLiteral("b.rentincomeid") : QStringLiteral("b.bankid"),
                              QStringLiteral("-1"), row)),
            QStringLiteral("UPDATE tenantinfo SET balance = balance + %1 WHERE ID = %2")
                .arg(ht::sqlNumber(amount, 2).toString())
                .arg(tenant),
        });
    }

    // Unit 101's July: its tenant's rent `rent`, paid with 200 ahead, and
    // repairs of `repairs` paid from the bank.
    void setUnit101July(double rent, double repairs)
    {
        db().execAll({
            QStringLiteral("DELETE e FROM expenseentry e JOIN tenanthistory h ON e.recordtype = 10 AND e.recordid = "
                           "h.ID WHERE h.TenantID = 3"),
            QStringLiteral("DELETE FROM tenanthistory WHERE TenantID = 3"),
            QStringLiteral("UPDATE tenantinfo SET balance = 0 WHERE ID = 3"),
            QStringLiteral("UPDATE expenseentry SET amount = IF(chartid = 805, 1, -1) * %1 WHERE recordtype = 4 AND "
                           "recordid = 1 AND unitid = 31")
                .arg(ht::sqlNumber(repairs, 2).toString()),
        });
        post(3, kRent, "2010-07-15", rent);
        post(3, kPayment, "2010-07-02", -(rent + 200));
    }

    OWNER billing()
    {
        OWNER o;
        o.SetDB(&session);
        return o;
    }

    static COleDateTime day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

    // The rows of a statement, each row's columns joined by "|".
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const QStringList& row : db().rows(sql))
            out << row.join(QLatin1Char('|'));
        return out;
    }
};
