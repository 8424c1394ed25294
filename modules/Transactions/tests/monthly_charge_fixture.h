#pragma once
// Fixture of the suites that run "Monthly Charges" as a user does: the
// charge run's portfolio with the office's user seeing every property, both
// properties last charged in May, and the dialog opened, run and read.
#include "modules/Transactions/charge_run/monthly_charge_dlg.h"
#include "modules/Transactions/tests/charge_run_fixture.h"

#include "core/records/property_sql.h"

#include "tests/support/scripted_prompts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

namespace transactions::test {

class MonthlyChargeTest : public ChargeRunTest {
protected:
    void SetUp() override
    {
        ChargeRunTest::SetUp();
        // The office's user may see every property and unit.
        session.listPerms[ht::kPropertiesList].all = 1;
        session.listPerms[ht::kUnitsList].all = 1;
        sql(QStringLiteral("UPDATE buildings SET LastCharge = '2026-05-01' WHERE ID IN (3, 4)"));
    }

    void open(std::initializer_list<int> properties, QDate date = QDate(2026, 6, 1))
    {
        dialog = std::make_unique<CMonthlyCharge>(&session, nullptr, 0);
        dialog->show();
        dialog->m_chargeDate->setDate(date);
        for (int i = 0; i < dialog->m_propertyList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = dialog->m_propertyList->topLevelItem(i);
            item->setSelected(std::find(properties.begin(), properties.end(), item->data(0, Qt::UserRole).toInt())
                              != properties.end());
        }
    }

    // Clicks "&Go" and waits for the run's end; false when none started or it
    // never ended. `whileRunning` acts on the dialog once the run has started.
    bool go(const std::function<void()>& whileRunning = {})
    {
        bool finished = false;
        QEventLoop loop;
        QObject::connect(dialog.get(), &CMonthlyCharge::runFinished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        dialog->goButton->click();
        if (!dialog->running())
            return false;
        // Running: nothing to click, and the dialog will not close.
        wasLocked = !dialog->goButton->isEnabled() && !dialog->closeButton->isEnabled()
            && !dialog->m_propertyList->isEnabled();
        dialog->reject();
        wasLocked = wasLocked && dialog->isVisible();
        if (whileRunning)
            whileRunning();
        if (!finished)
            loop.exec();
        return finished;
    }

    QString lastCharges()
    {
        return value(
            QStringLiteral("SELECT GROUP_CONCAT(ID, ':', IFNULL(LastCharge, '-') ORDER BY ID) FROM buildings"));
    }
    QString everything()
    {
        return snapshot() + lastCharges()
            + value(QStringLiteral("SELECT GROUP_CONCAT(batch_id, ':', recordtype, ':', recordid ORDER BY batch_id, "
                                   "recordid) FROM batches"))
            + value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory"));
    }
    // What a run of June over both properties writes: each pass once, in the
    // run's order (rent, CAM, discount, charges posted apart, tax, parking
    // posted apart), and the balances it leaves.
    static QStringList juneLedger()
    {
        return {
            "5|41|2026-06-01|4|1075.00|Charge|June rent",
            "10|63|2026-06-01|4|2000.00|Charge|",
            "11|64|2026-06-15|4|800.00|Charge|",
            "6|61|2026-06-01|4|500.00|Charge|",
            "6|62|2026-06-01|4|400.00|Charge|",
            "10|63|2026-06-01|4|300.00|Charge|CAM Charge",
            "5|41|2026-06-01|3|-53.75|None|Prompt Payment Discount",
            "5|41|2026-06-01|96|30.00|Charge|Water",
            "5|41|2026-06-01|4|12.00|Charge|Water",
            "5|41|2026-06-01|90|145.21|Charge|Sales Tax: HST",
            "11|64|2026-06-15|90|42.00|Charge|Sales Tax: GST",
            "11|64|2026-06-15|90|67.20|Charge|Sales Tax: PST",
            "11|64|2026-06-15|4|40.00|Charge|Parking Charge",
        };
    }
    static QStringList juneBalances()
    {
        return {"5|1208.46", "6|900.00", "10|2300.00", "11|949.20", "13|0.00", "14|0.00"};
    }
    QStringList balanceRows() { return rows(QStringLiteral("SELECT ID, Balance FROM tenantinfo ORDER BY ID")); }

    QString shownDate(int property)
    {
        for (int i = 0; i < dialog->m_propertyList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = dialog->m_propertyList->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toInt() == property)
                return item->text(1);
        }
        return QString();
    }

    ht::test::ScriptedPrompts prompts;
    std::unique_ptr<CMonthlyCharge> dialog;
    bool wasLocked = false;
};

}  // namespace transactions::test
