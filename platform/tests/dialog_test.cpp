/*
 * Checks how a dialog starts, ends, looks and remembers its place, using real Qt widgets.
 * ProbeDialog counts the calls of the hooks, and runModal queues an action that plays the user
 * once the modal loop runs; the tests then compare the counts with the result of DoModal. The
 * placement test goes through the settings store, with a TempSettings held for its whole length.
 * The look tests compare palettes and grabbed pixels, and the last test follows an Escape key from
 * a control up to its MDI window.
 */
#include "platform/dialog.h"
#include "platform/settings_store.h"
#include "tests/support/temp_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using ht::Dialog;
using ht::SettingsStore;

namespace {

// Each hook notes its call and then hands on to Dialog, so the dialog behaves as it would without
// the probe. Only refuseCancel changes that, by leaving out the base call in OnCancel.
class ProbeDialog : public Dialog {
public:
    using Dialog::Dialog;

    int inits = 0;
    int oks = 0;
    int cancels = 0;
    // Starts with the wrong answer, so a hook that is never called fails the check as well.
    bool shownAtInit = true;
    bool refuseCancel = false;

protected:
    bool OnInitDialog() override
    {
        ++inits;
        // Has to be read before the base call, to show the state in which the hook was entered.
        shownAtInit = isVisible();
        return Dialog::OnInitDialog();
    }
    void OnOK() override
    {
        ++oks;
        Dialog::OnOK();
    }
    void OnCancel() override
    {
        // Counted before the refusal, so cancels tells how often leaving was tried, not how often
        // it worked.
        ++cancels;
        if (!refuseCancel)
            Dialog::OnCancel();
    }
};

// sendEvent calls the handler directly, so the key has been dealt with on return, and the widget
// needs neither the focus nor an active window.
void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Runs `action` once the dialog's modal loop is running.
int runModal(ProbeDialog& dialog, const std::function<void()>& action)
{
    // A zero timer fires only in a running event loop, here the one that DoModal starts. The
    // action must end the dialog, or DoModal does not return.
    QTimer::singleShot(0, &dialog, action);
    return dialog.DoModal();
}

TEST(Dialog, HooksEndTheDialogWithTheirResults)
{
    ht::test::TempSettings temp;
    ProbeDialog dialog;
    EXPECT_EQ(Dialog::IDCANCEL, runModal(dialog, [&] { pressKey(&dialog, Qt::Key_Escape); }));
    EXPECT_EQ(1, dialog.inits);
    EXPECT_FALSE(dialog.shownAtInit);  // before the window appears
    EXPECT_EQ(1, dialog.cancels);

    // The same object is shown again: accept() goes through OnOK and close() through OnCancel, so
    // the counts rise while inits stays at 1.
    EXPECT_EQ(Dialog::IDOK, runModal(dialog, [&] { dialog.accept(); }));
    EXPECT_EQ(1, dialog.oks);
    EXPECT_EQ(Dialog::IDCANCEL, runModal(dialog, [&] { dialog.close(); }));
    EXPECT_EQ(2, dialog.cancels);
    EXPECT_EQ(1, dialog.inits);  // once, however often it is shown
}

TEST(Dialog, RefusedCancelKeepsItOpen)
{
    ht::test::TempSettings temp;
    ProbeDialog dialog;
    dialog.refuseCancel = true;
    bool stayed = false;
    // Escape, close() and reject() each reach OnCancel, which makes three refusals. EndDialog does
    // not ask the hook, so the count stays at 3 and its 7 becomes the result; without that call
    // the loop would not end.
    const int result = runModal(dialog, [&] {
        pressKey(&dialog, Qt::Key_Escape);
        dialog.close();
        dialog.reject();
        // Noted inside the loop, because the dialog is hidden again by the time DoModal returns.
        stayed = dialog.isVisible();
        dialog.EndDialog(7);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(3, dialog.cancels);
    EXPECT_EQ(7, result);
}

// A dialog whose Cancel button is disabled asks for an answer: Escape and the
// close box leave it open until Cancel is enabled again.
TEST(Dialog, DisabledCancelKeepsEscapeAndTheCloseBoxFromEndingIt)
{
    ht::test::TempSettings temp;
    ProbeDialog dialog;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Only the button's signal is connected. Nothing here tells the dialog that the button is
    // disabled, so it has to find that out by itself.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &Dialog::reject);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setEnabled(false);
    bool stayed = false;
    // The first Escape and the close must not even reach OnCancel. Only the Escape after enabling
    // the button counts, which is why cancels ends at 1.
    const int result = runModal(dialog, [&] {
        pressKey(&dialog, Qt::Key_Escape);
        dialog.close();
        stayed = dialog.isVisible();
        cancel->setEnabled(true);
        pressKey(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(1, dialog.cancels);
    EXPECT_EQ(Dialog::IDCANCEL, result);
}

TEST(Dialog, CarriesTheProgramsLook)
{
    ht::test::TempSettings temp;
    const QColor background(0xE4, 0xE4, 0xF0);
    ProbeDialog dialog;
    EXPECT_EQ(background, dialog.palette().color(QPalette::Window));
    EXPECT_TRUE(dialog.autoFillBackground());

    // applyLook also serves a widget that is no Dialog. grab() paints the form without showing it,
    // so the pixel proves the colour is really drawn and not just set in the palette.
    QWidget form;
    Dialog::applyLook(&form);
    EXPECT_EQ(background, form.palette().color(QPalette::Window));
    EXPECT_EQ(background.rgb(), form.grab().toImage().pixel(1, 1));
}

TEST(Dialog, PlacementIsKeptUnderItsName)
{
    ht::test::TempSettings temp;
    const QString name = QStringLiteral("CProbeDialog");
    {
        ProbeDialog dialog(nullptr, name);
        dialog.show();
        // Moved and sized after show(), because showing a named dialog applies its stored
        // placement and would override earlier values.
        dialog.resize(321, 234);
        dialog.move(40, 50);
        dialog.hide();
    }
    // The stored text is x, y, width and height, in that order.
    EXPECT_EQ(QStringLiteral("40,50,321,234"), SettingsStore::readString(Dialog::placementKey(), name).value_or(""));
    {
        ProbeDialog dialog(nullptr, name);
        dialog.show();
        // The second dialog is a new object with the same name, so its size and place can only
        // come from the store.
        EXPECT_EQ(QSize(321, 234), dialog.size());
        EXPECT_EQ(QPoint(40, 50), dialog.pos());
        dialog.hide();
    }

    // A dialog without a name keeps nothing.
    {
        ProbeDialog unnamed;
        unnamed.show();
        unnamed.hide();
    }
    // A nameless dialog must not fall back on an empty name or on its class name, or all such
    // dialogs would share one placement.
    EXPECT_FALSE(SettingsStore::readString(Dialog::placementKey(), QString()));
    EXPECT_FALSE(SettingsStore::readString(Dialog::placementKey(), QStringLiteral("ht::Dialog")));
    EXPECT_EQ(QStringLiteral("40,50,321,234"), SettingsStore::readString(Dialog::placementKey(), name).value_or(""));

    // A placement off every screen keeps its size only; a damaged one is ignored.
    SettingsStore::writeString(Dialog::placementKey(), name, QStringLiteral("-90000,-90000,300,200"));
    {
        // The size 300 by 200 is still used. Where the window lands instead is up to the system,
        // so only the stored x is ruled out.
        ProbeDialog dialog(nullptr, name);
        dialog.show();
        EXPECT_EQ(QSize(300, 200), dialog.size());
        EXPECT_GT(dialog.pos().x(), -90000);
        dialog.hide();
    }
    // Too few numbers, letters, a width of zero, and an empty text. The expected size is that of a
    // nameless dialog shown beside it, as the default size may differ between systems.
    for (const char* damaged : {"1,2,3", "a,b,c,d", "10,10,0,50", ""}) {
        SettingsStore::writeString(Dialog::placementKey(), name, QString::fromLatin1(damaged));
        ProbeDialog fresh;
        ProbeDialog dialog(nullptr, name);
        fresh.show();
        dialog.show();
        EXPECT_EQ(fresh.size(), dialog.size()) << damaged;
    }
}

}  // namespace

namespace {

// filled tells whether the look paints the dialog's colour; it also decides whether a disabled
// edit takes that colour.
struct DialogLookCase {
    Dialog::Look look;
    bool filled;
};

}  // namespace

TEST(Dialog, DialogsAndPagesAreFilledFormViewsKeepTheSystemBackground)
{
    const QColor background(0xE4, 0xE4, 0xF0);
    const DialogLookCase cases[] = {{Dialog::Look::Dialog, true},
                                    {Dialog::Look::Page, true},
                                    {Dialog::Look::FormView, false}};
    for (const DialogLookCase& c : cases) {
        // A new window for each look, so no palette set by the previous case is left over.
        QWidget window;
        window.resize(200, 120);
        auto* disabledEdit = new QLineEdit(&window);
        disabledEdit->setEnabled(false);
        auto* readOnlyEdit = new QLineEdit(&window);
        readOnlyEdit->setReadOnly(true);
        readOnlyEdit->move(0, 40);
        // Disabled, these keep the system's colours in every look.
        auto* disabledReadOnly = new QTextEdit(&window);
        disabledReadOnly->setReadOnly(true);
        auto* disabledList = new QListWidget(&window);
        auto* disabledCombo = new QComboBox(&window);
        disabledCombo->setEditable(true);
        for (QWidget* w : {static_cast<QWidget*>(disabledReadOnly), static_cast<QWidget*>(disabledList),
                           static_cast<QWidget*>(disabledCombo)})
            w->setEnabled(false);
        // Applied after the children are made and disabled, so the look has to deal with controls
        // already in that state.
        Dialog::applyLook(&window, c.look);
        const int look = int(c.look);
        EXPECT_EQ(c.filled, window.autoFillBackground()) << look;
        // Children without a layout start 100 wide and 30 high at the top left, and the lowest one
        // here ends at y 70. The point (150, 100) is therefore bare window.
        EXPECT_EQ(c.filled, window.grab().toImage().pixel(150, 100) == background.rgb()) << look;
        // A disabled edit shows the dialog's colour through; a read-only one keeps the system's.
        EXPECT_EQ(c.filled, disabledEdit->palette().color(QPalette::Disabled, QPalette::Base) == background) << look;
        EXPECT_NE(background, readOnlyEdit->palette().color(QPalette::Active, QPalette::Base)) << look;
        EXPECT_NE(background, disabledReadOnly->palette().color(QPalette::Disabled, QPalette::Base)) << look;
        EXPECT_NE(background, disabledList->palette().color(QPalette::Disabled, QPalette::Base)) << look;
        // An editable combo box holds a line edit of its own, which must not be taken for a
        // disabled edit of the form.
        EXPECT_NE(background, disabledCombo->lineEdit()->palette().color(QPalette::Disabled, QPalette::Base)) << look;
        // An edit turned read-only later gives the colour back, and takes it again.
        disabledEdit->setReadOnly(true);
        // applyLook is not called again: the look has to notice the change of the read-only state
        // by itself, in both directions.
        EXPECT_NE(background, disabledEdit->palette().color(QPalette::Disabled, QPalette::Base)) << look;
        disabledEdit->setReadOnly(false);
        EXPECT_EQ(c.filled, disabledEdit->palette().color(QPalette::Disabled, QPalette::Base) == background) << look;
    }
}

// A view that takes Escape for itself, as a posting page does.
class CancellingView : public QWidget {
public:
    int escapes = 0;

protected:
    // An Escape counted here stays accepted and goes no further. Any other key goes to QWidget,
    // which ignores it and so lets it rise to the parent.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        else
            QWidget::keyPressEvent(event);
    }
};

TEST(Dialog, EscapeInAFormViewClosesItsWindowUnlessTheViewTakesIt)
{
    for (const bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "the view takes Escape" : "a plain view");
        QMdiArea area;
        QWidget* view = takes ? new CancellingView : new QWidget;
        // Null for the plain view, for which the count below is then read as 0.
        auto* cancelling = dynamic_cast<CancellingView*>(view);
        auto* edit = new QLineEdit(view);
        auto* window = area.addSubWindow(view);
        // Makes closing delete the window, which is how the test can tell that it was closed.
        window->setAttribute(Qt::WA_DeleteOnClose);
        Dialog::applyLook(view, Dialog::Look::FormView);
        area.show();
        // Becomes null when the window is destroyed, so it can be asked about a window that may be
        // gone.
        QPointer<QMdiSubWindow> alive(window);
        // As the key comes: to the focused control, which leaves it to the view.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // QApplication offers a key that a widget ignores to its parent, so this one travels from
        // the edit to the view. It must end up accepted in both cases, whoever used it.
        QApplication::sendEvent(edit, &escape);
        EXPECT_TRUE(escape.isAccepted());
        QCoreApplication::sendPostedEvents();
        // No event loop runs here, and deferred deletions wait for one unless they are asked for
        // by their type. Without this line the closed window would still be alive below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!takes, alive.isNull());
        EXPECT_EQ(takes ? 1 : 0, cancelling ? cancelling->escapes : 0);
    }
}
