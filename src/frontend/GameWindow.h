#pragma once
// The game on the desktop: the store, the engine with SDL sound and desktop services, the window
// (or an offscreen one) that draws the scene, and the input, screenshots and session recording.
// One per process; use from the main thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/art/ArtBook.h"
#include "frontend/FeedbackLayer.h"
#include "frontend/MixerAudio.h"
#include "frontend/PointerInput.h"
#include "frontend/SceneRenderer.h"
#include "frontend/SessionRecorder.h"
#include "frontend/TextEntry.h"
#include "frontend/TextRenderer.h"
#include "frontend/PurchaseOverlay.h"
#include "frontend/VideoOverlay.h"
#include "frontend/WindowServices.h"
#include "platform/services/PurchaseService.h"
#include "platform/services/VideoAdService.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_WindowEvent;

namespace bombard::frontend {

struct FrontendConfig {
  std::string store_path;       // the store file to play on
  bool offscreen = false;       // SDL's offscreen video driver: nothing is shown
  int window_w = 0, window_h = 0;  // 0: DefaultWindowSize for the display
  uint32_t seed = 1;
  std::string record_path;      // write the session here as a scenario file; empty: no recording
  bool echo_log = true;         // write the platform log to standard error
  bool snapshots = false;       // rolling snapshots of the store (the player's own game)
  std::string settings_path;    // the operator's settings file; empty: the shipped defaults only
  std::string log_path;         // the platform log is also appended here; empty: no file
  bool canvas_texture = false;  // the canvas in a texture of its own even without a GPU (as a GPU draws)
  // Stores whose files no output of the window may write (the window's own store always counts).
  std::vector<std::string> guarded_stores;
};

class GameWindow {
 public:
  // Store: the store file cannot be read as a store (a snapshot may bring the progress back);
  // StoreInUse: another copy of the game has it open; any other store problem is Other.
  enum class Failure { None, Store, StoreInUse, Video, Other };

  // Opens the store, then SDL, the window, fonts, art, sound and engine. Null with `error` (and
  // `failure` saying which part failed) when something cannot start; a store that cannot be opened
  // is left exactly as it was.
  static std::unique_ptr<GameWindow> Open(const FrontendConfig& config, std::string* error, Failure* failure = nullptr);
  ~GameWindow();  // ends the recording, commits the store and closes SDL
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Loads scene `name` (the first load starts the recording). False with `error`.
  bool LoadScene(const std::string& name, std::string* error);
  // Hands waiting SDL events to the input. False when the window was closed.
  bool PumpEvents();
  // One turn of the window's loop, at the pace of the frame-rate target. While the window is
  // minimized or hidden it runs no frame and draws nothing: it waits up to `wait_ms` for an event.
  // Otherwise it runs one frame of the time since the last one and draws it when something on
  // screen changed. False when the window was closed or the game asked to quit.
  bool Turn(int wait_ms = 250);
  // The part of a turn that runs and draws the frame, with no waiting: for a loop that the platform
  // paces itself (the browser's animation frames). Call PumpEvents first, and only while not paused.
  // False when the game asked to quit.
  bool FrameTurn();
  void SetPaused(bool paused);
  // Minimized or hidden: nothing runs, nothing is drawn, the store is committed, sound is paused.
  bool paused() const { return paused_; }
  int64_t frames_run() const { return frames_run_; }
  int64_t frames_drawn() const { return frames_drawn_; }
  // Runs one frame of `dt` seconds.
  void Step(float dt);
  // Draws the scene and shows it.
  void Render();
  // Draws the scene, writes it as a PNG file and shows it. False with `error`.
  bool Screenshot(const std::string& path, std::string* error);
  // Draws the scene and reads the canvas back as 0xAARRGGBB pixels (for tests).
  bool ReadFrame(std::vector<uint32_t>* pixels, int* w, int* h);
  // ReadFrame into `drawn`, then the whole scene drawn afresh on a canvas of its own into `whole`,
  // the window's canvas and what it remembers left as they were: the two must be equal (tests).
  bool ReadFrameAndWholeRedraw(std::vector<uint32_t>* drawn, std::vector<uint32_t>* whole, int* w, int* h);
  // Ends the recording with the final store checks (done by the destructor too). False with `error`
  // when the file could not be written whole.
  bool FinishRecording(std::string* error = nullptr);
  // The end of a session: ends the recording, the scene and the engine, then closes the store
  // (trying for a few seconds while saving fails). False with `error` when the recording or some
  // progress could not be written; the process should then exit non-zero.
  bool Close(std::string* error);

  platform::Engine& engine() { return *engine_; }
  platform::SettingsStore& store() { return *store_; }
  const ArtBook& art() const { return art_; }
  SceneRenderer& renderer() { return *scene_renderer_; }
  TextRenderer& text() { return *text_; }
  MixerAudio& audio() { return *audio_; }
  WindowServices& app() { return *app_; }
  platform::VideoAdService& ads() { return *ads_; }
  const VideoOverlay& video() const { return *overlay_; }
  platform::PurchaseService& purchases() { return *purchases_; }
  const PurchaseOverlay& purchase_panel() const { return *purchase_overlay_; }
  const FeedbackLayer& feedback() const { return feedback_; }
  PointerInput& pointer() { return *pointer_; }
  TextEntry& text_entry() { return text_entry_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* sdl_renderer() const { return sdl_renderer_; }
  bool software() const { return software_; }
  // Seconds the background painting of the art took (0 while it is still going on).
  double art_seconds() const { return art_.paint_seconds(); }
  // Whether the game asked to quit.
  bool QuitRequested() const { return app_->QuitRequested(); }

  // The window a player gets at first: the largest 9:16 window within 85 % of the display's usable
  // height (and its width), never below 405x720. Pure.
  static void DefaultWindowSize(int usable_w, int usable_h, int* w, int* h);
  // The largest window of a canvas_w x canvas_h canvas's shape within usable_w x usable_h, at
  // least 1x1. Pure.
  static void FitWindowSize(int canvas_w, int canvas_h, int usable_w, int usable_h, int* w, int* h);
  // How the window asks the desktop for full screen (SDL_SetWindowFullscreen's form: 0 when
  // granted). A test hands one that refuses, as a desktop may; with one set, an offscreen window
  // is treated as a desktop's.
  using FullScreenCall = int (*)(SDL_Window* window, uint32_t flags);
  void SetFullScreenCall(FullScreenCall call) { full_screen_call_ = call; }

 private:
  GameWindow() = default;
  void AfterFrame();
  // The video over the canvas, while one shows.
  void DrawOverlay();
  // The feedback flashes over the scene; `track`: the renderer is told what they covered.
  void DrawFeedback(bool track);
  // Shows the scene on the canvas it asked for (the portrait one unless it asked for another).
  void ApplyResolution(const platform::AppServices::Resolution& want);
  // The call that asks the desktop for full screen: the one set, else SDL's.
  FullScreenCall FullScreenAsk() const;
  // Out of full screen in a scene that asked for it: the window takes the largest box of the
  // canvas's shape on its display (the player's size is kept to come back to); `why` is logged.
  void FitWindow(const std::string& why);
  void ShowStoreNotice(const platform::StoreNotice& n);
  void UpdateBanner();
  // Writes the scene's problems to the log (each says how to mend it) and clears them.
  void LogProblems();
  // Window events: pausing on minimize or hide, resuming and redrawing on show.
  void WindowEvent(const SDL_WindowEvent& e);

  FrontendConfig config_;
  std::vector<std::string> guarded_;  // the stores no output may write: its own and config_.guarded_stores
  std::unique_ptr<platform::SettingsStore> store_;
  bool sdl_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_renderer_ = nullptr;
  bool software_ = true;
  std::unique_ptr<TextRenderer> text_;
  ArtBook art_;
  std::unique_ptr<SceneRenderer> scene_renderer_;
  std::unique_ptr<MixerAudio> audio_;
  std::unique_ptr<WindowServices> app_ = MakeWindowServices();
  std::unique_ptr<platform::VideoAdService> ads_;  // outlives the engine: the scene's handlers leave first
  std::unique_ptr<VideoOverlay> overlay_;
  std::unique_ptr<platform::PurchaseService> purchases_;  // outlives the engine, as the ads do
  std::unique_ptr<PurchaseOverlay> purchase_overlay_;
  FeedbackLayer feedback_;
  std::unique_ptr<platform::Engine> engine_;
  SessionRecorder recorder_;
  bool recording_started_ = false;
  std::unique_ptr<PointerInput> pointer_;
  TextEntry text_entry_;
  bool music_started_ = false;
  bool screen_kept_awake_ = false;  // the screen is kept on because the game asked
  uint64_t text_input_shown_ = 0;   // the field the platform's text input was last shown for (0: none)
  std::string reported_load_error_;
  platform::AppServices::Resolution applied_;
  FullScreenCall full_screen_call_ = nullptr;
  // The window's size before it was fitted to a scene whose full screen was refused (0: not fitted).
  int windowed_w_ = 0, windowed_h_ = 0;
  std::string notice_;  // the last store notice, shown until notice_until_
  std::chrono::steady_clock::time_point notice_until_;
  // The loop's pace and what it last drew.
  bool paused_ = false;
  bool redraw_ = true;  // draw on the next turn whatever the scene (shown again, resized)
  uint64_t drawn_signature_ = 0;
  int64_t frames_run_ = 0, frames_drawn_ = 0;
  bool clock_running_ = false;  // false: the next frame is a first one, of the fixed length
  std::chrono::steady_clock::time_point last_frame_, next_frame_;
};

// Whether this machine has a GPU the renderer should use (a DRM render node and no override).
bool PreferGpu();

// The visible control whose press or tap calls `op` (with `arg` when not -1), as a player finds it.
platform::GameObject* FindControl(const platform::Scene& scene, const char* op, int32_t arg = -1);
// The SDL hints the game's window and renderer run with (before SDL_Init; SDL_Quit clears them).
void SetRendererHints(bool gpu);

}  // namespace bombard::frontend
