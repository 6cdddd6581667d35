/* Test helper: a drop target. One xdg_toplevel titled "Drop target", filled grey, that
 * accepts text/uri-list (copy) whenever a drag offering it enters, and on the drop reads
 * what the source sends, prints it after "dropped: " on one line (the text's line ends
 * stripped), finishes the drop and ends with status 0. Prints "ready" once its window is on
 * the screen, "entered" when a drag offering the type comes over it, and ends with status 1
 * on a drop it could not read, 2 when the connection fails. */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

static const char* const kUriList = "text/uri-list";

static struct wl_display* display;
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct wl_seat* seat;
static struct wl_data_device_manager* manager;
static struct xdg_wm_base* wm_base;
static struct wl_surface* surface;
static int configured_width = 320, configured_height = 240;
static int shown;

/* The latest offer and whether it has our type. */
static struct wl_data_offer* offer;
static int offer_has_uri_list;
static int done_status = -1;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, wl_compositor_interface.name) == 0)
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  else if (strcmp(interface, wl_shm_interface.name) == 0)
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  else if (strcmp(interface, wl_data_device_manager_interface.name) == 0)
    manager = wl_registry_bind(registry, name, &wl_data_device_manager_interface, version < 3 ? version : 3);
  else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
    wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static void ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
  (void)data;
  xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {ping};

/* A grey buffer of the configured size, attached and committed. */
static void show(void) {
  const int stride = configured_width * 4, size = stride * configured_height;
  const int fd = memfd_create("wl-drop-target", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) < 0) exit(2);
  void* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) exit(2);
  memset(pixels, 0x80, size);
  munmap(pixels, size);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, configured_width, configured_height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, configured_width, configured_height);
  wl_surface_commit(surface);
}

static void surface_configure(void* data, struct xdg_surface* xdg, uint32_t serial) {
  (void)data;
  xdg_surface_ack_configure(xdg, serial);
  show();
  if (!shown) {
    shown = 1;
    printf("ready\n");
    fflush(stdout);
  }
}

static const struct xdg_surface_listener surface_listener = {surface_configure};

static void toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t width, int32_t height,
                               struct wl_array* states) {
  (void)data, (void)toplevel, (void)states;
  if (width > 0 && height > 0) configured_width = width, configured_height = height;
}

static void toplevel_close(void* data, struct xdg_toplevel* toplevel) { (void)data, (void)toplevel; }

/* The window manager bound at version 1 sends neither bounds nor capabilities. */
static const struct xdg_toplevel_listener toplevel_listener = {toplevel_configure, toplevel_close, NULL, NULL};

static void offer_offer(void* data, struct wl_data_offer* o, const char* type) {
  (void)data;
  if (o == offer && strcmp(type, kUriList) == 0) offer_has_uri_list = 1;
}

static void offer_source_actions(void* data, struct wl_data_offer* o, uint32_t actions) {
  (void)data, (void)o, (void)actions;
}

static void offer_action(void* data, struct wl_data_offer* o, uint32_t action) { (void)data, (void)o, (void)action; }

static const struct wl_data_offer_listener offer_listener = {offer_offer, offer_source_actions, offer_action};

static void data_offer(void* data, struct wl_data_device* device, struct wl_data_offer* o) {
  (void)data, (void)device;
  if (offer) wl_data_offer_destroy(offer);
  offer = o;
  offer_has_uri_list = 0;
  wl_data_offer_add_listener(o, &offer_listener, NULL);
}

static void drag_enter(void* data, struct wl_data_device* device, uint32_t serial, struct wl_surface* s,
                       wl_fixed_t x, wl_fixed_t y, struct wl_data_offer* o) {
  (void)data, (void)device, (void)s, (void)x, (void)y;
  if (!o || o != offer || !offer_has_uri_list) return;
  wl_data_offer_accept(o, serial, kUriList);
  if (wl_data_offer_get_version(o) >= WL_DATA_OFFER_SET_ACTIONS_SINCE_VERSION)
    wl_data_offer_set_actions(o, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY);
  printf("entered\n");
  fflush(stdout);
}

static void drag_leave(void* data, struct wl_data_device* device) { (void)data, (void)device; }

static void drag_motion(void* data, struct wl_data_device* device, uint32_t time, wl_fixed_t x, wl_fixed_t y) {
  (void)data, (void)device, (void)time, (void)x, (void)y;
}

/* Reads the offer's text/uri-list to its end; the source writes it once we flush. */
static void drop(void* data, struct wl_data_device* device) {
  (void)data, (void)device;
  int pipe_fds[2];
  if (!offer || !offer_has_uri_list || pipe(pipe_fds) < 0) {
    done_status = 1;
    return;
  }
  wl_data_offer_receive(offer, kUriList, pipe_fds[1]);
  close(pipe_fds[1]);
  wl_display_flush(display);
  char text[4096];
  size_t length = 0;
  for (;;) {
    const ssize_t n = read(pipe_fds[0], text + length, sizeof text - 1 - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || length + (size_t)n >= sizeof text - 1) {
      if (n > 0) length += (size_t)n;
      break;
    }
    length += (size_t)n;
  }
  close(pipe_fds[0]);
  text[length] = '\0';
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = '\0';
  printf("dropped: %s\n", text);
  fflush(stdout);
  if (wl_data_offer_get_version(offer) >= WL_DATA_OFFER_FINISH_SINCE_VERSION) wl_data_offer_finish(offer);
  wl_data_offer_destroy(offer);
  offer = NULL;
  done_status = length > 0 ? 0 : 1;
}

static void selection(void* data, struct wl_data_device* device, struct wl_data_offer* o) {
  (void)data, (void)device, (void)o;
}

static const struct wl_data_device_listener device_listener = {data_offer, drag_enter, drag_leave,
                                                               drag_motion, drop, selection};

int main(void) {
  display = wl_display_connect(NULL);
  if (!display) return 2;
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  if (wl_display_roundtrip(display) < 0) return 2;
  if (!compositor || !shm || !seat || !manager || !wm_base) {
    fprintf(stderr, "wl_drop_target: the compositor lacks a global it needs\n");
    return 2;
  }
  xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  struct wl_data_device* device = wl_data_device_manager_get_data_device(manager, seat);
  wl_data_device_add_listener(device, &device_listener, NULL);
  surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xdg, &surface_listener, NULL);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_title(toplevel, "Drop target");
  wl_surface_commit(surface);
  while (done_status < 0)
    if (wl_display_dispatch(display) < 0) return 2;
  wl_display_roundtrip(display);
  return done_status;
}
