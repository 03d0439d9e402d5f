#include "frontend/GameWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "content/Game.h"
#include "frontend/ScreenLayout.h"

namespace bombard::frontend {

namespace {

// One snapshot at each start and one every 10 minutes of play; the last 5 are kept.
constexpr std::chrono::minutes kSnapshotInterval{10};
constexpr size_t kSnapshotsKept = 5;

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

std::unique_ptr<GameWindow> GameWindow::Open(const FrontendConfig& config, std::string* error, Failure* failure) {
  Failure dummy;
  if (!failure) failure = &dummy;
  *failure = Failure::Other;
  std::unique_ptr<GameWindow> w(new GameWindow);
  w->config_ = config;
  w->app_.set_echo(config.echo_log);

  // The store first: without the player's progress there is nothing to play.
  w->store_ = platform::SettingsStore::Open(config.store_path, error);
  if (!w->store_) {
    *failure = Failure::Store;
    return nullptr;
  }
  if (config.snapshots) w->store_->EnableSnapshots(kSnapshotInterval, kSnapshotsKept);

  if (!config.settings_path.empty() && !w->app_.settings().LoadFile(config.settings_path, error)) return nullptr;

  const bool gpu = !config.offscreen && PreferGpu();
  if (config.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // Without a GPU the window's own framebuffer is far cheaper than a GL texture in software.
  if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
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
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (config.offscreen ? SDL_WINDOW_HIDDEN : 0);
  w->window_ = SDL_CreateWindow("Bombard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.window_w, config.window_h, flags);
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

  const std::string fonts = FontDir();
  w->text_ = TextRenderer::Open(w->sdl_renderer_, fonts + "/NanumGothic.ttf", fonts + "/NanumGothicBold.ttf", error);
  if (!w->text_) return nullptr;

  w->art_.PaintAll();
  const auto t0 = std::chrono::steady_clock::now();
  w->scene_renderer_ = std::make_unique<SceneRenderer>(w->sdl_renderer_, w->text_.get());
  if (!w->scene_renderer_->Upload(w->art_, error)) return nullptr;
  w->scene_renderer_->SetTextEntry(&w->text_entry_);
  w->art_.ReleasePixels();
  w->upload_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  w->audio_ = std::make_unique<MixerAudio>();
  if (!w->audio_->available() && config.echo_log) std::fprintf(stderr, "%s; playing without sound\n", w->audio_->problem().c_str());

  w->engine_ = std::make_unique<platform::Engine>(w->store_.get(), w->audio_.get(), &w->app_, config.seed);
  GameWindow* self = w.get();
  w->engine_->on_save_failure = [self] {
    std::fprintf(stderr, "bombard: cannot save progress to %s; retrying, nothing is lost while the game runs\n",
                 self->store_->Path().c_str());
  };
  w->engine_->on_store_notice = [self](const platform::StoreNotice& n) { self->ShowStoreNotice(n); };
  w->engine_->TakeStoreReports();  // what opening the store found
  content::RegisterScenes(*w->engine_, content::AssetDir());

  if (!config.record_path.empty() && !w->recorder_.Open(config.record_path, error)) return nullptr;
  w->pointer_ = std::make_unique<PointerInput>(*w->engine_, w->recorder_.is_open() ? &w->recorder_ : nullptr);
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

bool GameWindow::PumpEvents() {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (text_entry_.Handle(e, engine_->scene())) continue;  // typing into a field
    open = pointer_->Handle(e) && open;
  }
  return open;
}

void GameWindow::Step(float dt) {
  engine_->RunFrame(dt);
  if (recorder_.is_open()) recorder_.Frame(dt);
  AfterFrame();
}

void GameWindow::LogProblems() {
  platform::Scene* s = engine_->scene();
  if (!s) return;
  for (const std::string& p : s->problems()) app_.Log("problem: " + p);
  s->problems().clear();
}

void GameWindow::AfterFrame() {
  app_.Reap();
  UpdateBanner();
  LogProblems();
  // The screen sleeps as the desktop decides until the game asks it to stay awake (the main menu
  // does at start-up), and may sleep again if the game lets it.
  const bool awake = app_.SleepTimeout() == platform::AppServices::kNeverSleep;
  if (awake != screen_kept_awake_) {
    if (awake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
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
    case Kind::Rewritten: text = "저장 파일이 사라져서 지금까지의 진행 상황으로 새로 만들었습니다."; break;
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
  if (engine_->scene()) scene_renderer_->Draw(*engine_->scene());
  SDL_RenderPresent(sdl_renderer_);
}

bool GameWindow::ReadFrame(std::vector<uint32_t>* pixels, int* w, int* h) {
  if (engine_->scene()) scene_renderer_->Draw(*engine_->scene());
  SDL_Rect viewport;
  SDL_RenderGetViewport(sdl_renderer_, &viewport);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(sdl_renderer_, &sx, &sy);
  *w = int(viewport.w * sx + 0.5f);
  *h = int(viewport.h * sy + 0.5f);
  pixels->assign(size_t(*w) * *h, 0);
  const bool ok = SDL_RenderReadPixels(sdl_renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), *w * 4) == 0;
  for (uint32_t& p : *pixels) p |= 0xff000000u;  // the canvas is opaque, whatever the surface says
  SDL_RenderPresent(sdl_renderer_);
  return ok;
}

bool GameWindow::Screenshot(const std::string& path, std::string* error) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!ReadFrame(&pixels, &w, &h)) {
    *error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  // The file is closed by hand: a full disk shows only when the last buffered bytes are written.
  SDL_RWops* file = s ? SDL_RWFromFile(path.c_str(), "wb") : nullptr;
  bool ok = file && IMG_SavePNG_RW(s, file, 0) == 0;
  if (!ok) *error = "cannot write " + path + ": " + IMG_GetError();
  if (file && SDL_RWclose(file) != 0 && ok) {
    *error = "cannot write " + path + ": " + SDL_GetError();
    ok = false;
  }
  SDL_FreeSurface(s);
  return ok;
}

bool GameWindow::FinishRecording(std::string* error) {
  std::string ignored;
  if (recorder_.is_open() && store_) return recorder_.Finish(*store_, error ? error : &ignored);
  return true;
}

}  // namespace bombard::frontend
