/* Test helper: a pointer for a headless compositor's seat. A headless seat has no input
 * devices, and without a pointer device the compositor offers its clients no wl_pointer.
 * This holds one virtual pointer (wlr-virtual-pointer) and prints "ready" once the seat
 * offers a pointer to its clients (and a keyboard too with --with-keyboard, when another
 * program holds one). With --commands FILE (a pipe) it then moves and presses that pointer
 * as told there, one command a line, as a real device would (sway's own `seat cursor set`
 * sends no motion while a button is held):
 *   move X Y W H     to (X, Y) of a layout W x H
 *   press | release [left | right | middle]   a button (the left one when none is named)
 *   wheel N          N notches of the vertical wheel (negative: away from the user)
 * It ends with the connection or a signal. */
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

static struct zwlr_virtual_pointer_manager_v1* manager;
static struct wl_seat* seat;
static uint32_t seat_caps;

static void seat_capabilities(void* data, struct wl_seat* s, uint32_t caps) {
  (void)data, (void)s;
  seat_caps = caps;
}

static void seat_name(void* data, struct wl_seat* s, const char* name) { (void)data, (void)s, (void)name; }

static const struct wl_seat_listener seat_listener = {seat_capabilities, seat_name};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data, (void)version;
  if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 2);
    wl_seat_add_listener(seat, &seat_listener, NULL);
  }
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
  struct timeval t;
  gettimeofday(&t, NULL);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_usec / 1000);
}

/* One command; 0 when it is not understood. */
static int run(struct zwlr_virtual_pointer_v1* pointer, const char* line) {
  unsigned x, y, w, h;
  int notches;
  if (sscanf(line, "wheel %d", &notches) == 1) {
    zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(pointer, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(notches * 15), notches);
  } else if (sscanf(line, "move %u %u %u %u", &x, &y, &w, &h) == 4) {
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, w, h);
  } else if (strncmp(line, "press", 5) == 0 || strncmp(line, "release", 7) == 0) {
    const uint32_t button = strstr(line, "right") ? BTN_RIGHT : strstr(line, "middle") ? BTN_MIDDLE : BTN_LEFT;
    const uint32_t state =
        line[0] == 'p' ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, state);
  } else {
    return 0;
  }
  zwlr_virtual_pointer_v1_frame(pointer);
  return 1;
}

int main(int argc, char** argv) {
  uint32_t wanted = WL_SEAT_CAPABILITY_POINTER;
  const char* commands = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--with-keyboard") == 0) {
      wanted |= WL_SEAT_CAPABILITY_KEYBOARD;
    } else if (strcmp(argv[i], "--commands") == 0 && i + 1 < argc) {
      commands = argv[++i];
    } else {
      fprintf(stderr, "usage: hold_virtual_pointer [--with-keyboard] [--commands FILE]\n");
      return 2;
    }
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "hold_virtual_pointer: no Wayland compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!manager) {
    fprintf(stderr, "hold_virtual_pointer: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
    return 1;
  }
  struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  while ((seat_caps & wanted) != wanted) {
    if (wl_display_dispatch(display) < 0) {
      fprintf(stderr, "hold_virtual_pointer: the connection ended before the seat had its devices\n");
      return 1;
    }
  }
  printf("ready\n");
  fflush(stdout);

  /* Without commands (or once they end) the pointer is only held. */
  int input = commands ? open(commands, O_RDONLY) : -1;
  if (commands && input < 0) {
    perror(commands);
    return 1;
  }
  char buffer[512];
  size_t held = 0;
  for (;;) {
    wl_display_flush(display);
    struct pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {input, POLLIN, 0}};
    if (poll(fds, input >= 0 ? 2 : 1, -1) < 0) break;
    if ((fds[0].revents & POLLIN) && wl_display_dispatch(display) < 0) break;
    if (fds[0].revents & (POLLERR | POLLHUP)) break;
    if (input < 0 || !(fds[1].revents & (POLLIN | POLLHUP))) continue;
    const ssize_t got = read(input, buffer + held, sizeof buffer - 1 - held);
    if (got <= 0) {
      close(input);
      input = -1;
      continue;
    }
    held += (size_t)got;
    buffer[held] = '\0';
    char* start = buffer;
    char* end;
    while ((end = strchr(start, '\n'))) {
      *end = '\0';
      if (!run(pointer, start)) fprintf(stderr, "hold_virtual_pointer: unknown command '%s'\n", start);
      start = end + 1;
    }
    held = strlen(start);
    memmove(buffer, start, held);
    if (held == sizeof buffer - 1) held = 0; /* a line longer than any command */
  }
  wl_display_roundtrip(display);
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_disconnect(display);
  return 0;
}
