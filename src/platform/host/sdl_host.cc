// The SDL2 window host. The only file besides the PC's main() that sees SDL.
#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/bios.h"
#include "platform/ega.h"
#include "platform/frame.h"
#include "platform/host/host.h"
#include "platform/host/png_io.h"
#include "platform/host/sdl_keys.h"
#include "platform/keys.h"
#include "platform/pc.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLogicalWidth = 640;  // the screen on a 4:3 monitor
constexpr int kLogicalHeight = 480;
constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);
// How long a poll that finds nothing waits for the next event.
constexpr int kIdleWaitMs = 5;
// Polls closer together than this are a polling loop (a dialog waiting), which may wait; a
// single poll between long stretches of work (recognition looking for Esc) does not.
constexpr auto kPollingLoopGap = std::chrono::milliseconds(20);
constexpr int kAudioRate = 44100;

// With KV_FIRST_FRAME set in the environment the host reports on stderr, in seconds of
// CLOCK_MONOTONIC, when the window's first frame was presented ("first frame: T") and when
// the first frame holding the program's own drawing was ("first drawn frame: T"), so that a
// benchmark can measure the start-up from the moment it started the process.
void report_present(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "%s: %lld.%09ld\n", what, static_cast<long long>(now.tv_sec), now.tv_nsec);
}
constexpr int16_t kAudioAmplitude = 3000;

// Sends stderr to /dev/null for its lifetime.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

class SdlHost : public Host {
 public:
  bool open(int scale, const char* snapshot_path, std::string* error);

  void idle(bool blocking) override;
  void wait_retrace() override;
  uint64_t retrace_count() override;
  void tone(unsigned freq) override;
  void pointer_moved(int x, int y) override;
  void end(int status) override;
  void present_now() { present(true); }
  uint64_t presented() const { return presented_; }

 private:
  void present(bool force);
  // Handles one event; the window's close ends the program. true after a button changed:
  // the events behind it wait for the next poll, so that a polling program sees every press
  // and every release even of the quickest click.
  bool handle(const SDL_Event& e);
  // Waits up to ms for events and handles those that came, up to a button change; true when
  // it stopped at one.
  bool pump(int ms);
  void key_down(const SDL_KeyboardEvent& k);
  void text_input(const char* utf8);
  void mouse_at(int wx, int wy);
  void update_shift_flags();
  SDL_Rect picture_rect() const;
  static void audio_callback(void* self, Uint8* stream, int len);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(kEgaWidth * kEgaHeight);
  uint64_t shown_generation_ = ~uint64_t{0};
  bool expose_ = true;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_present_ = Clock::time_point{};
  Clock::time_point last_idle_ = Clock::time_point{};
  std::string snapshot_path_;
  bool ended_ = false;
  uint64_t presented_ = 0;
  bool report_first_frames_ = false;
  uint64_t opening_generation_ = 0;  // the frame generation when the window opened
  bool drawn_frame_reported_ = false;
  // Set after a button change until the program polls again: retrace waits take no events
  // meanwhile, so that no press or release goes by unseen.
  bool hold_events_ = false;

  SDL_AudioDeviceID audio_ = 0;
  bool audio_failed_ = false;
  std::atomic<unsigned> freq_{0};
  uint32_t phase_ = 0;  // audio thread only
};

SdlHost host;

// SDL falls back to drivers that draw nowhere (offscreen, the console) when no window system
// answers; the program would then run unseen and wait for input that never comes. Unless the
// environment chooses a driver itself, only a window system is taken.
bool choose_window_system(std::string* error) {
#ifdef __linux__
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen != nullptr && *chosen != 0) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool has_x11 = x11 != nullptr && *x11 != 0;
  const bool has_wayland = wayland != nullptr && *wayland != 0;
  if (!has_x11 && !has_wayland) {
    *error = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, has_x11 && has_wayland ? "wayland,x11"
                                    : has_x11              ? "x11"
                                                           : "wayland");
#else
  (void)error;
#endif
  return true;
}

// The largest whole scale whose window fits the usable part of the first display (the
// desktop without its panels); 1 when the display cannot tell or is smaller still.
int largest_fitting_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
    usable.w = desktop.w;
    usable.h = desktop.h;
  }
  return std::max(1, std::min(usable.w / kLogicalWidth, usable.h / kLogicalHeight));
}

// A window whose frame (title bar, borders) takes it past the usable bounds is made one
// scale smaller, down to 1. The frame is known only once the window manager has framed it.
int fit_frame(SDL_Window* window, int scale) {
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_Rect usable{};
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 ||
      SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0)
    return scale;
  const int asked = scale;
  while (scale > 1 && (kLogicalWidth * scale + left + right > usable.w ||
                       kLogicalHeight * scale + top + bottom > usable.h))
    --scale;
  if (scale == asked) return scale;
  SDL_SetWindowSize(window, kLogicalWidth * scale, kLogicalHeight * scale);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  return scale;
}

bool SdlHost::open(int scale, const char* snapshot_path, std::string* error) {
  if (!choose_window_system(error)) return false;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open the display: ") + SDL_GetError();
    return false;
  }
  const int fits = largest_fitting_scale();
  if (scale <= 0) {
    scale = fits;
  } else if (scale > fits) {
    std::fprintf(stderr, "--scale %d does not fit the desktop; using %d\n", scale, fits);
    scale = fits;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // A 640 x 350 frame stretched by whole pixels needs no GPU, and the software renderer
  // starts in a fraction of the time of an OpenGL context (about 90 ms less where OpenGL is
  // itself done in software). The environment (SDL_RENDER_DRIVER) still chooses another.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  window_ = SDL_CreateWindow("Kelvadra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kLogicalWidth * scale, kLogicalHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_) {
    fit_frame(window_, scale);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kEgaWidth, kEgaHeight);
  if (!texture_) {
    *error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);  // the driver draws its own cursor
  SDL_StartTextInput();
  snapshot_path_ = snapshot_path ? snapshot_path : "";
  start_ = Clock::now();
  last_present_ = last_idle_ = Clock::time_point{};
  shown_generation_ = ~uint64_t{0};
  expose_ = true;
  ended_ = false;
  presented_ = 0;
  hold_events_ = false;
  audio_ = 0;
  audio_failed_ = false;
  freq_.store(0);
  report_first_frames_ = std::getenv("KV_FIRST_FRAME") != nullptr;
  opening_generation_ = frame_generation();
  drawn_frame_reported_ = false;
  present(true);
  return true;
}

SDL_Rect SdlHost::picture_rect() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Rect r;
  if (w * kLogicalHeight > h * kLogicalWidth) {  // wider than 4:3: bars left and right
    r.h = h;
    r.w = h * kLogicalWidth / kLogicalHeight;
  } else {
    r.w = w;
    r.h = w * kLogicalHeight / kLogicalWidth;
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

void SdlHost::present(bool force) {
  const uint64_t generation = frame_generation();
  if (!force && !expose_ && generation == shown_generation_) return;
  const auto now = Clock::now();
  if (!force && now - last_present_ < kFrame) return;  // at most 60 frames a second
  compose_frame_rgb(pixels_.data());
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kEgaWidth * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dst = picture_rect();
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  if (report_first_frames_) {
    if (presented_ == 0) report_present("first frame");
    if (!drawn_frame_reported_ && generation != opening_generation_) {
      report_present("first drawn frame");
      drawn_frame_reported_ = true;
    }
  }
  ++presented_;
  shown_generation_ = generation;
  expose_ = false;
  last_present_ = now;
}

void SdlHost::mouse_at(int wx, int wy) {
  // Window coordinates are in the window's units; the renderer may have more pixels.
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const SDL_Rect r = picture_rect();
  const int px = wx * ow / std::max(ww, 1) - r.x;
  const int py = wy * oh / std::max(wh, 1) - r.y;
  host_mouse_moved(std::clamp(px * kEgaWidth / std::max(r.w, 1), 0, kEgaWidth - 1),
                   std::clamp(py * kEgaHeight / std::max(r.h, 1), 0, kEgaHeight - 1));
}

void SdlHost::pointer_moved(int x, int y) {
  if (!window_ || SDL_GetMouseFocus() != window_) return;  // never pull the pointer in
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const SDL_Rect r = picture_rect();
  // The centre of the screen pixel, so that mapping back gives the same pixel.
  const int px = r.x + (2 * x + 1) * r.w / (2 * kEgaWidth);
  const int py = r.y + (2 * y + 1) * r.h / (2 * kEgaHeight);
  SDL_WarpMouseInWindow(window_, px * ww / std::max(ow, 1), py * wh / std::max(oh, 1));
}

void SdlHost::update_shift_flags() {
  const SDL_Keymod mod = SDL_GetModState();
  uint8_t flags = 0;
  if (mod & KMOD_RSHIFT) flags |= kShiftRight;
  if (mod & KMOD_LSHIFT) flags |= kShiftLeft;
  if (mod & KMOD_CTRL) flags |= kShiftCtrl;
  if (mod & KMOD_ALT) flags |= kShiftAlt;
  if (mod & KMOD_NUM) flags |= kShiftNumLock;
  if (mod & KMOD_CAPS) flags |= kShiftCapsLock;
  host_shift_flags(flags);
}

void SdlHost::key_down(const SDL_KeyboardEvent& k) {
  if (uint16_t word = sdl_key_word(k.keysym.sym, k.keysym.scancode, k.keysym.mod))
    host_key_pressed(word);
}

void SdlHost::text_input(const char* utf8) {
  if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) return;  // handled as a key
  for (uint16_t word : sdl_text_key_words(utf8)) host_key_pressed(word);
}

bool SdlHost::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      std::fputs("window closed\n", stderr);
      dos_exit(pc_exit_status());
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        expose_ = true;
      break;
    case SDL_MOUSEMOTION:
      mouse_at(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      mouse_at(e.button.x, e.button.y);
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      host_mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_KEYDOWN:
      update_shift_flags();
      key_down(e.key);
      break;
    case SDL_KEYUP:
      update_shift_flags();
      break;
    case SDL_TEXTINPUT:
      text_input(e.text.text);
      break;
    default:
      break;
  }
  return false;
}

bool SdlHost::pump(int ms) {
  SDL_Event e;
  if (!(ms > 0 ? SDL_WaitEventTimeout(&e, ms) : SDL_PollEvent(&e))) return false;
  do {
    if (handle(e)) return hold_events_ = true;
  } while (SDL_PollEvent(&e));
  return false;
}

void SdlHost::idle(bool blocking) {
  hold_events_ = false;  // the program polled and has seen the last change
  const auto now = Clock::now();
  const bool polling_loop = now - last_idle_ < kPollingLoopGap;
  last_idle_ = now;
  present(false);
  int wait = 0;
  if (blocking || polling_loop) {
    wait = kIdleWaitMs;
    // A frame held back by the 60-a-second limit is due soon: wake up for it.
    if (frame_generation() != shown_generation_) {
      const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(last_present_ +
                                                                             kFrame - Clock::now());
      wait = std::clamp(static_cast<int>(due.count()) + 1, 1, kIdleWaitMs);
    }
  }
  pump(wait);
  present(false);
}

uint64_t SdlHost::retrace_count() {
  return static_cast<uint64_t>((Clock::now() - start_) / kFrame);
}

void SdlHost::wait_retrace() {
  // Signed arithmetic: with an unsigned frame count the time left would wrap around to a
  // huge value once the wait overshoots.
  const Clock::time_point next = start_ + static_cast<int64_t>(retrace_count() + 1) * kFrame;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    if (left.count() <= 0) break;
    // After a button change the program must poll before the next event is taken.
    if (hold_events_ || pump(static_cast<int>(left.count()))) break;
  }
  std::this_thread::sleep_until(next);  // the last fraction of a millisecond
  present(false);
}

void SdlHost::audio_callback(void* self, Uint8* stream, int len) {
  auto* h = static_cast<SdlHost*>(self);
  fill_square_wave(reinterpret_cast<int16_t*>(stream), len / 2, h->freq_.load(), kAudioRate,
                   &h->phase_);
}

void SdlHost::tone(unsigned freq) {
  freq_.store(freq);
  if (freq == 0 || audio_ || audio_failed_) return;
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlHost::audio_callback;
  want.userdata = this;
  {
    // The sound libraries under SDL print their own lines on stderr while they look for a
    // device that is not there; the one line below says what the user needs to know.
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (!audio_) {
    audio_failed_ = true;
    std::fprintf(stderr, "no sound (no audio device): %s\n", SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(audio_, 0);
}

void SdlHost::end(int status) {
  if (ended_) return;
  ended_ = true;
  if (!snapshot_path_.empty()) {
    compose_frame_rgb(pixels_.data());
    std::string error;
    if (!write_png_rgb(snapshot_path_.c_str(), pixels_.data(), kEgaWidth, kEgaHeight, &error))
      std::fprintf(stderr, "%s\n", error.c_str());
  }
  if (audio_) SDL_CloseAudioDevice(audio_);
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
  pc_set_host(nullptr);
}

}  // namespace

void fill_square_wave(int16_t* out, int samples, unsigned freq, unsigned rate, uint32_t* phase) {
  if (freq == 0 || freq >= rate / 2) {  // silence, or a tone no sample rate can carry
    std::fill(out, out + samples, int16_t{0});
    return;
  }
  for (int i = 0; i < samples; ++i) {
    out[i] = *phase < rate / 2 ? kAudioAmplitude : static_cast<int16_t>(-kAudioAmplitude);
    *phase += freq;
    if (*phase >= rate) *phase -= rate;
  }
}

bool sdl_host_start(int scale, const char* snapshot_path, std::string* error) {
  if (!host.open(scale, snapshot_path, error)) return false;
  pc_set_host(&host);
  return true;
}

void sdl_host_present() {
  host.present_now();
}

uint64_t sdl_host_presented_frames() {
  return host.presented();
}
