#include "frontend/GameWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "content/Game.h"
#include "platform/store/StoreFiles.h"
#include "frontend/PngOutput.h"
#include "frontend/ScreenLayout.h"
#include "platform/store/StoreBackups.h"

namespace bombard::frontend {

namespace {

// One snapshot at each start and one every 10 minutes of play; the last kSnapshotsKept are kept.
constexpr std::chrono::minutes kSnapshotInterval{10};

std::string FontDir() {
  if (const char* d = std::getenv("BOMBARD_FONT_DIR"); d && *d) return d;
  return "/usr/share/fonts/truetype/nanum";
}

}  // namespace

bool PreferGpu() {
  if (const char* r = std::getenv("BOMBARD_RENDERER"); r && *r) return std::string(r) == "gpu";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

void SetRendererHints(bool gpu) {
  // Without a GPU the window's own framebuffer is far cheaper than a GL texture in software.
  if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}

platform::GameObject* FindControl(const platform::Scene& scene, const char* op, int32_t arg) {
  for (platform::GameObject* o : scene.Objects()) {
    if (!o->button || !o->visible()) continue;
    for (const auto* list : {&o->button->on_press, &o->button->on_tap})
      for (const auto& b : *list)
        if (b.op && b.op->name == op && (arg < 0 || (std::get_if<int32_t>(&b.arg) && std::get<int32_t>(b.arg) == arg)))
          return o;
  }
  return nullptr;
}

std::unique_ptr<GameWindow> GameWindow::Open(const FrontendConfig& config, std::string* error, Failure* failure) {
  Failure dummy;
  if (!failure) failure = &dummy;
  *failure = Failure::Other;
  std::unique_ptr<GameWindow> w(new GameWindow);
  w->config_ = config;
  w->app_->set_echo(config.echo_log);

  // The store first: without the player's progress there is nothing to play.
  platform::StoreOpenFailure why = platform::StoreOpenFailure::Other;
  w->store_ = platform::SettingsStore::Open(config.store_path, error, &why);
  if (!w->store_) {
    *failure = why == platform::StoreOpenFailure::Unreadable ? Failure::Store
               : why == platform::StoreOpenFailure::InUse    ? Failure::StoreInUse
                                                             : Failure::Other;
    return nullptr;
  }
  if (config.snapshots) w->store_->EnableSnapshots(kSnapshotInterval, platform::kSnapshotsKept);

  if (!config.settings_path.empty() && !w->app_->settings().LoadFile(config.settings_path, error)) return nullptr;
  w->guarded_ = config.guarded_stores;
  w->guarded_.push_back(w->store_->Path());
  if (!config.log_path.empty() && !w->app_->SetLogFile(config.log_path, error, w->guarded_)) return nullptr;
  const platform::OperatorSettings& s = w->app_->settings();
  w->ads_ = std::make_unique<platform::VideoAdService>(platform::AdSettings{
      s.Number("ad_fill_rate"), s.Number("ad_load_seconds"), s.Number("ad_video_seconds")});
  w->overlay_ = std::make_unique<VideoOverlay>(*w->ads_);
  w->purchases_ = std::make_unique<platform::PurchaseService>();
  if (!content::ConfigurePurchases(*w->purchases_, s, content::AssetDir(), error)) return nullptr;
  w->purchase_overlay_ = std::make_unique<PurchaseOverlay>(*w->purchases_);

  const bool gpu = !config.offscreen && PreferGpu();
  if (config.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SetRendererHints(gpu);
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "Bombard");
  // SDL keeps the screen awake by default; here the game decides, through the sleep time-out.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    *failure = Failure::Video;
    return nullptr;
  }
  w->sdl_ = true;
  int win_w = config.window_w, win_h = config.window_h;
  if (win_w <= 0 || win_h <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    DefaultWindowSize(usable.w, usable.h, &win_w, &win_h);
  }
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (config.offscreen ? SDL_WINDOW_HIDDEN : 0);
  w->window_ = SDL_CreateWindow("Bombard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, win_w, win_h, flags);
  if (!w->window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    *failure = Failure::Video;
    return nullptr;
  }
  SDL_StopTextInput();  // on only while a field is edited, so no input method runs over the game
  if (gpu) w->sdl_renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  w->software_ = !w->sdl_renderer_;
  if (!w->sdl_renderer_) w->sdl_renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->sdl_renderer_) {
    *error = std::string("cannot draw in the window: ") + SDL_GetError();
    *failure = Failure::Video;
    return nullptr;
  }
  SDL_RenderSetLogicalSize(w->sdl_renderer_, int(kCanvasW), int(kCanvasH));
  ScreenLayout::SetCanvas(kCanvasW, kCanvasH);

  const std::string fonts = FontDir();
  w->text_ = TextRenderer::Open(w->sdl_renderer_, fonts + "/NanumGothic.ttf", fonts + "/NanumGothicBold.ttf", error);
  if (!w->text_) return nullptr;
  if (const std::string whole = w->app_->WholeFontFolder(); !whole.empty())
    w->text_->SetWholeFonts(whole + "/NanumGothic.ttf", whole + "/NanumGothicBold.ttf",
                            [app = w->app_.get()] { return app->WholeFontsReady(); });

  w->art_.StartPainting();  // in the background: each picture is waited for when first drawn
  w->scene_renderer_ = std::make_unique<SceneRenderer>(w->sdl_renderer_, w->text_.get(), config.canvas_texture);
  w->scene_renderer_->SetArt(&w->art_);
  w->scene_renderer_->SetTextEntry(&w->text_entry_);

  w->audio_ = std::make_unique<MixerAudio>();
  if (!w->audio_->available() && config.echo_log) std::fprintf(stderr, "%s; playing without sound\n", w->audio_->problem().c_str());

  w->engine_ = content::NewGame({w->store_.get(), w->audio_.get(), w->app_.get(), w->ads_.get(), w->purchases_.get()}, config.seed);
  GameWindow* self = w.get();
  w->engine_->on_save_failure = [self] {
    std::fprintf(stderr, "bombard: cannot save progress to %s; retrying, nothing is lost while the game runs\n",
                 self->store_->Path().c_str());
  };
  w->engine_->on_store_notice = [self](const platform::StoreNotice& n) { self->ShowStoreNotice(n); };
  // The game scene is built while the intro runs; what its first frame draws is made ready then too.
  w->engine_->on_prepared = [self](const platform::Scene& s) { self->scene_renderer_->PrepareAhead(s); };
  w->engine_->TakeStoreReports();  // what opening the store found

  if (!config.record_path.empty() && !w->recorder_.Open(config.record_path, error, w->guarded_)) return nullptr;
  w->pointer_ = std::make_unique<PointerInput>(*w->engine_, w->recorder_.is_open() ? &w->recorder_ : nullptr);
  w->text_entry_.set_recorder(w->recorder_.is_open() ? &w->recorder_ : nullptr);
  if (w->recorder_.is_open()) {
    w->overlay_->on_action = [r = &w->recorder_](const char* a) { r->Video(a); };
    w->purchase_overlay_->on_answer = [r = &w->recorder_](const char* a) { r->Purchase(a); };
  }
  *failure = Failure::None;
  return w;
}

GameWindow::~GameWindow() {
  if (std::string error; !FinishRecording(&error)) std::fprintf(stderr, "bombard: %s\n", error.c_str());
  pointer_.reset();
  engine_.reset();  // the scene goes first; the engine commits the store
  scene_renderer_.reset();
  text_.reset();
  audio_.reset();
  if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (TTF_WasInit()) TTF_Quit();
  if (sdl_) SDL_Quit();
  store_.reset();  // closes the store (see SettingsStore::Close), unless Close() did
}

bool GameWindow::LoadScene(const std::string& name, std::string* error) {
  if (recorder_.is_open() && !recording_started_) {
    recorder_.Begin(config_.seed, *store_, name);
    recording_started_ = true;
  }
  if (!engine_->LoadScene(name, error)) return false;
  LogProblems();
  if (!music_started_) {  // the music source starts with the scene and loops
    audio_->PlayLoop(platform::Channel::Music, "Music");
    music_started_ = true;
  }
  return true;
}

void GameWindow::DefaultWindowSize(int usable_w, int usable_h, int* w, int* h) {
  // Whole steps of 9x16 pixels keep the shape exact.
  const int by_height = int(usable_h * 0.85) / 16, by_width = usable_w / 9;
  const int k = std::max(45, std::min(by_height, by_width));
  *w = 9 * k;
  *h = 16 * k;
}

bool GameWindow::PumpEvents() {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT) WindowEvent(e.window);
    if (overlay_->Handle(e)) continue;  // a shown video takes the finger
    if (purchase_overlay_->Handle(e)) continue;  // so does a purchase's confirmation
    if (text_entry_.Handle(e, engine_->scene())) continue;  // typing into a field
    // Escape leaves full screen (and is the back key as ever).
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE &&
        (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) {
      FullScreenAsk()(window_, 0);
      // Out of full screen in a scene that asked for it: its window, as when it is refused.
      if (applied_.full_screen) FitWindow("left with Escape");
    }
    open = pointer_->Handle(e) && open;
  }
  // The platform's text input follows the field being edited.
  const platform::GameObject* field = text_entry_.Focused(engine_->scene());
  if ((field ? field->id() : 0) != text_input_shown_) {
    text_input_shown_ = field ? field->id() : 0;
    int x = 0, y = 0, r = 0, b = 0;
    if (field) {
      const ScreenBox box = ScreenLayout::BoxOf(*field);
      SDL_RenderLogicalToWindow(sdl_renderer_, box.left(), box.top(), &x, &y);
      SDL_RenderLogicalToWindow(sdl_renderer_, box.left() + box.w, box.top() + box.h, &r, &b);
    }
    app_->ShowTextInput(field != nullptr, x, y, r - x, b - y);
  }
  return open;
}

void GameWindow::WindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      SetPaused(true);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      SetPaused(false);
      redraw_ = true;
      scene_renderer_->Invalidate();  // the window's pixels may have been dropped meanwhile
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      redraw_ = true;
      scene_renderer_->Invalidate();
      break;
    default:
      break;
  }
}

void GameWindow::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  audio_->Pause(paused);
  // What a phone does to a game sent to the background: everything written is on disk before it
  // stops, and the clock restarts when it comes back, so the time away is not played.
  if (paused) store_->Flush();
  clock_running_ = false;
}

bool GameWindow::Turn(int wait_ms) {
  using Clock = std::chrono::steady_clock;
  if (!PumpEvents()) return false;
  if (paused_) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait_ms)) {
      if (e.type == SDL_WINDOWEVENT) WindowEvent(e.window);
      if (!pointer_->Handle(e)) return false;
    }
    return !QuitRequested();
  }
  if (!FrameTurn()) return false;
  // The next frame is due one period after this one; a late frame does not make the next early.
  const int fps = app_->TargetFrameRate() > 0 ? std::min(app_->TargetFrameRate(), 240) : 60;  // never a busy loop
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  next_frame_ += period;
  const Clock::time_point after = Clock::now();
  if (next_frame_ < after) next_frame_ = after;  // behind: no burst of frames to catch up
  const auto wait = next_frame_ - after;
  if (wait > Clock::duration::zero()) SDL_Delay(Uint32(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
  return true;
}

bool GameWindow::FrameTurn() {
  using Clock = std::chrono::steady_clock;
  constexpr float kFirstFrame = 1.0f / 60, kLongestFrame = 0.1f;  // a stall (a drag, a breakpoint) counts as this
  const Clock::time_point now = Clock::now();
  float dt = clock_running_ ? std::min(kLongestFrame, std::chrono::duration<float>(now - last_frame_).count()) : kFirstFrame;
  if (!(dt > 0)) dt = kFirstFrame;
  if (!clock_running_) next_frame_ = now;
  last_frame_ = now;
  clock_running_ = true;
  Step(dt);
  if (QuitRequested()) return false;
  if (engine_->scene()) {
    const uint64_t signature = scene_renderer_->Signature(*engine_->scene());
    // A flash drawn last time is put right by the next drawing, even when it was the last one.
    if (redraw_ || signature != drawn_signature_ || scene_renderer_->overdrawn()) {
      Render();
      drawn_signature_ = signature;
      redraw_ = false;
    }
  }
  return true;
}

void GameWindow::Step(float dt) {
  if (overlay_->active()) {
    // The game waits while the player watches a video, as it does on a phone behind the video's
    // own screen (a boss fight's 30 s and a buff's minutes are not spent on it). The video's events
    // still reach the game, on this thread, and what they change is saved.
    ads_->DeliverEvents();
    store_->Commit();
    overlay_->Update(dt);
    redraw_ = true;
    AfterFrame();
    return;
  }
  purchase_overlay_->Update();
  if (purchase_overlay_->active()) {
    // The game waits behind the confirmation as it does behind a store's own on a phone; the
    // answer reaches it on the first frame after.
    store_->Commit();
    redraw_ = true;
    AfterFrame();
    return;
  }
  ++frames_run_;
  engine_->RunFrame(dt);
  feedback_.Update(dt);
  feedback_.Add(audio_->TakeCues(), engine_->scene());
  if (feedback_.active()) redraw_ = true;
  if (recorder_.is_open()) recorder_.Frame(dt);
  // A purchase the frame asked for shows its confirmation at once.
  purchase_overlay_->Update();
  if (purchase_overlay_->active()) redraw_ = true;
  // After the frame is recorded, so that a replay finishes the video between the same two frames.
  const bool video_was_shown = overlay_->active();
  overlay_->Update(dt);
  // The video plays on its own clock, and its end uncovers the scene: draw both.
  if (video_was_shown || overlay_->active()) redraw_ = true;
  AfterFrame();
}

void GameWindow::LogProblems() {
  platform::Scene* s = engine_->scene();
  if (!s) return;
  for (const std::string& p : s->problems()) app_->Log("problem: " + p);
  s->problems().clear();
}

void GameWindow::ApplyResolution(const platform::AppServices::Resolution& want) {
  applied_ = want;
  int w = 0, h = 0;
  ScreenLayout::UseAskedCanvas(want.w, want.h, &w, &h);
  SDL_RenderSetLogicalSize(sdl_renderer_, w, h);
  if (config_.offscreen && !full_screen_call_) {
    SDL_SetWindowSize(window_, w, h);  // screenshots at the canvas's own size
    return;
  }
  const FullScreenCall call = FullScreenAsk();
  if (!want.full_screen) {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) call(window_, 0);
    if (windowed_w_ > 0) SDL_SetWindowSize(window_, windowed_w_, windowed_h_);  // the window the player had
    windowed_w_ = windowed_h_ = 0;
    return;
  }
  if (call(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) return;  // the desktop's mode, never a switch
  // Refused (a desktop without full screen, a window manager that says no).
  FitWindow(std::string("full screen refused: ") + SDL_GetError());
}

GameWindow::FullScreenCall GameWindow::FullScreenAsk() const {
  if (full_screen_call_) return full_screen_call_;
  return [](SDL_Window* win, uint32_t flags) { return SDL_SetWindowFullscreen(win, flags); };
}

void GameWindow::FitWindow(const std::string& why) {
  // The window takes the largest box of the scene's shape the display has room for, and the canvas
  // is fitted into it (with bars, should the desktop make it another size).
  const int w = int(ScreenLayout::CanvasW()), h = int(ScreenLayout::CanvasH());
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) usable = {0, 0, w, h};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  int fit_w = 0, fit_h = 0;
  FitWindowSize(w, h, usable.w - left - right, usable.h - top - bottom, &fit_w, &fit_h);
  if (windowed_w_ == 0) SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
  SDL_SetWindowSize(window_, fit_w, fit_h);
  SDL_SetWindowPosition(window_, int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
  app_->Log(why + "; the window is " + std::to_string(fit_w) + "x" + std::to_string(fit_h));
  redraw_ = true;
}

void GameWindow::FitWindowSize(int canvas_w, int canvas_h, int usable_w, int usable_h, int* w, int* h) {
  const double k = std::min(double(std::max(1, usable_w)) / std::max(1, canvas_w), double(std::max(1, usable_h)) / std::max(1, canvas_h));
  *w = std::max(1, int(canvas_w * k));
  *h = std::max(1, int(canvas_h * k));
}

void GameWindow::AfterFrame() {
  app_->Reap();
  // The intro leads to the game: its scene is built in the background while the intro runs,
  // once the intro's first frames are on screen.
  if (engine_->scene() && engine_->scene()->name() == "Intro" && engine_->scene()->Time() > 0.1)
    engine_->Prepare("SampleScene");
  audio_->Poll();
  if (text_->PollWholeFonts()) {  // text drawn with characters missing is drawn again, whole
    redraw_ = true;
    scene_renderer_->Invalidate();
  }
  const platform::AppServices::Resolution& want = app_->RequestedResolution();
  if (want.w != applied_.w || want.h != applied_.h || want.full_screen != applied_.full_screen) ApplyResolution(want);
  UpdateBanner();
  LogProblems();
  // The screen sleeps as the desktop decides until the game asks it to stay awake (the main menu
  // does at start-up), and may sleep again if the game lets it.
  const bool awake = app_->SleepTimeout() == platform::AppServices::kNeverSleep;
  if (awake != screen_kept_awake_) {
    app_->KeepScreenAwake(awake);
    screen_kept_awake_ = awake;
  }
  if (!engine_->LoadError().empty() && engine_->LoadError() != reported_load_error_) {
    reported_load_error_ = engine_->LoadError();
    std::fprintf(stderr, "bombard: %s\n", reported_load_error_.c_str());
  }
}

void GameWindow::ShowStoreNotice(const platform::StoreNotice& n) {
  using Kind = platform::StoreNotice::Kind;
  // The log line comes from the store; the player reads the Korean one for a few seconds.
  const char* text = nullptr;
  switch (n.kind) {
    case Kind::Rewritten: text = "저장 파일이 지워지거나 망가져서 지금까지의 진행 상황으로 새로 만들었습니다."; break;
    case Kind::Recovered: text = "지난번에 저장하지 못한 진행 상황을 되살렸습니다."; break;
    case Kind::RecoveryRefused: text = "저장하지 못한 진행 상황 파일이 손상되어 쓰지 못했습니다."; break;
    case Kind::NotFinite:
    case Kind::Refused: text = "잘못된 값이 저장되지 않도록 막았습니다."; break;
  }
  notice_ = text;
  notice_until_ = std::chrono::steady_clock::now() + std::chrono::seconds(5);
}

void GameWindow::UpdateBanner() {
  // While saving fails the player is told so, on every frame, until it works again.
  if (store_->SaveFailing()) {
    scene_renderer_->SetBanner("진행 상황을 저장할 수 없습니다. 계속 다시 시도하고 있습니다.");
  } else if (!notice_.empty() && std::chrono::steady_clock::now() < notice_until_) {
    scene_renderer_->SetBanner(notice_);
  } else {
    notice_.clear();
    scene_renderer_->SetBanner("");
  }
}

bool GameWindow::Close(std::string* error) {
  bool ok = true;
  if (recorder_.is_open() && store_) ok = recorder_.Finish(*store_, error);
  pointer_.reset();
  engine_.reset();  // the scene goes first: what it writes as it ends is saved too
  std::string cause;
  if (store_ && !store_->Close(&cause)) {
    if (!ok) *error += "; ";
    else error->clear();
    *error += cause;
    ok = false;
  }
  return ok;
}

void GameWindow::Render() {
#ifdef __GLIBC__
  // Once the first frame is up: the art's pixels and the textures made from them are large blocks
  // that come and go as the pictures are painted and shown, and each goes back to the system when
  // freed rather than staying with the allocator (its default once the first ones were freed). The
  // first frame, which makes many at once, keeps the allocator's quicker default.
  if (frames_drawn_ == 1) mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
  ++frames_drawn_;
  if (engine_->scene()) scene_renderer_->Draw(*engine_->scene());
  DrawFeedback(true);
  DrawOverlay();
  scene_renderer_->Present();
}

void GameWindow::DrawFeedback(bool track) {
  if (!feedback_.active()) return;
  SDL_RenderSetScale(sdl_renderer_, scene_renderer_->scale(), scene_renderer_->scale());
  feedback_.Draw(sdl_renderer_, track ? scene_renderer_.get() : nullptr);
  SDL_RenderSetScale(sdl_renderer_, 1, 1);
}

void GameWindow::DrawOverlay() {
  if (!overlay_->active() && !purchase_overlay_->active()) return;
  // Over the canvas, in canvas pixels; the next frame draws the whole canvas again. (Drawn last,
  // after the scene, the renderer still draws on the canvas.)
  SDL_RenderSetScale(sdl_renderer_, scene_renderer_->scale(), scene_renderer_->scale());
  overlay_->Draw(sdl_renderer_, *text_);
  purchase_overlay_->Draw(sdl_renderer_, *text_);
  SDL_RenderSetScale(sdl_renderer_, 1, 1);
  scene_renderer_->Invalidate();
}

bool GameWindow::ReadFrame(std::vector<uint32_t>* pixels, int* w, int* h) {
  if (engine_->scene()) scene_renderer_->Draw(*engine_->scene());
  DrawFeedback(true);
  DrawOverlay();
  *w = scene_renderer_->canvas_w();
  *h = scene_renderer_->canvas_h();
  const bool ok = scene_renderer_->ReadCanvas(pixels);
  scene_renderer_->Present();
  return ok;
}

bool GameWindow::ReadFrameAndWholeRedraw(std::vector<uint32_t>* drawn, std::vector<uint32_t>* whole, int* w, int* h) {
  if (!ReadFrame(drawn, w, h) || !engine_->scene()) return false;
  if (!scene_renderer_->DrawAside(*engine_->scene())) return false;
  DrawFeedback(false);  // the same flashes over the whole drawing
  return scene_renderer_->ReadCanvas(whole, true);
}

bool GameWindow::Screenshot(const std::string& path, std::string* error) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!ReadFrame(&pixels, &w, &h)) {
    *error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    *error = std::string("cannot write ") + path + ": " + SDL_GetError();
    return false;
  }
  const bool ok = WritePngOutput(s, path, guarded_, error);
  SDL_FreeSurface(s);
  return ok;
}

bool GameWindow::FinishRecording(std::string* error) {
  std::string ignored;
  if (recorder_.is_open() && store_) return recorder_.Finish(*store_, error ? error : &ignored);
  return true;
}

}  // namespace bombard::frontend
