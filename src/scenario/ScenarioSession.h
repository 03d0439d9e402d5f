#pragma once
// One scenario file played against a fresh game: its own engine, headless sound and app services,
// over the store it is given. Runs the file line by line, printing `FILE:LINE: ...` for every failed
// check and for the error that stops it.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "content/Game.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Pointer.h"
#include "platform/store/SettingsStore.h"
#include "scenario/ScenarioAddress.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioValue.h"

namespace bombard::scenario {

class ScenarioSession {
 public:
  // The most frames one `frames` or `advance` may run (about 4.6 hours of game time at 60 per s).
  static constexpr int64_t kMaxFrames = 1000000;
  // The longest frame time `frametime` accepts, in seconds.
  static constexpr double kMaxFrameTime = 60;

  // `file` names the scenario in messages. With `test_scenes`, the runner's own test scene is there too.
  ScenarioSession(std::string file, platform::SettingsStore& store, bool test_scenes, std::ostream& out);
  ScenarioSession(const ScenarioSession&) = delete;
  ScenarioSession& operator=(const ScenarioSession&) = delete;

  // Runs every line of `text`. True when every check passed and no line failed.
  bool Run(std::string_view text);
  // Where Run keeps the number of the line it is running (for a time limit that cuts it off).
  void set_progress(volatile int64_t* progress) { progress_ = progress; }
  // Runs one more line (for a driver that writes its scenario as it goes). False when it failed or
  // a check failed; the reason is printed.
  bool RunLine(std::string_view line);
  platform::Engine& engine() { return *engine_; }

 private:
  // A VALUE of a check or a `set`: a literal, or a reference read when it is used.
  struct ValueExpr {
    enum class Kind : uint8_t { Literal, Store, Object } kind = Kind::Literal;
    ScenarioValue literal;
    std::string key;
    ScenarioAddress address;
  };
  using Words = std::vector<Word>;
  using Handler = bool (ScenarioSession::*)(const Words&);

  // Each returns false when the file must stop (the error is printed).
  bool Execute(const Words& w);
  bool Seed(const Words& w);
  bool Store(const Words& w);
  bool Start(const Words& w);
  bool Frames(const Words& w);
  bool Advance(const Words& w);
  bool FrameTime(const Words& w);
  bool Call(const Words& w);
  bool Control(const Words& w);
  // click / press / release at a canvas point.
  bool Point(const Words& w);
  bool KeyEvent(const Words& w);
  bool Touch(const Words& w);
  bool Type(const Words& w);
  bool ShowHide(const Words& w);
  bool Set(const Words& w);
  bool Contact(const Words& w);
  bool Rng(const Words& w);
  bool Net(const Words& w);
  bool Setting(const Words& w);
  bool Ad(const Words& w);
  bool Purchase(const Words& w);
  bool Print(const Words& w);
  bool Dump(const Words& w);
  bool Expect(const Words& w);

  // Runs one frame and checks what it left behind.
  bool Frame();
  // Checks the random source and carries the scene's problems to the log, after a command or frame.
  bool AfterStep();
  bool Fail(const std::string& message);
  bool NeedScene();
  bool NeedCount(const Words& w, size_t n, const char* usage);
  bool WholeWord(const Word& w, int64_t lo, int64_t hi, const char* what, int64_t* out);
  bool NumberWord(const Word& w, const char* what, double* out);
  bool Address(const Word& w, ScenarioAddress* out);
  bool KnownKey(const std::string& key);
  ScenarioValue ReadStore(const std::string& key);
  bool ReadAddress(const ScenarioAddress& a, ScenarioValue* out);
  // Parses a VALUE starting at w[*i] and moves *i past it.
  bool ParseValue(const Words& w, size_t* i, ValueExpr* out);
  bool Evaluate(const ValueExpr& e, ScenarioValue* out);
  // The popups on screen, oldest first, as their places among the live Notification behaviours.
  bool Notifications(std::vector<int64_t>* out);

  std::string file_;
  size_t line_ = 0;
  volatile int64_t* progress_ = nullptr;
  std::ostream& out_;
  platform::SettingsStore& store_;
  content::HeadlessServices headless_;  // the video service settles every frame
  std::unique_ptr<platform::Engine> engine_;
  platform::Pointer pointer_;
  float frame_time_ = 1.0f / 60.0f;
  bool checks_failed_ = false;
};

}  // namespace bombard::scenario
