#pragma once
// What the main frame asks of a module's view and tells it: update hints with
// their payload, commands routed to the active view with their enabled and
// checked state, the view lock and whether the view's window may close. A
// view is a widget that also implements this interface; the frame finds it by
// dynamic_cast.

#include <QEvent>

class DBPERM;
class EXPORTMENU;
class QTreeWidget;
class QWidget;

// A view class a module offers: its name and a factory for a new view widget.
struct ViewClass {
    const char* className;
    QWidget* (*create)(QWidget* parent);
};

namespace ht {

class ViewInterface {
public:
    // Hints of the frame: 1 the session (in `session`); 2 the command that
    // opened the view; 3 a property was picked; 4 a company was picked; 5 the
    // session was set again (2 to 5 in `entry`, read only during the call).
    enum Hint { SessionHint = 1, OpenedHint = 2, PropertyHint = 3, CompanyHint = 4, ConnectionHint = 5 };

    virtual ~ViewInterface();

    virtual void OnUpdate(int hint, DBPERM* session, const EXPORTMENU* entry);
    // True when the view handled the command.
    virtual bool OnCommand(int id);
    virtual bool isCommandEnabled(int id) const;
    // True while the command's state is on (a style of the selection): its
    // ribbon button shows checked. Asked whenever the program is idle, so cheap.
    virtual bool isCommandChecked(int id) const;
    // 1 while the frame must stay on this view (no other view opens, no tab switch).
    virtual int viewLock() const;
    // Nonzero refuses the closing of the view's window.
    virtual int queryClose();
    // The list pane asks the view to fill its list: columns, then rows with
    // their number (-1: kept by every search, 0: none) as Qt::UserRole data
    // of column 0. The answer goes back to the frame.
    virtual int FillList(QTreeWidget* list);
    // The list pane tells its owner: 1 the row with `value` was picked, 2 a
    // search is about to rebuild the rows, 3 it has rebuilt them.
    virtual void OnListPane(int code, int value);
};

// The view interface of `widget`, or null when it is no view.
ViewInterface* viewOf(QWidget* widget);

// Closes the window that holds `view`: its document window in the frame, else
// its own top-level window; never the frame. Queued, so a view may call it
// from one of its own buttons' handlers.
void closeViewWindow(QWidget* view);

// A command sent to a window, as a menu, a button or a module window sends one
// to the window that should run it: the command id in the low 16 bits of
// `wParam`, a notification code in the high ones. The receiver accepts it
// when it handled it.
class CommandEvent : public QEvent {
public:
    static QEvent::Type eventType();
    explicit CommandEvent(quint32 wParam) : QEvent(eventType()), m_wParam(wParam) { setAccepted(false); }
    quint32 wParam() const { return m_wParam; }
    int commandId() const { return int(m_wParam & 0xFFFF); }

private:
    quint32 m_wParam;
};

// Sends the command to `target` and returns once it has been handled; true
// when the receiver accepted it. Edits still open in the target's window are
// committed first.
bool sendCommand(QWidget* target, quint32 wParam);

}  // namespace ht
