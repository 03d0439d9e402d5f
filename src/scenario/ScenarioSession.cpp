/*
 * Interprets the lines of one scenario against a game engine built on headless services. Run or
 * RunLine splits a line into words, Execute finds the handler for the first word, and after most
 * commands the pending service events are delivered and AfterStep looks for faults the game met. A
 * handler returns false, mostly through Fail, to stop the file; a failed `expect` instead sets
 * checks_failed_ and lets the later lines run, so one run can report several failed checks. The
 * line number, frame time, finger state and engine live on from line to line, so the order of the
 * lines matters.
 */
#include "scenario/ScenarioSession.h"

#include <algorithm>
#include <limits>

#include "content/Game.h"
#include "platform/engine/Binding.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenLayout.h"
#include "scenario/RunnerTestScene.h"
#include "scenario/ScenarioAccess.h"
#include "state/DataController.h"

namespace bombard::scenario {

using platform::GameObject;
using platform::Scene;

namespace {

// Rebuilds the line from word `from` on for messages, with single spaces and without its comment.
// Quoted words get their quotes back: from 1, the words of `expect scene == "A"` give `scene ==
// "A"`.
std::string Joined(const std::vector<Word>& w, size_t from) {
  std::string out;
  for (size_t i = from; i < w.size(); ++i) {
    if (i > from) out += ' ';
    out += w[i].quoted ? QuoteText(w[i].text) : w[i].text;
  }
  return out;
}

// Matches bare words only, so a quoted "store" remains a text where a bare store is a keyword.
bool Is(const Word& w, const char* text) { return !w.quoted && w.text == text; }

}  // namespace

// Members are initialized in the order the class declares them, not the order written here:
// headless_ and store_ must come before engine_, which is built from them, and engine_ before
// pointer_. The callbacks set below capture `this`, so the session must stay at one address while
// the engine can call them, and the store and stream must outlive it.
ScenarioSession::ScenarioSession(std::string file, platform::SettingsStore& store, bool test_scenes,
                                 std::ostream& out)
    : file_(std::move(file)),
      out_(out),
      store_(store),
      engine_(content::NewGame(headless_.On(&store_), 1)),
      pointer_(*engine_) {
  // Registered before any line runs, so that `start` can find the scene by name.
  if (test_scenes) RegisterRunnerTestScene(*engine_);
  // What happens to the store is printed with the file and line it happened at; a session whose
  // progress cannot be saved at its end fails (the runner closes the store).
  engine_->on_save_failure = [this] {
    // line_ is read when the callback runs, so the message names the line being executed at that
    // moment.
    out_ << file_ << ":" << line_ << ": saving fails: progress cannot be saved to " << store_.Path()
         << " (retried; the file fails if it still cannot at the end)\n";
  };
  engine_->on_store_notice = [this](const platform::StoreNotice& n) {
    out_ << file_ << ":" << line_ << ": store: " << n.text << "\n";
  };
}

// Stops at the first line that is malformed or whose command fails. Failed checks do not stop it;
// they only turn the final result to false.
bool ScenarioSession::Run(std::string_view text) {
  const std::vector<std::string_view> lines = ScenarioParser::Lines(text);
  Words words;
  for (size_t i = 0; i < lines.size(); ++i) {
    line_ = i + 1;
    // Written before the line is executed, so that after a crash or a time limit the runner can
    // name the line that was under way.
    if (progress_) *progress_ = int64_t(line_);
    std::string error;
    if (!ScenarioParser::SplitLine(lines[i], &words, &error)) return Fail(error);
    // Blank lines and lines with only a comment have no words. Skipping them also gives Execute
    // its precondition, that w[0] exists.
    if (words.empty()) continue;
    if (!Execute(words)) return false;
  }
  return !checks_failed_;
}

// Feeds the session one line at a time, counting line_ itself and leaving progress_ alone. Once a
// check has failed, each later call returns false too, even when its own line succeeds.
bool ScenarioSession::RunLine(std::string_view line) {
  ++line_;
  Words words;
  std::string error;
  if (!ScenarioParser::SplitLine(line, &words, &error)) return Fail(error);
  if (!words.empty() && !Execute(words)) return false;
  return !checks_failed_;
}

// Looks the first word up in a table of member functions. Some handlers serve several words, such
// as Control for tap, press and release, and read w[0] again to tell them apart. A new command
// needs a row here and a handler that checks its own word count.
bool ScenarioSession::Execute(const Words& w) {
  static const struct {
    const char* name;
    Handler handler;
  } kCommands[] = {
      {"seed", &ScenarioSession::Seed},       {"store", &ScenarioSession::Store},
      {"start", &ScenarioSession::Start},     {"frames", &ScenarioSession::Frames},
      {"advance", &ScenarioSession::Advance}, {"frametime", &ScenarioSession::FrameTime},
      {"call", &ScenarioSession::Call},       {"tap", &ScenarioSession::Control},
      {"press", &ScenarioSession::Control},   {"release", &ScenarioSession::Control},
      {"click", &ScenarioSession::Point},
      {"key", &ScenarioSession::KeyEvent},    {"touch", &ScenarioSession::Touch},
      {"type", &ScenarioSession::Type},       {"show", &ScenarioSession::ShowHide},
      {"hide", &ScenarioSession::ShowHide},   {"set", &ScenarioSession::Set},
      {"contact", &ScenarioSession::Contact}, {"rng", &ScenarioSession::Rng},
      {"net", &ScenarioSession::Net},         {"ad", &ScenarioSession::Ad},
      {"purchase", &ScenarioSession::Purchase},
      {"setting", &ScenarioSession::Setting},
      {"print", &ScenarioSession::Print},     {"dump", &ScenarioSession::Dump},
      {"expect", &ScenarioSession::Expect},
  };
  for (const auto& c : kCommands) {
    if (!Is(w[0], c.name)) continue;
    if (!(this->*c.handler)(w)) return false;
    // Checks and prints only look at the game, so they must not deliver events or take up faults
    // that would change what the next line sees. Without a scene there is no game to deliver to.
    if (!engine_->scene() || c.handler == &ScenarioSession::Expect || c.handler == &ScenarioSession::Print) return true;
    // What the command made the advertising service raise (a video shown, earned, closed) reaches
    // the game at once, on this thread, as the runner's other commands act; loads still complete
    // on the next frame.
    headless_.ads.DeliverEvents(/*complete_loads=*/false);
    // Both deliveries come before AfterStep, so a fault the game meets while handling these events
    // fails the line that caused them.
    headless_.purchases.DeliverEvents();  // an answer to a purchase, likewise
    return AfterStep();
  }
  return Fail("unknown command " + QuoteText(w[0].text));
}

// --- Helpers ---

bool ScenarioSession::Fail(const std::string& message) {
  // Returns false so that callers can write `return Fail(...)`. It sets no flag: the false itself
  // has to travel back through Execute to end the file.
  out_ << file_ << ":" << line_ << ": " << message << "\n";
  return false;
}

bool ScenarioSession::NeedScene() {
  // Guards the uses of engine_->scene() that follow in the handlers, as the pointer is null until
  // a scene is loaded.
  if (engine_->scene()) return true;
  return Fail("no scene is running: start one first (start SampleScene)");
}

bool ScenarioSession::NeedCount(const Words& w, size_t n, const char* usage) {
  if (w.size() == n) return true;
  return Fail(std::string("usage: ") + usage);
}

// Both bounds are allowed values. Not a number, not whole and out of range all get the same
// message, which names the bounds; the parser's own error is dropped. A quoted "5" is a text and
// is refused.
bool ScenarioSession::WholeWord(const Word& w, int64_t lo, int64_t hi, const char* what, int64_t* out) {
  ScenarioValue v;
  std::string error;
  if (ScenarioParser::ParseLiteral(w, &v, &error) && v.kind() == ScenarioValue::Kind::Int && v.integer() >= lo &&
      v.integer() <= hi) {
    *out = v.integer();
    return true;
  }
  return Fail(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi) + ", not " + (w.quoted ? QuoteText(w.text) : w.text));
}

// Takes whole and fractional literals alike and widens them to double. The parser's error comes
// first, since it says what is wrong with a malformed number; a word that is no number gets the
// general message.
bool ScenarioSession::NumberWord(const Word& w, const char* what, double* out) {
  ScenarioValue v;
  std::string error;
  if (ScenarioParser::ParseLiteral(w, &v, &error) && v.is_number()) {
    *out = v.kind() == ScenarioValue::Kind::Int ? double(v.integer()) : double(v.number());
    return true;
  }
  if (!error.empty()) return Fail(error);
  return Fail(std::string(what) + " must be a number, not " + (w.quoted ? QuoteText(w.text) : w.text));
}

bool ScenarioSession::Address(const Word& w, ScenarioAddress* out) {
  std::string error;
  if (w.quoted) return Fail("an object is named without quotes: OBJ.FIELD, not " + QuoteText(w.text));
  if (!ScenarioParser::ParseAddress(w.text, out, &error)) return Fail(error);
  return true;
}

// Asked before a key is read by print, expect or a `store KEY` value, so a misspelt key stops the
// file instead of being compared as if it were unset. The store command does not ask, and can
// write other keys.
bool ScenarioSession::KnownKey(const std::string& key) {
  if (DataController::IsGameKey(key)) return true;
  return Fail("unknown key " + QuoteText(key));
}

ScenarioValue ScenarioSession::ReadStore(const std::string& key) {
  const double v = DataController::ReadAsGame(store_, key);
  // The type the game declares for the key decides between a whole number and a float. Only a key
  // without such an entry falls back to the type found in the store.
  const KeyInfo* info = DataController::FindKey(key);
  const bool whole = info ? info->type == KeyType::Integer
                          : store_.Type(store_.Key(key)) == platform::StoredType::Integer;
  return whole ? ScenarioValue::Int(int64_t(v)) : ScenarioValue::Number(float(v));
}

// Resolves the address afresh at each use, so no pointer into the scene is kept from one line to
// the next, where a scene change could leave it dangling.
bool ScenarioSession::ReadAddress(const ScenarioAddress& a, ScenarioValue* out) {
  if (!NeedScene()) return false;
  ScenarioTarget t;
  std::string error;
  if (!ScenarioAccess::Resolve(*engine_->scene(), a, &t, &error) || !ScenarioAccess::Read(t, a, out, &error))
    return Fail(error);
  return true;
}

// Parses one value from word *i and moves *i past it, by two words for `store KEY` and by one
// otherwise. The caller compares *i with the word count to find leftovers: in `set A.b store K`
// the value starts at 2 and ends at 4, the size of the line. Nothing is read from the game yet;
// Evaluate does that.
bool ScenarioSession::ParseValue(const Words& w, size_t* i, ValueExpr* out) {
  if (*i >= w.size()) return Fail("a value is missing at the end of the line");
  const Word& word = w[*i];
  if (Is(word, "store")) {
    if (*i + 1 >= w.size()) return Fail("store needs a key: store KEY");
    out->kind = ValueExpr::Kind::Store;
    out->key = w[*i + 1].text;
    *i += 2;
    return KnownKey(out->key);
  }
  std::string error;
  // Literals are tried before addresses because a number such as 1.5 also contains a point and
  // would otherwise be taken for OBJ.FIELD.
  if (ScenarioParser::ParseLiteral(word, &out->literal, &error)) {
    out->kind = ValueExpr::Kind::Literal;
    ++*i;
    return true;
  }
  // An error here means the word was meant as a number but is malformed or out of range, so it
  // must not be tried as an address.
  if (!error.empty()) return Fail(error);
  if (word.text.find('.') != std::string::npos) {
    out->kind = ValueExpr::Kind::Object;
    ++*i;
    return Address(word, &out->address);
  }
  return Fail(QuoteText(word.text) + " is not a value: write a text in double quotes");
}

// Reads store keys and fields at the moment of the call, so the value is the one that holds when
// the line runs.
bool ScenarioSession::Evaluate(const ValueExpr& e, ScenarioValue* out) {
  switch (e.kind) {
    case ValueExpr::Kind::Literal:
      *out = e.literal;
      return true;
    case ValueExpr::Kind::Store:
      *out = ReadStore(e.key);
      return true;
    case ValueExpr::Kind::Object:
      return ReadAddress(e.address, out);
  }
  return false;
}

bool ScenarioSession::Frame() {
  // A scene change can fail inside the frame, where no caller gets an error back, so the engine's
  // load error is asked for after each frame.
  engine_->RunFrame(frame_time_);
  if (!engine_->LoadError().empty()) return Fail("the game could not change scenes: " + engine_->LoadError());
  return AfterStep();
}

// Collects what the last step left behind: an error of the random generator, problems for the log,
// and faults that fail the line. Handlers that run game code directly call it themselves, and
// Execute calls it again after them; what was taken up the first time is not told twice.
bool ScenarioSession::AfterStep() {
  platform::Random& random = engine_->random();
  if (!random.Error().empty()) {
    // Copied before ClearError, and cleared so that a later step does not report the same error
    // again.
    const std::string error = random.Error();
    random.ClearError();
    return Fail(error);
  }
  if (Scene* s = engine_->scene()) {
    for (const std::string& p : s->problems()) headless_.app.Log(p);
    // Emptied after logging, so each problem reaches the log once. Problems alone do not fail the
    // line, though `expect log` can look for them.
    s->problems().clear();
    // A fault the game met (a timed call refused, a reference left unset) fails the file, each one
    // told with its mend.
    const std::vector<std::string> faults = s->TakeFaults();
    // All faults are printed before the line fails, so Fail's result is deliberately left unused
    // inside the loop.
    for (const std::string& f : faults) Fail("the game met a problem: " + f);
    if (!faults.empty()) return false;
  }
  return true;
}

// --- Setting up ---

bool ScenarioSession::Seed(const Words& w) {
  // Accepts 0 to 4294967295, the full range of the 32-bit seed. It needs no scene, so it can stand
  // before `start` and cover what the scene draws while loading.
  int64_t seed = 0;
  if (!NeedCount(w, 2, "seed N") || !WholeWord(w[1], 0, std::numeric_limits<uint32_t>::max(), "seed", &seed))
    return false;
  engine_->random().Seed(uint32_t(seed));
  return true;
}

bool ScenarioSession::Store(const Words& w) {
  const char* usage = "store set KEY NUMBER | store seti KEY INTEGER | store del KEY";
  // An empty quoted key is refused together with a missing one, before any form looks at w[2].
  if (w.size() < 3 || w[2].text.empty()) return Fail(std::string("usage: ") + usage);
  const std::string& key = w[2].text;
  if (Is(w[1], "del")) {
    if (!NeedCount(w, 3, "store del KEY")) return false;
    store_.Remove(key);
  } else if (Is(w[1], "set")) {
    double v = 0;
    if (!NeedCount(w, 4, "store set KEY NUMBER") || !NumberWord(w[3], "store set", &v)) return false;
    // The number is narrowed to single precision here; `seti` is the form for whole numbers that
    // must stay exact, within the signed 32-bit range.
    store_.SetFloat(key, float(v));
  } else if (Is(w[1], "seti")) {
    int64_t v = 0;
    if (!NeedCount(w, 4, "store seti KEY INTEGER") ||
        !WholeWord(w[3], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "store seti", &v))
      return false;
    store_.SetInt(key, int32_t(v));
  } else {
    return Fail(std::string("usage: ") + usage);
  }
  return true;
}

bool ScenarioSession::Start(const Words& w) {
  if (!NeedCount(w, 2, "start SCENE")) return false;
  std::string error;
  // The products and the test mode as the settings stand now (a `setting` line may have changed them).
  if (!content::ConfigurePurchases(headless_.purchases, headless_.app.settings(), content::AssetDir(), &error))
    return Fail(error);
  // Purchases are configured before this point, so that the scene already finds the products when
  // it loads.
  if (!engine_->LoadScene(w[1].text, &error)) {
    // The hint is added only when the test scene was asked for and is not registered; if it is
    // registered, the load failed for another reason.
    if (w[1].text == kTestSceneName && !engine_->HasScene(kTestSceneName))
      error += " (the runner's own test scene needs --test-scenes or BOMBARD_TEST_SCENES=1)";
    return Fail("cannot start " + QuoteText(w[1].text) + ": " + error);
  }
  // Whatever was recorded up to here, the load included, is dropped, so later checks of sounds and
  // cues count from the start of this scene.
  headless_.audio.ResetRecord();
  return AfterStep();
}

// --- Time ---

bool ScenarioSession::Frames(const Words& w) {
  // Zero frames is allowed and does nothing. The first failing frame ends the loop and the file.
  int64_t n = 0;
  if (!NeedCount(w, 2, "frames N") || !NeedScene() || !WholeWord(w[1], 0, kMaxFrames, "frames", &n)) return false;
  for (int64_t i = 0; i < n; ++i)
    if (!Frame()) return false;
  return true;
}

bool ScenarioSession::Advance(const Words& w) {
  double seconds = 0;
  if (!NeedCount(w, 2, "advance SECONDS") || !NeedScene() || !NumberWord(w[1], "advance", &seconds)) return false;
  if (seconds < 0) return Fail("advance needs a number of seconds of 0 or more");
  // Divides by the frame time, which FrameTime keeps above 0. The limit is checked before the
  // first frame, so a refused line leaves the game where it was.
  if (seconds / frame_time_ > double(kMaxFrames))
    return Fail("advance " + w[1].text + " would run more than " + std::to_string(kMaxFrames) + " frames");
  // The frame time is a single-precision value: allow for its rounding, far below one frame.
  const double until = seconds - 1e-7 * std::max(1.0, seconds);
  // Runs whole frames until the time is covered, rounding up: with a frame time of 0.25, `advance
  // 1` runs 4 frames and `advance 1.1` runs 5. A frame time of 0.02 is stored slightly too small,
  // so 50 frames sum to about 0.99999998; without the margin `advance 1` would run a 51st.
  // `advance 0` runs none.
  for (double passed = 0; passed < until; passed += frame_time_)
    if (!Frame()) return false;
  return true;
}

bool ScenarioSession::FrameTime(const Words& w) {
  double seconds = 0;
  if (!NeedCount(w, 2, "frametime SECONDS") || !NumberWord(w[1], "frametime", &seconds)) return false;
  // Tested after narrowing to float, because a tiny positive number can become 0 there, and a
  // frame time of 0 would keep Advance from ever finishing. Writing the test as a negated
  // comparison also refuses NaN.
  if (!(float(seconds) > 0) || seconds > kMaxFrameTime)
    return Fail("frametime must be more than 0 and at most " + ScenarioValue::Number(kMaxFrameTime).Format() +
                " seconds");
  frame_time_ = float(seconds);
  return true;
}

// --- Acting ---

bool ScenarioSession::Call(const Words& w) {
  ScenarioAddress a;
  if (w.size() < 2 || w.size() > 3) return Fail("usage: call OBJ.OP [ARG]");
  if (!NeedScene() || !Address(w[1], &a)) return false;
  // The operation stands where a field name would, so the address may have neither an index nor a
  // property after it.
  if (a.field.empty() || a.index >= 0 || !a.prop.empty()) return Fail("usage: call OBJ.OP [ARG], not " + a.text);
  ScenarioAddress owner = a;
  // With the field cleared, the address names the object itself, and Resolve gives the behaviour
  // whose type is then asked for the operation.
  owner.field.clear();
  ScenarioTarget t;
  std::string error;
  if (!ScenarioAccess::Resolve(*engine_->scene(), owner, &t, &error)) return Fail(error);
  const platform::OpInfo* op = t.behaviour->Type().Op(a.field);
  if (!op) return Fail(a.cls + " has no operation " + QuoteText(a.field));
  platform::Arg arg;
  ScenarioValue v;
  const bool given = w.size() == 3;
  // The argument must be a literal; unlike the value of `set`, it cannot be a store key or another
  // object's field.
  if (given && !ScenarioParser::ParseLiteral(w[2], &v, &error))
    return Fail(error.empty() ? QuoteText(w[2].text) + " is not an argument: write a text in double quotes" : error);
  const std::string usage = "call " + a.text;
  // The operation declares what it takes, and the word must fit it before anything is called. A
  // missing argument fails here too, except for operations that take none, which are called with
  // the default Arg.
  switch (op->arg) {
    case platform::ArgKind::None:
      if (given) return Fail(a.cls + "." + a.field + " takes no argument: " + usage);
      break;
    case platform::ArgKind::Int:
      // Literals hold 64-bit integers while the operation takes 32 bits, so a larger number is
      // refused rather than cut off by the cast below.
      if (!given || v.kind() != ScenarioValue::Kind::Int || v.integer() < std::numeric_limits<int32_t>::min() ||
          v.integer() > std::numeric_limits<int32_t>::max())
        return Fail(a.cls + "." + a.field + " takes a whole number: " + usage + " N");
      arg = int32_t(v.integer());
      break;
    case platform::ArgKind::Float:
      if (!given || !v.is_number()) return Fail(a.cls + "." + a.field + " takes a number: " + usage + " X");
      arg = v.number();
      break;
    case platform::ArgKind::String:
      if (!given || v.kind() != ScenarioValue::Kind::Text)
        return Fail(a.cls + "." + a.field + " takes a text: " + usage + " \"TEXT\"");
      arg = v.text();
      break;
  }
  // Runs the operation at once instead of queueing it, so AfterStep can already tell the faults it
  // caused.
  op->call(*t.behaviour, arg);
  return AfterStep();
}

bool ScenarioSession::Control(const Words& w) {
  // press and release have two forms told apart by word count: `press OBJ.FIELD` has two words and
  // acts on a button, `press 100 200` has three and goes to Point. tap has only the button form.
  if (!Is(w[0], "tap") && w.size() == 3) return Point(w);
  ScenarioAddress a;
  GameObject* o = nullptr;
  std::string error;
  if (!NeedCount(w, 2, "tap|press|release OBJ.FIELD, press|release X Y") || !NeedScene() || !Address(w[1], &a)) return false;
  if (!ScenarioAccess::ResolveObject(*engine_->scene(), a, &o, &error)) return Fail(error);
  if (!o->button) return Fail(a.text + " is not a button");
  const auto kind = Is(w[0], "tap")     ? platform::ControlEventKind::Tap
                    : Is(w[0], "press") ? platform::ControlEventKind::Press
                                        : platform::ControlEventKind::Release;
  // The event is queued under the object's id, not run here, and it goes to the button without
  // hit-testing its position.
  engine_->input().QueueControl(o->id(), kind);
  return true;
}

// Serves click, and press and release when they are given coordinates. pointer_ remembers between
// lines whether the finger is down, so a press and its release can have frames between them.
bool ScenarioSession::Point(const Words& w) {
  const std::string name = w[0].text;
  double x = 0, y = 0;
  // The strings built for the usage and names are temporaries that live until the whole condition
  // has been evaluated, long enough for the pointers taken from them.
  if (!NeedCount(w, 3, (name + " X Y").c_str()) || !NeedScene() || !NumberWord(w[1], (name + " X").c_str(), &x) ||
      !NumberWord(w[2], (name + " Y").c_str(), &y))
    return false;
  // The canvas the scene asked for (the preview's wide one), as the window lays it out.
  int canvas_w = 0, canvas_h = 0;
  platform::ScreenLayout::UseAskedCanvas(headless_.app.RequestedResolution().w, headless_.app.RequestedResolution().h, &canvas_w,
                                         &canvas_h);
  if (!platform::Pointer::OnCanvas(float(x), float(y)))
    return Fail(name + " point must lie on the " + std::to_string(canvas_w) + "x" + std::to_string(canvas_h) +
                " canvas");
  // One finger, hit-tested as the window's mouse is.
  constexpr int64_t kFinger = 0;
  if (Is(w[0], "release")) {
    // There is only one finger, so presses and releases must alternate. A click also needs the
    // finger up, and leaves it up again.
    if (!pointer_.IsDown(kFinger)) return Fail("release X Y: no finger is down (press X Y first)");
    pointer_.Up(kFinger, float(x), float(y));
    return true;
  }
  if (pointer_.IsDown(kFinger)) return Fail(name + " X Y: the finger is still down (release X Y first)");
  pointer_.Down(kFinger, float(x), float(y));
  if (Is(w[0], "click")) pointer_.Up(kFinger, float(x), float(y));
  return true;
}

bool ScenarioSession::KeyEvent(const Words& w) {
  // Down and up are separate lines, so a scenario decides how many frames a key is held. The key
  // is queued and needs no running scene.
  if (!NeedCount(w, 3, "key down|up back|left|right")) return false;
  if (!Is(w[1], "down") && !Is(w[1], "up")) return Fail("usage: key down|up back|left|right");
  platform::Key key;
  if (Is(w[2], "back")) key = platform::Key::Back;
  else if (Is(w[2], "left")) key = platform::Key::Left;
  else if (Is(w[2], "right")) key = platform::Key::Right;
  else return Fail("unknown key name " + QuoteText(w[2].text) + " (back, left or right)");
  engine_->input().QueueKey(key, Is(w[1], "down"));
  return true;
}

bool ScenarioSession::Touch(const Words& w) {
  double x = 0, y = 0;
  if (!NeedCount(w, 3, "touch X Y") || !NumberWord(w[1], "touch X", &x) || !NumberWord(w[2], "touch Y", &y))
    return false;
  if (!platform::Pointer::OnCanvas(float(x), float(y))) return Fail("touch point must lie on the 720x1280 canvas");
  platform::Touch t;
  // Queues only the beginning of a touch, straight into the engine's input. It does not pass
  // through pointer_, so the finger that press and release track stays as it was.
  t.phase = platform::TouchPhase::Began;
  t.x = float(x);
  t.y = float(y);
  engine_->input().QueueTouch(t);
  return true;
}

bool ScenarioSession::Type(const Words& w) {
  ScenarioAddress a;
  GameObject* o = nullptr;
  std::string error;
  if (!NeedCount(w, 3, "type OBJ.FIELD \"TEXT\"") || !NeedScene() || !Address(w[1], &a)) return false;
  // The quotes are required so that a text such as "12" or "true" is plainly a text; an empty ""
  // is allowed and clears the field.
  if (!w[2].quoted) return Fail("type needs the text in double quotes");
  if (!ScenarioAccess::ResolveObject(*engine_->scene(), a, &o, &error)) return Fail(error);
  if (!o->input) return Fail(a.text + " is not an input field");
  // The text is set before the bindings are invoked, so that they find the new content in the
  // field.
  o->input->text = w[2].text;
  // The player ends the edit: its bindings run, as the control's own event would run them.
  engine_->scene()->Invoke(o->input->on_end_edit);
  return AfterStep();
}

bool ScenarioSession::ShowHide(const Words& w) {
  ScenarioAddress a;
  GameObject* o = nullptr;
  std::string error;
  if (!NeedCount(w, 2, "show|hide OBJ") || !NeedScene() || !Address(w[1], &a)) return false;
  if (!ScenarioAccess::ResolveObject(*engine_->scene(), a, &o, &error)) return Fail(error);
  if (Is(w[0], "hide")) {
    // Hides only the object itself; ancestors that an earlier `show` made active stay active.
    o->SetActive(false);
    return AfterStep();
  }
  // As a menu opens a screen: every hidden ancestor first, outermost first, then the object.
  std::vector<GameObject*> chain;
  // Collected from the inside out and walked in reverse: for C inside B inside A the chain is B,
  // A, so A is activated first, then B, and C last.
  for (GameObject* p = o->parent(); p; p = p->parent()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SetActive(true);
  o->SetActive(true);
  return AfterStep();
}

bool ScenarioSession::Set(const Words& w) {
  ScenarioAddress a;
  ValueExpr e;
  ScenarioValue v;
  ScenarioTarget t;
  std::string error;
  // The value starts at word 2, after the command and the address.
  size_t i = 2;
  if (w.size() < 3) return Fail("usage: set OBJ.FIELD[.PROP] VALUE");
  if (!NeedScene() || !Address(w[1], &a) || !ParseValue(w, &i, &e)) return false;
  if (i != w.size()) return Fail("unexpected " + QuoteText(w[i].text) + " after the value");
  // Everything about the value is checked before Write, the only step here that changes the game,
  // so a malformed line leaves the field alone.
  if (!Evaluate(e, &v)) return false;
  if (!ScenarioAccess::Resolve(*engine_->scene(), a, &t, &error) || !ScenarioAccess::Write(t, a, v, &error))
    return Fail(error);
  return AfterStep();
}

bool ScenarioSession::Contact(const Words& w) {
  ScenarioAddress a;
  GameObject* o = nullptr;
  std::string error;
  if (!NeedCount(w, 3, "contact OBJ TAG") || !NeedScene() || !Address(w[1], &a)) return false;
  if (!ScenarioAccess::ResolveObject(*engine_->scene(), a, &o, &error)) return Fail(error);
  // Hands the contact straight to the object, so no second object with that tag has to exist or
  // touch it. The tag is taken as written, quoted or not.
  engine_->scene()->DeliverContact(o, w[2].text);
  return AfterStep();
}

// Supplies the generator with chosen results in place of random ones. `expect dictated` tells how
// many are still unused, which lets a scenario prove that the game drew them.
bool ScenarioSession::Rng(const Words& w) {
  if (!NeedCount(w, 3, "rng int N | rng real X")) return false;
  if (Is(w[1], "int")) {
    int64_t n = 0;
    if (!WholeWord(w[2], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "rng int", &n))
      return false;
    engine_->random().DictateInt(int32_t(n));
  } else if (Is(w[1], "real")) {
    double x = 0;
    if (!NumberWord(w[2], "rng real", &x)) return false;
    // Narrowed to single precision, like the numbers of the store.
    engine_->random().DictateReal(float(x));
  } else {
    return Fail("usage: rng int N | rng real X");
  }
  return true;
}

bool ScenarioSession::Net(const Words& w) {
  if (!NeedCount(w, 2, "net on|off") || !(Is(w[1], "on") || Is(w[1], "off"))) return Fail("usage: net on|off");
  headless_.app.SetNetworkReachable(Is(w[1], "on"));
  return true;
}

bool ScenarioSession::Setting(const Words& w) {
  if (!NeedCount(w, 3, "setting NAME VALUE")) return false;
  std::string error;
  // The value is passed on as text, and the settings decide whether the name and value are
  // acceptable. Settings that concern purchases take effect at the next `start`, which configures
  // purchases again.
  if (!headless_.app.settings().Set(w[1].text, w[2].text, &error)) return Fail(error);
  return true;
}

bool ScenarioSession::Ad(const Words& w) {
  const char* usage = "usage: ad fill on|off | ad earn | ad close | ad leave";
  // The three-word form is handled first, so what follows can insist on exactly two words. The
  // fill rate becomes 1 or 0, never a share in between, which keeps the outcome predictable.
  if (w.size() == 3 && Is(w[1], "fill") && (Is(w[2], "on") || Is(w[2], "off"))) {
    headless_.ads.SetFillRate(Is(w[2], "on") ? 1.0 : 0.0);
    return true;
  }
  if (w.size() != 2) return Fail(usage);
  // Without a shown video the service raises nothing, as a real one would.
  if (Is(w[1], "earn")) headless_.ads.Earn();
  else if (Is(w[1], "close")) headless_.ads.Close();
  else if (Is(w[1], "leave")) headless_.ads.Leave();
  else return Fail(usage);
  return true;
}

bool ScenarioSession::Purchase(const Words& w) {
  const char* usage = "usage: purchase ok | purchase cancel | purchase fail";
  // The answer is only recorded with the service here; Execute delivers it to the game right after
  // this handler returns, if a scene is running.
  if (w.size() != 2) return Fail(usage);
  // Without a purchase waiting the service answers nothing, as the player's store would not.
  if (Is(w[1], "ok")) headless_.purchases.Answer(platform::PurchaseService::Outcome::Purchased);
  else if (Is(w[1], "cancel")) headless_.purchases.Answer(platform::PurchaseService::Outcome::Cancelled);
  else if (Is(w[1], "fail")) headless_.purchases.Answer(platform::PurchaseService::Outcome::Failed, "the scenario failed it");
  else return Fail(usage);
  return true;
}

// --- Output ---

bool ScenarioSession::Print(const Words& w) {
  // A bare `store` selects the key form, which also works before a scene is started; any other
  // word must be an address and needs a scene.
  if (w.size() >= 2 && Is(w[1], "store")) {
    if (!NeedCount(w, 3, "print store KEY") || !KnownKey(w[2].text)) return false;
    out_ << "store " << w[2].text << " = " << ReadStore(w[2].text).Format() << "\n";
    return true;
  }
  ScenarioAddress a;
  ScenarioValue v;
  if (!NeedCount(w, 2, "print store KEY | print OBJ.FIELD[.PROP]") || !Address(w[1], &a) || !ReadAddress(a, &v))
    return false;
  out_ << a.text << " = " << v.Format() << "\n";
  return true;
}

bool ScenarioSession::Dump(const Words& w) {
  if (!NeedCount(w, 2, "dump store") || !Is(w[1], "store")) return Fail("usage: dump store");
  for (const std::string& key : store_.PresentKeys()) {
    // Formats by the type actually stored, whereas `print store` goes by the type the game
    // declares. A key declared whole but stored as a float can therefore look different in the two
    // outputs.
    const platform::StoreKey k = store_.Key(key);
    const ScenarioValue v = store_.Type(k) == platform::StoredType::Integer
                                ? ScenarioValue::Int(store_.GetInt(k, 0))
                                : ScenarioValue::Number(store_.GetFloat(k, 0));
    out_ << "store " << key << " = " << v.Format() << "\n";
  }
  return true;
}

// --- Checks ---

bool ScenarioSession::Notifications(std::vector<int64_t>* out) {
  // Appends the positions of the visible popups within FindAll's list, not the popups themselves,
  // because a position can serve as the `nth` of an address. Hidden ones are skipped but still
  // count: with the first and third visible the result is 0 and 2.
  if (!NeedScene()) return false;
  const std::vector<platform::Behaviour*> all = engine_->scene()->FindAll(*content::Popup().type);
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i]->object().visible()) out->push_back(int64_t(i));
  return true;
}

// Reads a value, compares it with the one on the line and reports a mismatch. A false result means
// the line itself could not be carried out and ends the file; a failed check returns true and sets
// checks_failed_.
bool ScenarioSession::Expect(const Words& w) {
  const char* usage = "usage: expect WHAT OP VALUE";
  if (w.size() < 2) return Fail(usage);
  // A quoted word becomes empty here and matches no row, so it falls through to Address, which
  // refuses it with its own message.
  const std::string what = w[1].quoted ? std::string() : w[1].text;
  // What each form of `expect WHAT ...` reads into `got`, one row a form, as the commands are; a row
  // returns false when the line must stop (the error is printed). `named`: the form takes a key,
  // tag, class, clip or channel as the third word. `whole`: the row checks the line itself (it
  // compares by its own words). Any other WHAT is an address (Class.field, Class[n].field.prop).
  using Session = ScenarioSession;
  struct Reading {
    const char* what;
    bool named;
    bool whole;
    // A plain function pointer: the lambdas below capture nothing and get the session as `s`. A
    // row that finds nothing to read may leave `got` at its default value.
    bool (*read)(Session& s, const Words& w, ScenarioValue* got);
  };
  static const Reading kReadings[] = {
      {"log", true, true,
       [](Session& s, const Words& w, ScenarioValue*) {
         // w[2] exists, since a named row is refused below when the line has fewer than three
         // words.
         const bool contains = Is(w[2], "contains");
         if (w.size() != 4 || (!contains && !Is(w[2], "lacks")))
           return s.Fail("usage: expect log contains \"TEXT\" | expect log lacks \"TEXT\"");
         if (!w[3].quoted) return s.Fail("expect log needs the text in double quotes");
         // Searches for the text anywhere within a line, so a part of the message is enough. A
         // failed `lacks` shows the first line that contains it.
         const auto& lines = s.headless_.app.LogLines();
         auto hit = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(w[3].text) != std::string::npos; });
         if (contains && hit == lines.end()) {
           s.out_ << s.file_ << ":" << s.line_ << ": expected " << Joined(w, 1) << ", got no such line in "
                  << lines.size() << " log lines\n";
           s.checks_failed_ = true;
         } else if (!contains && hit != lines.end()) {
           s.out_ << s.file_ << ":" << s.line_ << ": expected " << Joined(w, 1) << ", got " << QuoteText(*hit) << "\n";
           s.checks_failed_ = true;
         }
         return true;
       }},
      {"store", true, false,
       [](Session& s, const Words& w, ScenarioValue* got) {
         if (!s.KnownKey(w[2].text)) return false;
         *got = s.ReadStore(w[2].text);
         return true;
       }},
      {"has", true, false,
       [](Session& s, const Words& w, ScenarioValue* got) {
         // Asks whether the key is present at all, which the `store` row cannot tell, as that one
         // reads the value as the game would.
         if (!s.KnownKey(w[2].text)) return false;
         *got = ScenarioValue::Bool(s.store_.Has(w[2].text));
         return true;
       }},
      {"count", true, false,
       [](Session& s, const Words& w, ScenarioValue* got) {
         if (!s.NeedScene()) return false;
         *got = ScenarioValue::Int(s.engine_->scene()->CountTag(w[2].text));
         return true;
       }},
      {"live", true, false,
       [](Session& s, const Words& w, ScenarioValue* got) {
         const platform::BehaviourType* type = platform::BehaviourRegistry::Get().Find(w[2].text);
         if (!type) return s.Fail("unknown object " + QuoteText(w[2].text) + ": no behaviour class of that name");
         if (!s.NeedScene()) return false;
         // Counts objects, not behaviours: three behaviours of the type with two of them on the
         // same object give 2.
         std::vector<const GameObject*> objects;
         for (platform::Behaviour* b : s.engine_->scene()->FindAll(*type))
           if (std::find(objects.begin(), objects.end(), &b->object()) == objects.end()) objects.push_back(&b->object());
         *got = ScenarioValue::Int(int64_t(objects.size()));
         return true;
       }},
      {"notifications", false, false,
       [](Session& s, const Words&, ScenarioValue* got) {
         std::vector<int64_t> popups;
         if (!s.Notifications(&popups)) return false;
         *got = ScenarioValue::Int(int64_t(popups.size()));
         return true;
       }},
      {"notification", false, false,
       [](Session& s, const Words&, ScenarioValue* got) {
         std::vector<int64_t> popups;
         if (!s.Notifications(&popups)) return false;
         // No visible popup is not an error: `got` keeps its default and the comparison decides.
         if (popups.empty()) return true;
         ScenarioAddress a;
         ScenarioTarget t;
         std::string error;
         const content::MessagePopup popup = content::Popup();
         a.cls = popup.type->name;
         // The last position is taken as the newest popup. With positions 0 and 2 visible, the
         // address means the third popup in FindAll's order, hidden ones counted.
         a.nth = popups.back();
         a.field = popup.label_field;
         a.prop = "text";
         a.text = a.cls + "." + a.field + "." + a.prop;
         if (!ScenarioAccess::Resolve(*s.engine_->scene(), a, &t, &error) || !ScenarioAccess::Read(t, a, got, &error))
           return s.Fail("the newest popup: " + error);
         return true;
       }},
      {"sound", false, false,
       [](Session& s, const Words&, ScenarioValue* got) {
         const std::string& clip = s.headless_.audio.LastHeard(platform::Channel::Effects);
         if (!clip.empty()) *got = ScenarioValue::Text(clip);
         return true;
       }},
      {"sounds", true, false,
       [](Session& s, const Words& w, ScenarioValue* got) {
         *got = ScenarioValue::Int(s.headless_.audio.Heard(w[2].text));
         return true;
       }},
      {"cues", true, false,
       [](Session& s, const Words& w, ScenarioValue* got) {
         // Cues are named by their clip, so each kind's clip name is compared until one fits; an
         // unknown name stops the file instead of counting as 0.
         for (int k = 0; k < platform::kFeedbackKinds; ++k)
           if (w[2].text == platform::FeedbackClip(platform::Feedback(k))) {
             *got = ScenarioValue::Int(s.headless_.audio.Cues(platform::Feedback(k)));
             return true;
           }
         return s.Fail("unknown cue " + QuoteText(w[2].text) +
                       " (Kill, BossWin, CoinPick, MissionClaim, UpgradeBuy, Equip, ShopGrant)");
       }},
      {"level", true, false,
       [](Session& s, const Words& w, ScenarioValue* got) {
         // Only these two words get through, so the choice below can take everything that is not
         // effects as music. The `muted` row relies on the same test.
         if (!Is(w[2], "effects") && !Is(w[2], "music")) return s.Fail("usage: expect level effects|music OP NUMBER");
         *got = ScenarioValue::Number(
             s.headless_.audio.Level(Is(w[2], "effects") ? platform::Channel::Effects : platform::Channel::Music));
         return true;
       }},
      {"muted", true, false,
       [](Session& s, const Words& w, ScenarioValue* got) {
         if (!Is(w[2], "effects") && !Is(w[2], "music")) return s.Fail("usage: expect muted effects|music OP true|false");
         *got = ScenarioValue::Bool(
             s.headless_.audio.Muted(Is(w[2], "effects") ? platform::Channel::Effects : platform::Channel::Music));
         return true;
       }},
      {"scene", false, false,
       [](Session& s, const Words&, ScenarioValue* got) {
         // Unlike the rows that call NeedScene, this one accepts that no scene is running and
         // leaves `got` at its default.
         if (s.engine_->scene()) *got = ScenarioValue::Text(s.engine_->scene()->name());
         return true;
       }},
      {"quit", false, false,
       [](Session& s, const Words&, ScenarioValue* got) {
         *got = ScenarioValue::Bool(s.headless_.app.QuitRequested());
         return true;
       }},
      {"dictated", false, false,
       [](Session& s, const Words&, ScenarioValue* got) {
         *got = ScenarioValue::Int(int64_t(s.engine_->random().DictatedLeft()));
         return true;
       }},
      {"ad", true, false,
       [](Session& s, const Words& w, ScenarioValue* got) {
         // The third word picks what is read, and the results differ in kind: loaded is true or
         // false, unit and devices are texts.
         if (Is(w[2], "loaded")) *got = ScenarioValue::Bool(s.headless_.ads.Video().IsLoaded());
         else if (Is(w[2], "unit")) *got = ScenarioValue::Text(s.headless_.ads.LastUnit());
         else if (Is(w[2], "devices")) *got = ScenarioValue::Text(s.headless_.ads.LastDevices());
         else return s.Fail("usage: expect ad loaded|unit|devices OP VALUE");
         return true;
       }},
      {"purchase", false, false,
       [](Session& s, const Words&, ScenarioValue* got) {
         // Reads the product id of the purchase waiting for an answer, so a scenario can check it
         // before a `purchase` line settles it.
         if (const auto waiting = s.headless_.purchases.Waiting()) *got = ScenarioValue::Text(waiting->id);
         return true;
       }},
      {"url", false, false,
       [](Session& s, const Words&, ScenarioValue* got) {
         if (!s.headless_.app.LastUrl().empty()) *got = ScenarioValue::Text(s.headless_.app.LastUrl());
         return true;
       }},
  };
  const Reading* reading = nullptr;
  // The whole word must match, so `sound` and `sounds` stay apart. The names are distinct, so at
  // most one row fits.
  for (const Reading& r : kReadings)
    if (what == r.what) reading = &r;
  const bool named = reading && reading->named;
  if (named && w.size() < 3) return Fail(usage);
  ScenarioValue got;
  // A named form has its operator one word later: in `expect store K == 5` it is word 3 and the
  // value word 4; in `expect scene == "A"` they are words 2 and 3.
  const size_t op_at = named ? 3 : 2;
  // Such a row has done its own comparison and reporting, so its result is final and the operator
  // parsing below must not see the line.
  if (reading && reading->whole) return reading->read(*this, w, &got);
  if (reading) {
    if (!reading->read(*this, w, &got)) return false;
  } else {
    ScenarioAddress a;
    if (!Address(w[1], &a) || !ReadAddress(a, &got)) return false;
  }
  CompareOp op;
  if (op_at >= w.size()) return Fail("an operator is missing: " + std::string(usage));
  // An operator has to be written without quotes, as a quoted word is always a text.
  if (w[op_at].quoted || !ScenarioValue::ParseOp(w[op_at].text, &op))
    return Fail("unknown operator " + QuoteText(w[op_at].text) + " (==, !=, <, <=, >, >=, ~=)");
  size_t i = op_at + 1;
  ValueExpr e;
  ScenarioValue want;
  if (!ParseValue(w, &i, &e)) return false;
  // Leftover words are refused before the comparison, so a mistyped line cannot pass on its first
  // part alone.
  if (i != w.size()) return Fail("unexpected " + QuoteText(w[i].text) + " after the value");
  if (!Evaluate(e, &want)) return false;
  bool ok = false;
  std::string error;
  // Compare gives two answers: its return value says whether the two values can be compared this
  // way at all, `ok` whether the comparison holds. Only the first kind of failure ends the file.
  if (!got.Compare(op, want, &ok, &error)) return Fail(error);
  if (!ok) {
    // When the wanted value came from the store or an object, the words alone do not show it, so
    // it is added in brackets: `expected store K == store M (7), got 5`.
    out_ << file_ << ":" << line_ << ": expected " << Joined(w, 1)
         << (e.kind == ValueExpr::Kind::Literal ? std::string() : " (" + want.Format() + ")") << ", got "
         << got.Format() << "\n";
    // Run and RunLine turn this flag into a failed result, while the lines after this one still
    // get their turn.
    checks_failed_ = true;
  }
  return true;
}

}  // namespace bombard::scenario
