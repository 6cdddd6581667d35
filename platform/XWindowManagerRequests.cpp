/*
 * Sends requests to the window manager and the server through Qt's xcb connection for restacking,
 * focus and activation. A hint is used only when it appears in the root's _NET_SUPPORTED list:
 * then a client message goes to the root, otherwise plain configure or set-input-focus requests
 * are sent. Stacking checks climb each window to its child of the root and compare their places
 * among the shown children of the root. The newest user input time is kept in an atomic that
 * callers set and read.
 */
#include "platform/XWindowManagerRequests.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/XConnection.h"
#include "platform/XcbReply.h"

namespace capyra {

namespace {

// Holds XCB_CURRENT_TIME until the first input is noted.
std::atomic<xcb_timestamp_t> lastUserInput{XCB_CURRENT_TIME};

bool SupportedAtom(xcb_connection_t* c, xcb_window_t root, xcb_atom_t what) {
  if (!c) return false;
  const xcb_atom_t supported = InternAtom(c, "_NET_SUPPORTED");
  if (!supported || !what) return false;
  // At most 4096 32-bit items are read (the length counts 4-byte units), so an atom listed beyond
  // them is not found.
  auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
  if (!reply) return false;
  bool found = false;
  if (reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int n = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < n && !found; ++i) found = atoms[i] == what;
  }
  std::free(reply);
  return found;
}

void SendToRoot(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]) {
  xcb_client_message_event_t e;
  std::memset(&e, 0, sizeof e);
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = window;
  e.type = type;
  // Copies all five 32-bit data words: sizeof of the array reference is its full 20 bytes.
  std::memcpy(e.data.data32, data, sizeof data);
  // Sent to the root with the substructure masks, where the window manager listens, and with
  // propagate off.
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
}

// The child of the root that holds W: its window manager's frame, or W itself.
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t w) {
  // At most 16 parents are climbed; a deeper chain or a failed query gives XCB_NONE.
  for (int depth = 0; w && depth < 16; ++depth) {
    TXcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree) return XCB_NONE;
    // A parent of None means W is the root itself, which is returned as it is.
    if (tree->parent == root || tree->parent == XCB_NONE) return w;
    w = tree->parent;
  }
  return XCB_NONE;
}

// The root's shown children, bottom first.
std::vector<xcb_window_t> ShownStacking(xcb_connection_t* c, xcb_window_t root) {
  std::vector<xcb_window_t> shown;
  TXcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
  if (!tree) return shown;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int n = xcb_query_tree_children_length(tree.get());
  std::vector<xcb_get_window_attributes_cookie_t> asked;
  asked.reserve(static_cast<size_t>(n));
  // All attribute requests go out before any reply is awaited, so N children cost one round trip
  // rather than N.
  for (int i = 0; i < n; ++i) asked.push_back(xcb_get_window_attributes(c, children[i]));
  for (int i = 0; i < n; ++i) {
    TXcbReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, asked[static_cast<size_t>(i)], nullptr));
    if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) shown.push_back(children[i]);
  }
  return shown;
}

}  // namespace

bool StackedDirectlyBelow(xcb_window_t window, xcb_window_t sibling) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !window || !sibling) return false;
  const xcb_window_t root = QtRootWindow();
  const xcb_window_t lower = TopLevelOf(c, root, window), upper = TopLevelOf(c, root, sibling);
  if (!lower || !upper) return false;
  const std::vector<xcb_window_t> shown = ShownStacking(c, root);
  const auto at = std::find(shown.begin(), shown.end(), lower);
  // The tree lists children bottom first, so the shown entry after Lower is the one directly above
  // it.
  return at != shown.end() && at + 1 != shown.end() && at[1] == upper;
}

void RaiseDirectlyBelow(xcb_window_t window, xcb_window_t sibling) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !window || !sibling) return;
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_configure_window(c, sibling, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(c);
}

bool Viewable(xcb_window_t w) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !w) return false;
  auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(a);
  return viewable;
}

bool StackDirectlyBelow(xcb_window_t window, xcb_window_t sibling) {
  xcb_connection_t* c = QtXcbConnection();
  // A window manager knows only the windows it has mapped; some fail badly on a restack
  // naming a sibling they do not know.
  if (!c || !Viewable(window) || !Viewable(sibling)) return false;
  const xcb_window_t root = QtRootWindow();
  const xcb_atom_t restack = InternAtom(c, "_NET_RESTACK_WINDOW");
  if (SupportedAtom(c, root, restack)) {
    // Source 2: a pager-like request, which window managers carry out as asked (an
    // application's own raise requests may be ignored).
    SendToRoot(c, root, window, restack, {2, sibling, XCB_STACK_MODE_BELOW, 0, 0});
    xcb_flush(c);
  } else {
    RaiseDirectlyBelow(window, sibling);
  }
  return true;
}

bool FocusWithAnotherProgram() {
  xcb_connection_t* c = QtXcbConnection();
  // Without a connection or a focus reply the answer is true, as if another program held the
  // focus.
  if (!c) return true;
  auto* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  if (!focus) return true;
  const xcb_window_t w = focus->focus;
  std::free(focus);
  const xcb_window_t root = QtRootWindow();
  if (w == XCB_NONE || w == XCB_INPUT_FOCUS_POINTER_ROOT || w == root) return false;
  // A window's id carries the client that made it in the bits outside the id mask.
  const xcb_setup_t* setup = xcb_get_setup(c);
  const uint32_t client = ~setup->resource_id_mask;
  // Example: with mask 0x001FFFFF, window 0x04200005 and base 0x04200000 agree in the bits above
  // the mask, so the focus window is ours.
  if ((w & client) == (setup->resource_id_base & client)) return false;
  const xcb_atom_t check = InternAtom(c, "_NET_SUPPORTING_WM_CHECK");
  bool managers = false;
  if (check) {
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
      const xcb_window_t manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
      // The focus counts as the manager's when its window comes from the same client as the
      // supporting check window.
      managers = manager && (w & client) == (manager & client);
    }
    std::free(reply);
  }
  // Another program's focus unless it belongs to the window manager's client; without a check
  // window every other client counts.
  return !managers;
}

void TakeInputFocus(xcb_window_t window) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !window) return;
  // Should Window go away, the focus reverts to its parent.
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
  xcb_flush(c);
}

void ActivateForUserInput(xcb_window_t window, xcb_timestamp_t timestamp) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !window) return;
  const xcb_window_t root = QtRootWindow();
  const xcb_atom_t active = InternAtom(c, "_NET_ACTIVE_WINDOW");
  if (SupportedAtom(c, root, active)) {
    // Source 1 marks an application's request; the timestamp lets the manager weigh it against the
    // newest user input, and no currently active window is named.
    SendToRoot(c, root, window, active, {1, timestamp, XCB_NONE, 0, 0});
  } else {
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, timestamp);
  }
  xcb_flush(c);
}

bool WindowManagerSupports(xcb_connection_t* c, xcb_window_t root, const char* name) {
  return c && SupportedAtom(c, root, InternAtom(c, name));
}

// Relaxed loads and stores: the one value is all that crosses threads, and nothing else is ordered
// by it.
xcb_timestamp_t LastUserInputTime() { return lastUserInput.load(std::memory_order_relaxed); }

void NoteUserInputTime(xcb_timestamp_t t) { lastUserInput.store(t, std::memory_order_relaxed); }

}  // namespace capyra
