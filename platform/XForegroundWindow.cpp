#include "platform/XForegroundWindow.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "platform/XConnection.h"
#include "platform/XWindowManagerRequests.h"
#include "platform/XcbReply.h"

namespace capyra {

namespace {
template <typename T>
using TReplyPtr = TXcbReply<T>;

// Longest caption read from the server, in bytes (a title is cut to 1023 characters).
constexpr uint32_t kMaxCaptionBytes = 4 * 1024;

TReplyPtr<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                                             uint32_t longs) {
  if (!name) return nullptr;
  return TReplyPtr<xcb_get_property_reply_t>(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, longs), nullptr));
}

std::string PropertyText(const xcb_get_property_reply_t* p) {
  if (!p || p->format != 8) return {};
  const int n = xcb_get_property_value_length(p);
  if (n <= 0) return {};
  std::string s(static_cast<const char*>(xcb_get_property_value(p)), static_cast<size_t>(n));
  // Some clients end the text with a zero byte.
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// WM_NAME as Latin-1 text, turned into UTF-8.
std::string Latin1ToUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char ch : s) {
    if (ch < 0x80) {
      out.push_back(static_cast<char>(ch));
    } else {
      out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
      out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
  }
  return out;
}
}  // namespace

xcb_window_t TXForegroundWindow::ActiveWindow() {
  // A window manager that keeps _NET_ACTIVE_WINDOW has the last word, None or no value at
  // all included: with nothing active the input focus rests on one of its own windows,
  // which is no program's.
  auto p = Property(c_, root_, InternAtom(c_, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
  if (p && p->format == 32 && xcb_get_property_value_length(p.get()) >= 4) {
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(p.get()));
  }
  if ((p && p->type != XCB_NONE) || WindowManagerSupports(c_, root_, "_NET_ACTIVE_WINDOW")) return XCB_NONE;
  TReplyPtr<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return XCB_NONE;
  return focus->focus;
}

bool TXForegroundWindow::OwnWindow(xcb_window_t w) {
  auto p = Property(c_, w, InternAtom(c_, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
  return p && p->format == 32 && xcb_get_property_value_length(p.get()) >= 4 &&
         *static_cast<const uint32_t*>(xcb_get_property_value(p.get())) == static_cast<uint32_t>(getpid());
}

bool TXForegroundWindow::IsDesktopWindow(xcb_window_t w) {
  if (w == root_) return true;
  const xcb_atom_t desktop = InternAtom(c_, "_NET_WM_WINDOW_TYPE_DESKTOP");
  auto p = Property(c_, w, InternAtom(c_, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32);
  if (!p || p->format != 32 || !desktop) return false;
  const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(p.get()));
  const int n = xcb_get_property_value_length(p.get()) / 4;
  for (int i = 0; i < n; ++i) {
    if (types[i] == desktop) return true;
  }
  return false;
}

bool TXForegroundWindow::Caption(xcb_window_t w, std::string& caption) {
  // _NET_WM_NAME is UTF-8 whatever type a client gave it; WM_NAME is Latin-1 unless it
  // says UTF8_STRING.
  const xcb_atom_t utf8Type = InternAtom(c_, "UTF8_STRING");
  auto wide = Property(c_, w, InternAtom(c_, "_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, kMaxCaptionBytes / 4);
  std::string text = PropertyText(wide.get());
  if (!text.empty()) {
    caption = text;
    return true;
  }
  auto plain = Property(c_, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kMaxCaptionBytes / 4);
  if (!plain || plain->type == XCB_NONE) return wide && wide->type != XCB_NONE;
  text = PropertyText(plain.get());
  caption = plain->type == utf8Type ? text : Latin1ToUtf8(text);
  return true;
}

TForegroundWindow TXForegroundWindow::ForegroundWindow() {
  TForegroundWindow result;
  if (!c_) return result;
  xcb_window_t w = ActiveWindow();
  if (w == XCB_NONE) return result;
  result.Exists = true;
  result.IsDesktop = IsDesktopWindow(w);
  TReplyPtr<xcb_get_window_attributes_reply_t> attrs(
      xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
  result.Visible = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
  // The input focus may sit in a child of the top-level window: its caption is further up.
  for (int depth = 0; depth < 16 && w != XCB_NONE && w != root_; ++depth) {
    // The program's own windows (its main window, the thumbnail) are never the one the
    // user captures from.
    if (OwnWindow(w)) return TForegroundWindow{};
    if (Caption(w, result.Caption)) break;
    TReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    if (!tree) break;
    w = tree->parent;
  }
  return result;
}

}  // namespace capyra
