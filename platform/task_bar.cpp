/*
 * Adds the skip-taskbar and skip-pager states to a window's _NET_WM_STATE property over the
 * application's own X connection. It reads the states already there, adds the two that are absent
 * and writes the whole list back.
 */
#include "platform/task_bar.h"

#include "platform/x11_atom.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

void KeepOffTaskBar(QWidget* window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const auto atom = [c](const char* name) { return InternAtom(c, name); };
    // Qt merges its own states into what the property holds when it maps the
    // window, so the states added here stay.
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_atom_t netWmState = atom("_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr);
    // A property that is absent or of another type leaves the list empty, so the two states are
    // then the only ones written.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        states.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        if (const xcb_atom_t a = atom(name); std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    // Replacing overwrites the whole property, which is why the old states were read into the list
    // first.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.data());
    // xcb only queues the change; without the flush it could still be waiting when the window is
    // mapped.
    xcb_flush(c);
}
