/*
 * Resets the database and session for the appliance tests and works the modal dialogs they open.
 * SetUp() sets options and rights before seed() rewrites the four tables. onNextModal() polls from
 * a timer, so a script can run while the click that opened a dialog is still waiting for it;
 * addThroughEditor() is built on that.
 */
#include "modules/Appliances/tests/appliances_fixture.h"

#include "core/db/function_rights.h"

#include <QComboBox>
#include <QPushButton>

namespace ht::test {

void AppliancesTest::SetUp()
{
    SqlSessionTest::SetUp();
    session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
    grantEverything(session);
    // These two follow grantEverything() so that the values given here are the ones that stand.
    session.rights[size_t(ht::Right::WorkOrdersOnly)] = 0;
    session.rights[size_t(ht::Right::Appliances)] = 1;
    seed();
}

// The suite's tests share its database: each starts from the same rows.
void AppliancesTest::seed()
{
    // The deletes come first because the inserts use fixed ids. The freezer gets no appliance_unit
    // row at all, while the dryer has one with unit -1.
    for (const char* statement : {
             "DELETE FROM buildings",
             "DELETE FROM apts",
             "DELETE FROM appliances",
             "DELETE FROM appliance_unit",
             "INSERT INTO buildings (ID, Name) VALUES (1, 'Main Street'), (2, 'Side Road')",
             "INSERT INTO apts (ID, Name, BuildingID) VALUES (7, '101', 1), (8, '102', 1), (9, '201', 2)",
             "INSERT INTO appliances (id, name, manufacturer, vendor_id, date_bought) VALUES "
             "(1, 'Stove', 'Kelvin', 0, '2020-01-10'), (2, 'Fridge', 'Kelvin', 0, '2021-05-03'), "
             "(3, 'Washer', 'Bosk', 0, '2022-07-04'), (4, 'Dryer', 'Bosk', 0, '2022-07-04'), "
             "(5, 'Upright Freezer', '', 0, NULL)",
             "INSERT INTO appliance_unit (appliance_id, building_id, unit_id, date_start) VALUES "
             "(1, 1, 7, '2020-01-10'), (2, 1, 7, '2021-05-03'), (3, 1, 8, '2022-07-04'), (4, 2, -1, '2022-07-04')",
         })
        sql(QString::fromLatin1(statement));
}

std::unique_ptr<QTimer> AppliancesTest::onNextModal(const char* className, std::function<void(QWidget*)> act)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* raw = timer.get();
    // The lambda holds the bare pointer, so ownership stays with the caller and destroying the
    // timer ends the polling.
    QObject::connect(raw, &QTimer::timeout, [raw, name = QByteArray(className), act] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || name != dialog->metaObject()->className())
            return;
        // Stopped before `act`, which may run an event loop of its own; a second timeout there
        // would start the script again.
        raw->stop();
        act(dialog);
    });
    timer->start();
    return timer;
}

void AppliancesTest::addThroughEditor(QAbstractButton* addNew, const QString& name)
{
    // The timer must stay in a named variable until click() returns, or the script would be gone
    // before the editor opens.
    const auto script = onNextModal("CApplianceDetailsDlg", [name](QWidget* editor) {
        editor->findChild<QComboBox*>(QStringLiteral("type"))->setCurrentText(name);
        for (QPushButton* button : editor->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("&Save"))
                button->click();
    });
    addNew->click();
}

}  // namespace ht::test
