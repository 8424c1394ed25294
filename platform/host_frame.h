#pragma once
// What a module may ask of the main frame: run a command or open a view, the
// session, unloading itself, a short notice, flags shared between modules,
// the list pane, entries under Print, the ribbon's contexts and links. Modules reach
// the frame through hostFrame(); tests install a fake of their own.

#include <QString>

class DBPERM;
class EXPORTMENU;
class QWidget;

namespace ht {

class HostFrame {
public:
    virtual ~HostFrame();

    // Keeps the session, refills the selectors and tells every view (hint 5
    // with `property`).
    virtual void setConnection(DBPERM* session, int property) = 0;
    // Tells every view (`hint` with `property`), the selectors left as they are.
    virtual void hintAllViews(int hint, int property) = 0;
    // Runs the command of `request`, completed from the command map when it
    // names only a module and a view name. `request` is read during the call only.
    virtual void runExportMenu(const EXPORTMENU& request) = 0;
    virtual DBPERM* connection() const = 0;
    // Ends the module and unloads it once, after the call that asked has returned.
    virtual void moduleExit(void* module) = 0;
    virtual void showNotification(const QString& text) = 0;
    // mode 0 reads flag `index`, 1 sets it, any other clears it; the table keeps index + 1 flags.
    virtual int moduleFlag(int mode, int index) = 0;
    // Gives the list pane to `owner`; `keep` 0 empties it first.
    virtual void fillListPane(QWidget* owner, int keep) = 0;
    // Adds an entry under Print unless one with the id is there.
    virtual void addPrintItem(const QString& label, int id) = 0;
    // Shows and activates the ribbon context (32824 or 35002).
    virtual void showContextCategory(int id) = 0;
    // Follows a "habitrack:" link as the program's own links are followed. UI thread only.
    virtual void openLink(const QString& link) = 0;
};

// The frame of this process, or null before it exists.
HostFrame* hostFrame();
void setHostFrame(HostFrame* frame);

}  // namespace ht
