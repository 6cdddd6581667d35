#include "platform/XLightweightWindow.h"

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace capyra {

namespace {

// Shape kinds of the SHAPE extension, as XFixes takes them.
constexpr uint8_t kShapeBounding = 0;
constexpr uint8_t kShapeInput = 2;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (!r) return XCB_NONE;
  const xcb_atom_t a = r->atom;
  std::free(r);
  return a;
}

xcb_visualid_t ArgbVisual(const xcb_screen_t* screen) {
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != 32) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return v.data->visual_id;
  }
  return 0;
}

class TXLightweightWindow : public TLightweightWindow {
 public:
  TXLightweightWindow(xcb_connection_t* c, const xcb_screen_t* screen, xcb_visualid_t visual) : c_(c) {
    root_ = screen->root;
    const xcb_colormap_t cmap = xcb_generate_id(c_);
    xcb_create_colormap(c_, XCB_COLORMAP_ALLOC_NONE, cmap, root_, visual);
    window_ = xcb_generate_id(c_);
    const uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP;
    const uint32_t values[] = {0, 0, 1, cmap};
    xcb_create_window(c_, 32, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, mask, values);
    xcb_free_colormap(c_, cmap);
    gc_ = xcb_generate_id(c_);
    xcb_create_gc(c_, gc_, window_, 0, nullptr);
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
    if (fixes && fixes->present) {
      auto* v = xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 5, 0), nullptr);
      xfixes_ = v != nullptr;
      std::free(v);
    }
    if (xfixes_) {
      // The mouse passes through everywhere.
      const xcb_xfixes_region_t none = xcb_generate_id(c_);
      xcb_xfixes_create_region(c_, none, 0, nullptr);
      xcb_xfixes_set_window_shape_region(c_, window_, kShapeInput, 0, 0, none);
      xcb_xfixes_destroy_region(c_, none);
    }
    cm_ = Atom(c_, "_NET_WM_CM_S0");
    active_ = Atom(c_, "_NET_ACTIVE_WINDOW");
    pid_ = Atom(c_, "_NET_WM_PID");
    xcb_flush(c_);
  }

  ~TXLightweightWindow() override {
    xcb_free_gc(c_, gc_);
    xcb_destroy_window(c_, window_);
    xcb_disconnect(c_);
  }

  void Show(bool shown) override {
    if (shown) {
      xcb_map_window(c_, window_);
    } else {
      xcb_unmap_window(c_, window_);
    }
    xcb_flush(c_);
  }

  void Push(const TDIB& b, TPoint p, int32_t alpha) override {
    if (p.X != x_ || p.Y != y_ || b.Width() != w_ || b.Height() != h_) {
      const uint32_t geo[] = {static_cast<uint32_t>(p.X), static_cast<uint32_t>(p.Y), static_cast<uint32_t>(b.Width()),
                              static_cast<uint32_t>(b.Height())};
      xcb_configure_window(c_, window_,
                           XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                           geo);
      x_ = p.X, y_ = p.Y, w_ = b.Width(), h_ = b.Height();
    }
    // The constant opacity is folded into the premultiplied pixels.
    pixels_.resize(static_cast<size_t>(b.Width()) * b.Height());
    std::vector<xcb_rectangle_t> shape;
    for (int32_t y = 0; y < b.Height(); ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(b.ScanLine(y));
      uint32_t* out = &pixels_[static_cast<size_t>(y) * b.Width()];
      int32_t start = -1;
      for (int32_t x = 0; x <= b.Width(); ++x) {
        uint32_t v = 0;
        if (x < b.Width()) {
          v = row[x];
          if (alpha < 255) {
            uint32_t r = 0;
            for (int s = 0; s < 32; s += 8) r |= (((v >> s) & 0xFF) * static_cast<uint32_t>(alpha) / 255) << s;
            v = r;
          }
          out[x] = v;
        }
        if ((v >> 24) != 0 && start < 0) start = x;
        if ((v >> 24) == 0 && start >= 0) {
          shape.push_back(xcb_rectangle_t{static_cast<int16_t>(start), static_cast<int16_t>(y),
                                          static_cast<uint16_t>(x - start), 1});
          start = -1;
        }
      }
    }
    if (xfixes_) {
      // Without a compositor the alpha means nothing on the screen: show only what is drawn.
      const bool composited = Composited();
      if (composited) shape.assign(1, xcb_rectangle_t{0, 0, static_cast<uint16_t>(w_), static_cast<uint16_t>(h_)});
      const xcb_xfixes_region_t region = xcb_generate_id(c_);
      xcb_xfixes_create_region(c_, region, static_cast<uint32_t>(shape.size()), shape.data());
      xcb_xfixes_set_window_shape_region(c_, window_, kShapeBounding, 0, 0, region);
      xcb_xfixes_destroy_region(c_, region);
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(b.Width()),
                  static_cast<uint16_t>(b.Height()), 0, 0, 0, 32, static_cast<uint32_t>(pixels_.size() * 4),
                  reinterpret_cast<const uint8_t*>(pixels_.data()));
    xcb_flush(c_);
  }

  bool ReadPointer(TPoint& s) override {
    auto* r = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
    if (!r) return false;
    s = TPoint{r->root_x, r->root_y};
    std::free(r);
    return true;
  }

  bool ForegroundIsOurs() override {
    xcb_window_t w = XCB_NONE;
    if (active_) {
      auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, active_, XCB_ATOM_WINDOW, 0, 1), nullptr);
      if (r && xcb_get_property_value_length(r) >= 4) w = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
      std::free(r);
    }
    if (w == XCB_NONE) {
      auto* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
      if (f) w = f->focus;
      std::free(f);
    }
    // The focus may sit on a child of the program's top-level window: walk up to the root.
    for (int depth = 0; w > XCB_INPUT_FOCUS_POINTER_ROOT && w != root_ && depth < 16; ++depth) {
      auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
      const bool has = r && xcb_get_property_value_length(r) >= 4;
      const uint32_t pid = has ? *static_cast<uint32_t*>(xcb_get_property_value(r)) : 0;
      std::free(r);
      if (has) return pid == static_cast<uint32_t>(getpid());
      auto* t = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
      if (!t) return false;
      w = t->parent;
      std::free(t);
    }
    return false;
  }

 private:
  bool Composited() {
    if (!cm_) return false;
    auto* r = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, cm_), nullptr);
    const bool owned = r && r->owner != XCB_NONE;
    std::free(r);
    return owned;
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0, window_ = 0;
  xcb_gcontext_t gc_ = 0;
  bool xfixes_ = false;
  xcb_atom_t cm_ = 0, active_ = 0, pid_ = 0;
  int32_t x_ = 0, y_ = 0, w_ = 1, h_ = 1;
  std::vector<uint32_t> pixels_;
};

}  // namespace

std::unique_ptr<TLightweightWindow> MakeXLightweightWindow() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return nullptr;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_visualid_t visual = screen ? ArgbVisual(screen) : 0;
  if (!visual) {
    xcb_disconnect(c);
    return nullptr;
  }
  return std::make_unique<TXLightweightWindow>(c, screen, visual);
}

}  // namespace capyra
