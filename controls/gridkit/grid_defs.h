#pragma once
// Numbers and records the grid kit shares with its hosts: notification codes,
// key codes carried as "last key", cell states and the notification record.

#include <QString>
#include <QtGlobal>

namespace gridkit {

// Notification codes, as the hosts compare them.
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;  // context menu
constexpr int GVN_SELCHANGING = -100;
constexpr int GVN_SELCHANGED = -101;      // row of the new focus cell
constexpr int GVN_BEGINLABELEDIT = -105;  // answer -1 refuses the edit
constexpr int GVN_ENDLABELEDIT = -106;    // text and last key; answer -1 refuses the text
constexpr int GVN_CELLCHANGED = -114;     // tick changed, combo entry chosen
constexpr int GVN_TREETOGGLE = -115;
constexpr int LVN_ENDLABELEDIT = -176;  // from an in-place editor to its grid

// Key codes of the "first character" and "last key" of an edit.
constexpr int VK_LBUTTON = 1;
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_RETURN = 13;
constexpr int VK_ESCAPE = 27;
constexpr int VK_PRIOR = 33;
constexpr int VK_NEXT = 34;
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_DELETE = 46;

// Cell states.
constexpr unsigned GVIS_FOCUSED = 0x01;
constexpr unsigned GVIS_SELECTED = 0x02;
constexpr unsigned GVIS_READONLY = 0x08;

// Combo styles of the drop-down cells.
constexpr unsigned long CBS_DROPDOWN = 2;
constexpr unsigned long CBS_DROPDOWNLIST = 3;

// The timer that opens the focus cell after a focus change.
constexpr int kEditTimerId = 1024;
constexpr int kEditTimerDelayMs = 200;

// One notification from the grid, or from an editor to the grid.
struct GridNotify {
    int code = 0;
    int row = -1;
    int column = -1;
    QString text;
    int lastKey = 0;
};

// The Windows key code of a Qt key, for the keys an edit tells apart; 0 for others.
int keyCode(int qtKey);

}  // namespace gridkit

class QWidget;

namespace gridkit {

// Gives an opening editor the character that opened it, as the key that typed it.
void sendCharacter(QWidget* editor, int ch);

// An in-place editor whose EndEdit Qt's meta-object system cannot reach (a class template) ends through this.
class GridInPlaceEditor {
public:
    virtual ~GridInPlaceEditor() = default;
    virtual void EndEdit() = 0;
};

}  // namespace gridkit
