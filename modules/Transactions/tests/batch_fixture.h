#pragma once
// Fixture of batch entry and bulk delete: the engine's fixture with the unit
// of tenancy 5 occupied, two more occupied units, a vacant unit and one out of
// the database in its property, and a second property with one occupied unit.
// Each tenancy has its primary occupant and its monthly charges.

#include "modules/Transactions/tests/transactions_test_support.h"

#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTimer>

namespace transactions::test {

// Tenancies: 5, 6 and 10 occupy units of the fixture's property, 9 a unit out
// of the database there, 8 the unit of the second property.
inline constexpr int kSecondProperty = 4;
inline constexpr int kNeighbour = 6;
inline constexpr int kOutOfDatabase = 9;
inline constexpr int kOtherProperty = 8;
inline constexpr int kThird = 10;

class BatchFixture : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        // The property lists show every property.
        for (LISTACCESS& list : session.listPerms)
            list.all = 1;
        for (const char* statement : {
                 "INSERT INTO buildings (ID, Name, CompanyID, rentrecid, otherrecid, lmracctid, rentincomeid, "
                 "otherincomeid, bankid, rentcreditid, lmrcreditid, ap_id) VALUES (4, 'Elm Court', 1, 101, 102, "
                 "103, 104, 105, 106, 107, 108, 109)",
                 "UPDATE apts SET TenantID = 5 WHERE ID = 7",
                 "INSERT INTO apts (ID, Name, BuildingID, TenantID, InDatabase, province) VALUES (8, '102', 3, 6, "
                 "0, 1), (9, '103', 3, NULL, 0, 1), (10, '104', 3, 9, -1, 1), (11, '105', 3, 10, 1, 1), (20, '1', "
                 "4, 8, 0, 1)",
                 "UPDATE tenantinfo SET RentCharge = 800, ParkingCharge = 50, ExtraCharge = 25.5 WHERE ID = 5",
                 "INSERT INTO tenantinfo (ID, AptID, Balance, RentCharge, ParkingCharge, ExtraCharge) VALUES (6, 8, "
                 "0, 1000.1, 0, 0), (9, 10, 0, 500, 0, 0), (10, 11, 0, 333.33, 0, 0), (8, 20, 0, 700, 0, 0)",
                 "INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (42, 6, 'Lee', "
                 "'Bo', 'Primary', 1), (43, 9, 'Ng', 'Cy', 'Primary', 1), (44, 10, 'Roy', 'Di', 'Primary', 1), "
                 "(45, 8, 'Sato', 'Ed', 'Primary', 1)",
             })
            sql(QString::fromUtf8(statement));
    }

    QString balances()
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ID, ':', Balance) ORDER BY ID) FROM tenantinfo"));
    }

    // The title of the dialog `command` ran modally, closed at once with its
    // "&Close"; empty when nothing opened.
    template <class Dialog>
    QString modalRunTitle(void (*command)(DBPERM*, QWidget*, int, int))
    {
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                shown = modal->windowTitle();
                modal->closeButton->click();
            }
        });
        command(&session, nullptr, 0, 0);
        QApplication::processEvents();
        return shown;
    }

    ht::test::ScriptedPrompts prompts;
};

}  // namespace transactions::test
