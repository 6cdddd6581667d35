#pragma once
// Requests to the window manager that Qt has no call for: stacking one window right
// under another, and activating a window as the result of the user's own key press.
#include <xcb/xcb.h>

namespace capyra {

// Puts Window directly below Sibling (both top-level client windows), without moving,
// sizing or activating either: through _NET_RESTACK_WINDOW where the window manager offers
// it, else by raising Window and then Sibling. False, with nothing done, while either
// window is not on the screen yet.
bool StackDirectlyBelow(xcb_window_t window, xcb_window_t sibling);

// Whether the window is mapped and all its ancestors are.
bool Viewable(xcb_window_t window);

// Whether, on the screen as it is now, Window (its frame, where the window manager gave it
// one) lies directly below Sibling's, with no shown window between them.
bool StackedDirectlyBelow(xcb_window_t window, xcb_window_t sibling);
// Raises Window and then Sibling, as plain configure requests: Window ends directly below
// Sibling on top of the rest. For window managers that carry out a restack below a named
// sibling as a lowering to the very bottom (openbox does).
void RaiseDirectlyBelow(xcb_window_t window, xcb_window_t sibling);

// Asks the window manager to activate Window for the user's input of time Timestamp
// (0: the current time), as an application does (_NET_ACTIVE_WINDOW, source 1), which
// window managers with focus-stealing prevention honour for the newest user input.
// Without such a window manager the input focus is set directly.
void ActivateForUserInput(xcb_window_t window, xcb_timestamp_t timestamp);

// Whether the running window manager lists the hint Name in _NET_SUPPORTED.
bool WindowManagerSupports(xcb_connection_t* c, xcb_window_t root, const char* name);

// Whether the input focus now lies with a window of another program: not with one of
// ours (made on Qt's connection), nor with the window manager's own (a window manager
// that finds nothing to focus may park the focus on its check window), nor with nobody
// (None, PointerRoot, the root).
bool FocusWithAnotherProgram();

// Gives Window (an override-redirect window of ours, mapped) the input focus now. The
// current time and not the newest event's: the server ignores a focus change dated before
// the last one, and whoever parked the focus meanwhile dated theirs later.
void TakeInputFocus(xcb_window_t window);

// The time of the newest key or button event the program received from the server.
xcb_timestamp_t LastUserInputTime();
void NoteUserInputTime(xcb_timestamp_t t);

}  // namespace capyra
