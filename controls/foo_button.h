#pragma once
// The drop-down button kit: a push button that can track a popup menu under
// itself. Button types 0-4 and 11 are plain push buttons, 5 and 6 split
// buttons (a main part and a drop-down part at the right edge), 7-10 check
// and radio buttons. A click first reaches the button's own OnBnClicked; only
// when that returns false is it passed on to the owner (clickPassedOn).
// Popups go through one hook, so tests see each menu and script the choice.

#include <QList>
#include <QStringList>
#include <QToolButton>
#include <functional>

class QMenu;

class FooButton : public QToolButton {
    Q_OBJECT

public:
    explicit FooButton(QWidget* parent = nullptr);

    int buttonType() const { return m_buttonType; }
    void setButtonType(int type);
    int textStyle() const { return m_textStyle; }
    void setTextStyle(int style) { m_textStyle = style; }
    int focusStyle() const { return m_focusStyle; }
    void setFocusStyle(int style) { m_focusStyle = style; }

    // Split types: whether the last click was on the drop-down part.
    bool isMultiClick() const { return m_multiClick; }
    void clearMultiClick() { m_multiClick = false; }

    // The kit's menu-item lists (texts and command ids, in the same order) and
    // whether a popup lists them.
    QStringList& menuTexts() { return m_menuTexts; }
    QList<int>& menuIds() { return m_menuIds; }
    bool listMenuItems() const { return m_listMenuItems; }
    void setListMenuItems(bool list) { m_listMenuItems = list; }

    // Tracks the menu under the button's lower-left corner; returns the chosen
    // action's command id (its data), or 0 when the menu was dismissed.
    int displayPopupMenu(QMenu& menu);

    // Replaces on-screen popups (tests): gets the menu, returns the command id.
    using PopupHandler = std::function<int(QMenu&)>;
    static void setPopupHandler(PopupHandler handler);

signals:
    // The click, after OnBnClicked let it through.
    void clickPassedOn();

protected:
    // The click as the button itself sees it first; true keeps it from the owner.
    virtual bool OnBnClicked() { return false; }

    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isSplit() const { return m_buttonType == 5 || m_buttonType == 6; }
    int dropDownWidth() const;

    int m_buttonType = 1;
    int m_textStyle = 2;
    int m_focusStyle = 0;
    bool m_multiClick = false;
    bool m_listMenuItems = true;
    QStringList m_menuTexts;
    QList<int> m_menuIds;
};
