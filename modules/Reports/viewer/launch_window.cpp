/*
 * Keeps the launch's startup id for the whole process and writes it as a property on a window
 * through Qt's X11 connection. keepStartupId has to run before tieToLaunch, which does nothing
 * while the id is empty.
 */
#include "modules/Reports/viewer/launch_window.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace ht::reports {
namespace {

QByteArray& startupId()
{
    static QByteArray id;
    return id;
}

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name)
{
    // The 0 asks the server to create the atom if it does not exist yet.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb allocates replies with malloc and leaves freeing them to the caller; free accepts the
    // null of a failed request.
    std::free(reply);
    return atom;
}

}  // namespace

void keepStartupId(const QByteArray& id) { startupId() = id; }

QByteArray keptStartupId() { return startupId(); }

void tieToLaunch(QWidget* window)
{
    const QByteArray& id = startupId();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (id.isEmpty() || !window || !x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t property = internedAtom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t type = internedAtom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), property, type, 8,
                        uint32_t(id.size()), id.constData());
    // xcb buffers requests, so this sends the change now.
    xcb_flush(connection);
}

}  // namespace ht::reports
