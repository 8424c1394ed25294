#pragma once
// The appliance suites' fixture: a session holding the appliance right, the
// properties, units and appliances every case starts from, and a hand for the
// modal dialogs the screens open.

#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace ht::test {

// Main Street (1) with units 101 (7) and 102 (8), Side Road (2) with unit 201
// (9); the stove (1) in 101 since 2020-01-10, the fridge (2) in 101 and the
// washer (3) in 102, the dryer (4) in storage at Side Road and the "Upright
// Freezer" (5) nowhere.
class AppliancesTest : public SqlSessionTest {
protected:
    void SetUp() override;
    // The rows every case starts from, again.
    void seed();

    // Runs `act` on the next modal dialog whose class is `className`, once it
    // is up; stops looking when the returned timer goes.
    static std::unique_ptr<QTimer> onNextModal(const char* className, std::function<void(QWidget*)> act);
    // Clicks `addNew`, and the appliance editor it opens saves a new appliance named `name`.
    static void addThroughEditor(QAbstractButton* addNew, const QString& name);

    ScriptedPrompts prompts;
};

}  // namespace ht::test
