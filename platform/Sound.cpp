#include "platform/Sound.h"

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Trace.h"

namespace capyra {

namespace {

// ALSA prints its diagnostics to the terminal by default: on a machine without a sound
// device that is a screen of "Unknown PCM default" for every effect. A missing device is
// as ordinary as a missing sound file, so they only go to the trace.
void AlsaDiagnostic(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  if (!TraceEnabled()) return;
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  TraceNote("sound-alsa", std::string(file ? file : "?") + ":" + std::to_string(line) + " " +
                              (function ? function : "?") + " (" + std::to_string(err) + ") " + text);
}

// Opening the sound service can take a while (device probing), so every call into it
// happens on a thread of its own and a capture never waits for a sound.
class TSoundPlayer {
 public:
  TSoundPlayer() : thread_([this] { Run(); }) {}
  ~TSoundPlayer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Play(const std::string& path) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only the newest effect matters when several queue up.
      queue_.clear();
      queue_.push_back(path);
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    snd_lib_error_set_handler(&AlsaDiagnostic);
    ca_context* context = OpenContext();
    for (;;) {
      std::string path;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        path = std::move(queue_.front());
        queue_.pop_front();
      }
      if (!context) continue;
      TraceNote("sound", "play " + path);
      // Each effect replaces the one before it, as the short clicks and blips are meant to.
      ca_context_cancel(context, 1);
      const int played = ca_context_play(context, 1, CA_PROP_MEDIA_FILENAME, path.c_str(),
                                         CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr);
      TraceNote("sound", std::string("result ") + ca_strerror(played));
    }
    if (context) ca_context_destroy(context);
  }

  // The sound service, opened once: when there is none (no sound server, no device) the
  // program plays nothing for the rest of its run instead of probing again for every effect.
  static ca_context* OpenContext() {
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) context = nullptr;
    if (context) ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Capyra", nullptr);
    const int opened = context ? ca_context_open(context) : CA_ERROR_NOTAVAILABLE;
    if (opened != CA_SUCCESS) {
      if (context) ca_context_destroy(context);
      TraceNote("sound", std::string("unavailable: ") + ca_strerror(opened));
      return nullptr;
    }
    return context;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  bool stop_ = false;
  std::thread thread_;
};
}  // namespace

void PlaySoundFile(const std::string& path) {
  static TSoundPlayer player;
  player.Play(path);
}

}  // namespace capyra
