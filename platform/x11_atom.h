#pragma once
// Looking up an X atom by name on the program's own X connection.
#include <xcb/xcb.h>

// The atom, created when the server has none of that name; XCB_ATOM_NONE when
// the server does not answer.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);
