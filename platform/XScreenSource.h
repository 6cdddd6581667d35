#pragma once
// The screen as the X server shows it: the root window read through MIT-SHM (plain
// GetImage where shared memory is missing), the monitors from RandR, the active window
// from the window manager's hints and the pointer from XFixes.
#include <xcb/xcb.h>

#include <memory>

#include "capture/ScreenSource.h"

namespace capyra {

class TXScreenSource : public TScreenSource {
 public:
  TXScreenSource(xcb_connection_t* c, xcb_window_t root);
  ~TXScreenSource() override;
  TXScreenSource(const TXScreenSource&) = delete;
  TXScreenSource& operator=(const TXScreenSource&) = delete;

  TRect VirtualScreen() override;
  bool ForegroundWindowRect(TRect& r) override;
  bool CopyScreen(const TRect& s, TDIB& dest, int32_t x, int32_t y) override;
  bool ReadPointerImage(TPointerImage& image) override;
  std::unique_ptr<TDIB> GrabInPlace(const TRect& s) override;

  // Asks once which extensions the server has, so the first grab does not wait for it.
  void QueryExtensions();
  // Reads the pixels of screen point P from drawable D at P - Origin from now on (a
  // frozen copy of the screen); the root window at the screen's own coordinates again
  // after ReadFromRoot.
  void ReadFrom(xcb_drawable_t d, TPoint origin);
  void ReadFromRoot() { ReadFrom(root_, TPoint{0, 0}); }
  // Gives the shared-memory segment back (bitmaps still using it keep it until they go).
  void ReleaseSegment();

 private:
  bool EnsureSegment(size_t bytes);
  bool ShmAvailable();
  bool ShmGetImage(const TRect& s);
  bool CopyWithShm(const TRect& s, TDIB& dest, int32_t x, int32_t y);
  bool CopyWithGetImage(const TRect& s, TDIB& dest, int32_t x, int32_t y);
  bool XFixesAvailable();
  void DropPendingPointer();

  xcb_connection_t* c_;
  xcb_window_t root_;
  xcb_drawable_t drawable_;  // where pixels are read from
  TPoint origin_;            // screen position of the drawable's (0, 0)
  bool shmChecked_ = false, shmAvailable_ = false;
  bool xfixesChecked_ = false, xfixesAvailable_ = false;
  uint32_t shmSeg_ = 0;
  int shmId_ = -1;
  void* shmAddr_ = nullptr;
  // Our attachment of the segment; bitmaps handed out by GrabInPlace hold it too, so the
  // memory stays mapped until the last of them is gone.
  std::shared_ptr<void> mapping_;
  size_t shmSize_ = 0;
  // The pointer image asked for together with the screen, so both answers come in one
  // round trip; 0 when none is pending.
  unsigned int pendingPointer_ = 0;
};

}  // namespace capyra
