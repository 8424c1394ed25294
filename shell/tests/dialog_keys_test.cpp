// Enter and Escape in dialogs, as Windows dialogs take them: a push button
// with the focus takes Enter; else the dialog's default button does, and
// nothing while it is disabled; a dialog without one takes Enter as OK. The
// program's dialogs are opened as their commands open them; a small dialog
// shows the rule itself. A wizard's default is Next while it is offered,
// else Finish, also in a sheet that a document window of the frame hosts.

#include "controls/modeless_sheet.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/transactions_exports.h"
#include "core/people/payroll_exports.h"
#include "core/tenants/mirolda_exports.h"
#include "platform/dialog.h"
#include "platform/view_interface.h"
#include "shell/habitrack_doc.h"
#include "shell/tests/opened_view.h"
#include "shell/tests/program_frame_test.h"
#include "tests/support/loaded_module.h"
#include "tests/support/run_until_idle.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// What a key did: the button it pressed (its caption without '&'), and the
// result the dialog ended with (0 while it stays open).
struct Outcome {
    QString pressed;
    int ended = 0;
    bool operator==(const Outcome& other) const { return pressed == other.pressed && ended == other.ended; }
};

void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << "pressed \"" << outcome.pressed.toStdString() << "\", ended " << outcome.ended;
}

constexpr int kOk = ht::Dialog::IDOK;
constexpr int kCancel = ht::Dialog::IDCANCEL;

QPushButton* buttonNamed(QWidget* window, const QString& caption)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text().remove(QLatin1Char('&')) == caption)
            return button;
    return nullptr;
}

// Presses `key` in `window` with the focus on the button `focusOn` (none:
// on no control). The buttons' own work does not run: a press is only
// recorded.
Outcome press(QWidget* window, const QString& focusOn, int key)
{
    auto outcome = std::make_shared<Outcome>();
    std::vector<QMetaObject::Connection> recording;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        recording.push_back(QObject::connect(button, &QAbstractButton::clicked, [outcome, button] {
            outcome->pressed = button->text().remove(QLatin1Char('&'));
        }));
    }
    if (auto* dialog = qobject_cast<QDialog*>(window))
        recording.push_back(
            QObject::connect(dialog, &QDialog::finished, [outcome](int result) { outcome->ended = result; }));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    if (!focusOn.isEmpty()) {
        QPushButton* button = buttonNamed(window, focusOn);
        EXPECT_NE(nullptr, button) << focusOn.toStdString();
        if (button)
            button->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(button, QApplication::focusWidget());
    }
    QWidget* focused = QApplication::focusWidget();
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(focused && window->isAncestorOf(focused) ? focused : window, &event);
    for (const QMetaObject::Connection& connection : recording)
        QObject::disconnect(connection);
    return *outcome;
}

// A dialog of OK and Cancel, with an "Apply" button before them and a
// "Plain" one that is no auto-default button.
class SmallDialog : public ht::Dialog {
public:
    SmallDialog()
        : edit(new QLineEdit(this)), apply(new QPushButton(QStringLiteral("Apply"), this)),
          plain(new QPushButton(QStringLiteral("Plain"), this)), ok(new QPushButton(QStringLiteral("OK"), this)),
          cancel(new QPushButton(QStringLiteral("Cancel"), this))
    {
        setObjectName(QStringLiteral("SmallDialog"));
        plain->setAutoDefault(false);
        auto* layout = new QHBoxLayout(this);
        for (QWidget* widget : std::initializer_list<QWidget*>{edit, apply, plain, ok, cancel})
            layout->addWidget(widget);
        connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
        connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    }

    QLineEdit* edit;
    QPushButton* apply;
    QPushButton* plain;
    QPushButton* ok;
    QPushButton* cancel;
};

class DialogKeys : public ht::test::ProgramFrameTest {
protected:
    // The accounting dialogs open on a company of the books (the remittance
    // also needs its payroll expense accounts); the tenant file on unit 72 of
    // property 71, let to tenancy 73.
    void prepareSession() override
    {
        db().execAll({QStringLiteral("INSERT INTO companies (ID, Name, ei_expense, cpp_expense) VALUES (61, 'West "
                                     "Books', 50, 51)"),
                      QStringLiteral("REPLACE INTO options (name, value) VALUES ('AccountingCompany', '61')"),
                      QStringLiteral("INSERT INTO buildings (ID, Name, InDatabase) VALUES (71, 'Elm Court', 1)"),
                      QStringLiteral("INSERT INTO unit_style (ID, Name, short_name, type) VALUES (71, 'Flat', 'F', 0)"),
                      QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, Bedroom, TenantID, InDatabase) VALUES "
                                     "(72, '101', 71, 71, 73, 1)"),
                      QStringLiteral("INSERT INTO tenantinfo (ID, AptID, MovedIn, StartDate) VALUES "
                                     "(73, 72, 1, '2026-01-01')"),
                      QStringLiteral("INSERT INTO tenant_unit (tenantid, unitid, buildingid, startdate, active) "
                                     "VALUES (73, 72, 71, '2026-01-01', 1)"),
                      QStringLiteral("INSERT INTO people (TenantID, LastName, FirstName, Type) VALUES "
                                     "(73, 'Hart', 'Ida', 'Primary')")});
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("61");
    }

    // Runs `open`, which shows a dialog modally; presses the key in it once
    // shown, and closes it when the key left it open.
    Outcome pressInModal(const std::function<void()>& open, const char* className, const QString& focusOn, int key)
    {
        Outcome outcome;
        bool seen = false;
        // Until the dialog's modal loop runs: its set-up may run events before it shows.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            seen = QLatin1String(dialog->metaObject()->className()) == QLatin1String(className)
                || dialog->objectName() == QLatin1String(className);
            outcome = press(dialog, focusOn, key);
            if (dialog->isVisible())
                dialog->done(kCancel);
        });
        poll.start();
        open();
        poll.stop();
        ht::test::runUntilIdle();
        EXPECT_TRUE(seen) << className << " was not shown";
        return outcome;
    }

    // Opens the view of `className` as a ribbon command of call form 6 does,
    // presses the key in it and closes its window.
    Outcome pressInView(const char* className, const QString& focusOn, int key)
    {
        for (const ViewClass* viewClass : frame->docManager()->templates()) {
            if (QLatin1String(viewClass->className) != QLatin1String(className))
                continue;
            QPointer<CHabitrackDoc> doc = ht::test::openView(*frame, viewClass, QString::fromLatin1(className));
            if (!doc)
                break;
            const Outcome outcome = press(doc->view(), focusOn, key);
            delete doc;
            return outcome;
        }
        ADD_FAILURE() << className << " did not open";
        return {};
    }

    // Runs `open`, which puts a document window on the frame, presses the key
    // in the sheet it hosts and closes the window.
    Outcome pressInDocument(const std::function<void()>& open, const QString& focusOn, int key)
    {
        open();
        ht::test::runUntilIdle();
        QPointer<QMdiSubWindow> doc = frame->documents()->currentSubWindow();
        auto* sheet = doc ? doc->findChild<CModelessSheet*>() : nullptr;
        if (!sheet) {
            ADD_FAILURE() << "no sheet in a document window";
            delete doc;
            return {};
        }
        const Outcome outcome = press(sheet, focusOn, key);
        delete doc;
        return outcome;
    }

    void accounting(const ht::ModuleExport<AccountingEditorFn>& command)
    {
        const ht::test::LoadedModule module(QStringLiteral("Accounting"));
        ASSERT_TRUE(module.get(command));
        module.get(command)(&session, frame.get(), 0, 0);
    }
    template <class Fn>
    void transactions(const ht::ModuleExport<Fn>& command)
    {
        const ht::test::LoadedModule module(QStringLiteral("Transactions"));
        ASSERT_TRUE(module.get(command));
        module.get(command)(&session, frame.get(), 0, 0);
    }
    void payroll(const ht::ModuleExport<RevenueCanadaDlgFn>& command)
    {
        const ht::test::LoadedModule module(QString::fromLatin1(ht::payroll::kModule));
        ASSERT_TRUE(module.get(command));
        module.get(command)(&session, frame.get());
    }

    ht::test::ScriptedPrompts prompts;
};

TEST_F(DialogKeys, EnterPressesTheFocusedButtonOrTheDefaultElseOkAndEscapeCancels)
{
    using Setup = std::function<void(SmallDialog&)>;
    const auto small = [](const Setup& setUp) {
        return [setUp] {
            SmallDialog dialog;
            setUp(dialog);
            dialog.DoModal();
        };
    };
    const auto asBuilt = small([](SmallDialog&) {});
    const auto applyDefault = small([](SmallDialog& d) { d.apply->setDefault(true); });
    const auto applyDisabled = small([](SmallDialog& d) {
        d.apply->setDefault(true);
        d.apply->setEnabled(false);
    });
    // A button box's OK (its caption "Accept") stands for OK.
    const auto boxed = [](bool enabled) {
        return [enabled](SmallDialog& d) {
            auto* box = new QDialogButtonBox(&d);
            box->addButton(QStringLiteral("Accept"), QDialogButtonBox::AcceptRole)->setEnabled(enabled);
            d.layout()->addWidget(box);
        };
    };
    const auto acceptBox = small(boxed(true));
    const auto acceptBoxDisabled = small(boxed(false));
    const auto ownerInvoicing = [this] { accounting(ht::accounting::kOwnerInvoiceDlg); };
    const auto batchOwnerInvoicing = [this] { accounting(ht::accounting::kBatchOwnerInvoice); };
    const auto unreconciling = [this] { accounting(ht::accounting::kUnreconcileDlg); };
    const auto customLetters = [this] { accounting(ht::accounting::kCustomLetters); };
    const auto moving = [this] { transactions(ht::transactions::kMoveTransactions); };
    const auto tenantInvoicing = [this] { transactions(ht::transactions::kTenantInvoicing); };
    const auto remittance = [this] { payroll(ht::payroll::kRevenueCanadaDlg); };
    const auto bonuses = [this] {
        const ht::test::LoadedModule module(QStringLiteral("Mirolda"));
        ASSERT_TRUE(module.get(ht::mirolda::kBonusDlg));
        module.get(ht::mirolda::kBonusDlg)(&session, frame.get(), 0, 0, 0);
    };
    const ht::test::LoadedModule tenants(QStringLiteral("Mirolda"));
    ASSERT_TRUE(tenants.get(ht::mirolda::kEditTenant));
    // The tenancy's file opens on its information page: Save is offered, Next not.
    const auto tenantFile = [&] { tenants.get(ht::mirolda::kEditTenant)(&session, frame.get(), 71, 72); };

    // Enter with the focus on `focusOn` (none: on no control), and Escape.
    struct Case {
        const char* what;
        std::function<void()> open;  // null: the view `window`
        const char* window;
        QString focusOn;
        Outcome enter;
        Outcome escape;
        QStringList told = {};  // by Enter
        bool inDocument = false;  // `open` puts the sheet `window` in a document window
    };
    const QString none;
    const Outcome ok{{}, kOk};
    const Outcome cancel{{}, kCancel};
    const Outcome pressesNothing{};  // Escape in a view closes its window (ShellViewKeys)
    const std::vector<Case> cases = {
        // Qt would make "Apply", the first button, the default.
        {"no default: OK", asBuilt, "SmallDialog", none, ok, cancel},
        {"the default", applyDefault, "SmallDialog", none, {"Apply", 0}, cancel},
        {"a disabled default: nothing", applyDisabled, "SmallDialog", none, {}, cancel},
        {"a focused button, auto-default or not", applyDefault, "SmallDialog", "Plain", {"Plain", 0}, cancel},
        {"no default: a button box's OK", acceptBox, "SmallDialog", none, {"Accept", 0}, cancel},
        {"no default: a disabled OK of a button box, nothing", acceptBoxDisabled, "SmallDialog", none, {}, cancel},
        {"owner invoicing: OK, not Calculate", ownerInvoicing, "COwnerInvoiceDlg", none, ok, cancel},
        {"batch owner invoicing, idle: OK, not Calculate", batchOwnerInvoicing, "CBatchOwnerInvoice", none, ok, cancel},
        {"unreconciling: Cancel is the default", unreconciling, "CUnreconcileDlg", none, {"Cancel", 0}, cancel},
        {"unreconciling: a focused Unreconcile",
         unreconciling,
         "CUnreconcileDlg",
         "Unreconcile",
         {"Unreconcile", 0},
         cancel},
        {"custom letters: Cancel is the default, not OK",
         customLetters,
         "CCustomLettersDlg",
         none,
         {"Cancel", 0},
         cancel},
        {"moving transactions: OK, not Move Selected", moving, "CMoveTransactionsDlg", none, ok, cancel},
        {"tenant invoicing: OK, not Create Invoice", tenantInvoicing, "CTenantInvoicingDlg", none, ok, cancel},
        {"tenant bonuses: OK (Close), not Add Bonus/Charge", bonuses, "CBonusDlg", none, ok, cancel},
        {"tenant bonuses: a focused Delete Selected",
         bonuses,
         "CBonusDlg",
         "Delete Selected",
         {"Delete Selected", 0},
         cancel},
        {"user rights view: Save is the form's button 1", nullptr, "CUserPermDlg", none, {"Save", 0}, pressesNothing},
        {"pending forms view: Close is the form's button 1",
         nullptr,
         "CPendingForms",
         none,
         {"Close", 0},
         pressesNothing},
        // OK is "Save and Close", which first asks for the vendor the company has none of.
        {"remittance: OK saves first",
         remittance,
         "CRevenueCanadaDlg",
         none,
         {},
         cancel,
         {QStringLiteral("You must select a vendor.")}},
        {"company defaults: Save is the form's button 1",
         nullptr,
         "CCompDefaultsDlg",
         none,
         {"Save", 0},
         pressesNothing},
        {"field renaming: OK is the form's button 1", nullptr, "CRenameFields", none, {"OK", 0}, pressesNothing},
        // Escape closes the document window (TenantSheet tests).
        {"tenant file: Save, the wizard's default",
         tenantFile,
         "CTenantSheet",
         none,
         {"Save", 0},
         pressesNothing,
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pressed = [&](int key, const QString& focusOn) {
            if (c.inDocument)
                return pressInDocument(c.open, focusOn, key);
            return c.open ? pressInModal(c.open, c.window, focusOn, key) : pressInView(c.window, focusOn, key);
        };
        prompts.clear();
        EXPECT_EQ(c.enter, pressed(Qt::Key_Return, c.focusOn));
        EXPECT_EQ(c.told, prompts.texts());
        EXPECT_EQ(c.escape, pressed(Qt::Key_Escape, none));
    }
    // The keypad's Enter is Enter.
    EXPECT_EQ(ok, pressInModal(asBuilt, "SmallDialog", none, Qt::Key_Enter));
}

}  // namespace
