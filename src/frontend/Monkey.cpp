#include "frontend/Monkey.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "frontend/ScreenLayout.h"
#include "frontend/SessionRecorder.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreFiles.h"
#include "scenario/ScenarioSession.h"
#include "state/DataController.h"

namespace bombard::frontend {
namespace {

namespace fs = std::filesystem;
using platform::GameObject;

// The most objects a scene may hold at once; more means something is placed and never removed.
constexpr size_t kMaxObjects = 20000;

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length, with 0 for a byte that cannot start one, and the
    // mask below keeps its payload bits. For C3 A9, n is 2, cp starts as 3 and the second byte
    // makes it 0xE9.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    // Well-formed bytes can still be invalid: C0 80 decodes to 0, which fits in one byte, so it is
    // rejected as overlong. Surrogates and values above 0x10ffff are refused too.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10ffff ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    i += n;
  }
  return true;
}

class Monkey {
 public:
  Monkey(const MonkeyOptions& o, std::ostream& out, platform::SettingsStore& store)
      : options_(o), out_(out), store_(store), rng_(o.seed),
        session_("monkey-seed-" + std::to_string(o.seed), store, false, log_) {}

  int Run() {
    if (!Do("seed " + std::to_string(options_.seed)) || !Do("start SampleScene")) return Failed("the game did not start");
    for (int64_t i = 0; i < options_.ops; ++i) {
      if (!Act()) return Failed("the game stopped the scenario: " + LastLog());
      if (std::string broken = Broken(); !broken.empty()) return Failed(broken);
      // Counted only once the checks have held, so a failure report gives the number of good
      // actions before the broken one.
      ++done_;
    }
    out_ << "monkey: seed " << options_.seed << ": " << done_ << " actions, " << frames_
         << " frames, " << touched_.size() << " different controls used, every check held\n";
    return 0;
  }

 private:
  // The line is recorded before it runs, so a line that stops the scenario is itself in the replay
  // file.
  bool Do(const std::string& line) {
    lines_.push_back(line);
    if (line.rfind("frames ", 0) == 0) frames_ += std::stoll(line.substr(7));
    return session_.RunLine(line);
  }
  std::string LastLog() {
    std::string s = log_.str();
    while (!s.empty() && s.back() == '\n') s.pop_back();
    const size_t nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
  }
  // Gives 0 to n - 1, so n must be at least 1. All choices draw from one generator: adding,
  // removing or reordering a draw changes everything a seed does afterwards.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

  // A control the window's hit-testing gives for a point: mostly the middle of a shown control,
  // sometimes anywhere on the canvas. Its scenario address, or empty.
  std::string Target() {
    const platform::Scene* scene = session_.engine().scene();
    target_id_ = 0;
    if (!scene) return "";
    float x = Uniform(0, kCanvasW), y = Uniform(0, kCanvasH);
    if (Pick(10) < 8) {
      std::vector<const GameObject*> shown;
      for (const GameObject* o : scene->Objects())
        if (o->button && o->visible() && !o->removed()) shown.push_back(o);
      if (!shown.empty()) {
        const ScreenBox b = ScreenLayout::HitBox(*shown[size_t(Pick(int(shown.size())))]);
        x = b.cx, y = b.cy;
      }
    }
    const GameObject* hit = ScreenLayout::ControlAt(*scene, x, y);
    std::string address = hit ? SessionRecorder::AddressOf(*scene, *hit) : "";
    if (!address.empty()) touched_.insert(address);
    target_scene_ = scene;
    target_id_ = hit ? hit->id() : 0;
    return address;
  }

  // The address of the control Target() gave last, as it is named now (an older copy of its class
  // may have gone), or empty once it is gone: a finger let go over a coin picked up meanwhile
  // releases nothing.
  std::string TargetNow() {
    const platform::Scene* scene = session_.engine().scene();
    if (!scene || scene != target_scene_ || !target_id_) return "";
    const GameObject* o = scene->ById(target_id_);
    return o && !o->removed() ? SessionRecorder::AddressOf(*scene, *o) : "";
  }

  // A value a stored key should never hold: negative, huge, fractional, or of the other type.
  std::string OddValue(const KeyInfo& key) {
    static const char* numbers[] = {"-1", "-1000000", "1e30", "3.4e38", "0.5", "-0.25", "39.99", "1e-30", "100000"};
    // One time in four the value is written with the other type's command: a Number key gets an
    // integer 7, an integer key gets 2.5.
    if (Pick(4) == 0) return std::string(key.type == KeyType::Number ? "seti " : "set ") + key.name + " " +
                             (key.type == KeyType::Number ? "7" : "2.5");
    if (key.type == KeyType::Integer) {
      static const char* ints[] = {"-1", "-2147483648", "2147483647", "15", "99"};
      return std::string("seti ") + key.name + " " + ints[Pick(5)];
    }
    return std::string("set ") + key.name + " " + numbers[Pick(9)];
  }

  bool Act() {
    const int roll = Pick(100);
    if (roll < 30) {  // a tap on what is under the finger
      const std::string t = Target();
      return t.empty() ? Do("frames 1") : Do("tap " + t) && Do("frames " + std::to_string(1 + Pick(3)));
    }
    if (roll < 42) {  // a press, held for a while, then let go
      const std::string t = Target();
      if (t.empty()) return Do("frames 1");
      if (!Do("press " + t) || !Do("frames " + std::to_string(1 + Pick(90)))) return false;
      const std::string now = TargetNow();
      return (now.empty() || Do("release " + now)) && Do("frames 1");
    }
    if (roll < 52) {
      static const char* keys[] = {"back", "left", "right"};
      const std::string k = keys[Pick(3)];
      return Do("key down " + k) && Do("frames 1") && Do("key up " + k) && Do("frames 1");
    }
    if (roll < 60) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "touch %.0f %.0f", Uniform(0, kCanvasW), Uniform(0, kCanvasH));
      return Do(buf) && Do("frames 1");
    }
    if (roll < 85) return Do("frames " + std::to_string(1 + Pick(30)));
    if (roll < 91) return Do("advance " + std::to_string(1 + Pick(20)));
    if (roll < 93) {  // a restart: mostly the game, sometimes through the intro, or the preview scene
      static const char* scenes[] = {"SampleScene", "SampleScene", "SampleScene", "Intro", "Preview"};
      return Do(std::string("start ") + scenes[Pick(5)]);
    }
    // A stored value out of range, for a key the game reads: only in the second half of a run, as
    // the game takes such values as they are (a negative gold factor pays negative gold), so the
    // first half checks the currencies strictly.
    if (done_ < options_.ops / 2) return Do("frames " + std::to_string(1 + Pick(30)));
    const KeyInfo& key = DataController::Keys()[Pick(DataController::kKeyCount)];
    corrupted_.insert(key.name);
    return Do("store " + OddValue(key)) && Do("frames 1");
  }

  // The first check that does not hold, or empty.
  std::string Broken() {
    for (int i = 0; i < DataController::kKeyCount; ++i) {
      const KeyInfo& key = DataController::Keys()[i];
      const double v = DataController::ReadAsGame(store_, key.name);
      if (!std::isfinite(v)) return "expect store " + std::string(key.name) + " is finite (it is " + std::to_string(v) + ")";
    }
    for (const char* currency : {"Gold", "Cash", "Coin"}) {
      if (!corrupted_.empty()) break;  // an odd stored value may make any of them negative by the rules
      if (DataController::ReadAsGame(store_, currency) < 0) return "expect store " + std::string(currency) + " >= 0";
    }
    if (store_.SaveFailing()) return "the store stopped saving";
    const platform::Scene* scene = session_.engine().scene();
    if (!scene) return "no scene is running";
    if (scene->Objects().size() > kMaxObjects)
      return "the scene holds " + std::to_string(scene->Objects().size()) + " objects: something is never removed";
    const bool dungeon = DataController::ReadAsGame(store_, "boss_Check") == 2;
    // boss_Check decides whether several monsters are allowed, so once that key holds an odd value
    // the count proves nothing and is skipped.
    if (!dungeon && !corrupted_.count("boss_Check")) {
      int monsters = 0;
      for (const GameObject* o : scene->Objects())
        if (o->tag == "monster" && !o->removed()) ++monsters;
      if (monsters > 1) return "expect count monster <= 1 (outside a dungeon; there are " + std::to_string(monsters) + ")";
    }
    for (const GameObject* o : scene->Objects())
      if (o->label && !ValidUtf8(o->label->text)) return "a label of \"" + o->name + "\" holds text that is not UTF-8";
    return "";
  }

  int Failed(const std::string& why) {
    std::error_code ec;
    fs::create_directories(options_.out_dir, ec);
    const std::string path = (fs::path(options_.out_dir) / ("monkey-seed-" + std::to_string(options_.seed) + ".scn")).string();
    std::ostringstream file;
    file << "# bombard monkey --seed " << options_.seed << ": broken after " << done_ << " actions: " << why << "\n";
    file << "# replay: bombard scenario " << path << "\n";
    for (const std::string& l : lines_) file << l << "\n";
    if (why.rfind("expect ", 0) == 0) file << why.substr(0, why.find(" (")) << "\n";
    // Like every output, never onto a file of the player's store.
    std::string cause;
    const int fd = platform::OpenOutputFile(path, {platform::DefaultStorePath()}, platform::OutputMode::Replace, &cause);
    std::FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (fd >= 0 && !f) ::close(fd);
    const std::string text = file.str();
    bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) written = std::fclose(f) == 0 && written;
    out_ << log_.str();
    out_ << "monkey: seed " << options_.seed << ": broken after " << done_ << " actions: " << why << "\n";
    out_ << "monkey: the actions are in " << path
         << (written ? "" : " (which could not be written" + (cause.empty() ? "" : ": " + cause) + ")") << "\n";
    return 1;
  }

  const MonkeyOptions& options_;
  std::ostream& out_;
  platform::SettingsStore& store_;
  std::mt19937 rng_;
  std::ostringstream log_;
  scenario::ScenarioSession session_;
  std::vector<std::string> lines_;
  std::set<std::string> corrupted_;
  std::set<std::string> touched_;
  const platform::Scene* target_scene_ = nullptr;  // where the last target was found
  uint64_t target_id_ = 0;                          // and its object, 0 when none
  int64_t done_ = 0, frames_ = 0;
};

}  // namespace

// The process id and seed in the folder name keep parallel runs apart, and clearing it first
// removes leftovers from an earlier process with the same id.
int RunMonkey(const MonkeyOptions& options, std::ostream& out) {
  const fs::path dir = fs::temp_directory_path() / ("bombard-monkey-" + std::to_string(getpid()) + "-" +
                                                    std::to_string(options.seed));
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::string error;
  int code = 2;
  {
    auto store = platform::SettingsStore::Open((dir / "progress.db").string(), &error);
    if (!store) {
      out << "monkey: cannot make a fresh store: " << error << "\n";
      return 2;
    }
    {
      // The inner block ends the monkey, which holds a reference to the store, before the store is
      // closed. A failed close turns even a passed run into code 1.
      Monkey monkey(options, out, *store);
      code = monkey.Run();
    }
    if (!store->Close(&error)) {
      out << "monkey: " << error << "\n";
      code = 1;
    }
  }
  fs::remove_all(dir, ec);
  return code;
}

}  // namespace bombard::frontend
