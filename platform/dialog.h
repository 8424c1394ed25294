#pragma once
// The base of the program's dialogs: the hooks the dialogs hang their logic
// on (OnInitDialog before the first showing, OnOK for Enter and OK, OnCancel
// for Escape, Cancel and the close box), the program's look, and size and
// position kept in the settings store for dialogs that give a placement name.
// While the dialog's Cancel button is disabled, Escape and the close box do
// nothing either.
//
// Enter: a push button with the focus is pressed itself; else the button the
// dialog made its default (setDefault), and nothing while that one is
// disabled; a dialog that made none takes Enter as OK (its button box's OK,
// else OnOK). No other button ever becomes the default on its own.

#include <QDialog>
#include <QPointer>
#include <QString>

class QPushButton;

namespace ht {

class Dialog : public QDialog {
    Q_OBJECT

public:
    // Results of DoModal and EndDialog.
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    // `placementName` names the dialog's saved size and position; empty keeps none.
    explicit Dialog(QWidget* parent = nullptr, const QString& placementName = QString());

    // Shows the dialog modally; the result given to EndDialog (IDOK, IDCANCEL, ...).
    int DoModal();
    void EndDialog(int result);

    // Where the look goes: dialogs and property pages are filled with the
    // program's colour, form views keep the system background and close their
    // window on Escape.
    enum class Look { Dialog, Page, FormView };
    // The program's look for any top-level window, page or form.
    static void applyLook(QWidget* widget, Look look = Look::Dialog);
    // The system's colours again, for a sheet around pages that have the look.
    static void clearLook(QWidget* widget);

    // The settings key under which placements are kept.
    static QString placementKey();

    void setVisible(bool visible) override;
    void accept() override;
    void reject() override;

protected:
    // Enter in `child` (a grid, which would open a cell's editor on it) is the
    // dialog's Enter: it presses the default button. A cell being edited still
    // takes its own Enter.
    void leaveEnterToDialog(QWidget* child);
    // Names the saved size and position after construction; empty keeps none.
    void setPlacementName(const QString& name) { m_placementName = name; }
    // The window whose size and position are kept: the dialog itself, unless a
    // derived dialog lives inside another window that the user moves instead.
    // Null keeps none.
    virtual QWidget* placedWindow() { return this; }
    // Runs once, before the dialog is first shown.
    virtual bool OnInitDialog();
    // End the dialog with IDOK / IDCANCEL; dialogs override them to check,
    // save or refuse.
    virtual void OnOK();
    virtual void OnCancel();

    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A Cancel button the dialog has and has disabled.
    bool cancelDisabled() const;
    // The button the dialog made its default; null when it made none.
    QPushButton* namedDefault() const;
    void holdNoDefault();
    void pressEnter();
    void restorePlacement();
    void savePlacement();

    QString m_placementName;
    bool m_initialized = false;
    // Stands as the default of a dialog that made none: hidden, so Enter never
    // presses it, and while it is the default Qt makes no other button one.
    QPointer<QPushButton> m_noDefault;
};

}  // namespace ht
