/*
 * Turns what happens in a live session into the text lines of a scenario, in the order it
 * happened. Open must succeed first, then Begin writes the seed and the starting store; events and
 * frames follow, and Finish adds the closing checks. Frames are merely counted in pending_frames_,
 * and an event writes that count out before its own line, so it keeps its place between frames.
 * The event methods do nothing while out_ is null, so callers may use them whether or not a
 * recording runs. Controls are written by name, found by a search of the scene.
 */
#include "frontend/SessionRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <set>

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldAccess.h"
#include "platform/store/StoreFiles.h"
#include "state/DataController.h"

namespace bombard::frontend {

using platform::Behaviour;
using platform::GameObject;

namespace {

// A backslash goes before a quote or a backslash inside the text, so the first bare quote after
// the opening one is the closing one.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// A key as one word of a scenario line: plain when it can be, quoted when it holds a space, a quote,
// a backslash or a '#'; empty when no scenario line can hold it (a control character, a newline).
std::string KeyWord(const std::string& key) {
  // An empty key still has a spelling, a pair of quotes, which leaves the empty result free to
  // mean a key that cannot be written.
  bool plain = !key.empty();
  // Unsigned, because a UTF-8 byte such as 0xEA would be negative as a signed char and be taken
  // for a control character.
  for (unsigned char c : key) {
    if (c < 0x20 || c == 0x7f) return "";
    if (c == ' ' || c == '"' || c == '\\' || c == '#') plain = false;
  }
  return plain ? key : Quote(key);
}

// A key the scenario checks by value; any other is checked for presence only.
bool KnownKey(const std::string& key) { return DataController::IsGameKey(key); }

// "Class" for the oldest live behaviour of its class, "Class#k" for the k-th oldest.
std::string OwnerName(const platform::Scene& scene, const Behaviour* b, size_t* nth) {
  const auto all = scene.FindAll(b->Type());
  // The index relies on FindAll listing the oldest first. A behaviour it does not list gets k
  // equal to the list's size, and so an empty name.
  const size_t k = size_t(std::find(all.begin(), all.end(), b) - all.begin());
  *nth = k;
  if (k >= all.size()) return "";
  return b->Type().name + (k ? "#" + std::to_string(k) : "");
}

// The leading space belongs to the argument, so a binding without one adds nothing after the
// method's name.
std::string ArgText(const platform::Arg& a) {
  if (std::holds_alternative<int32_t>(a)) return " " + std::to_string(std::get<int32_t>(a));
  if (std::holds_alternative<float>(a)) return " " + SessionRecorder::Number(std::get<float>(a));
  if (std::holds_alternative<std::string>(a)) return " " + Quote(std::get<std::string>(a));
  return "";
}

const char* KindWord(platform::ControlEventKind k) {
  switch (k) {
    case platform::ControlEventKind::Tap: return "tap";
    case platform::ControlEventKind::Press: return "press";
    default: return "release";
  }
}

}  // namespace

std::string SessionRecorder::Number(float v) {
  if (!std::isfinite(v)) return "";
  char buf[32];
  // Nine significant digits tell any two floats apart: 1/60 is written 0.0166666675.
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  std::string s = buf;
  // Drops the plus of a positive exponent: 1e+10 becomes 1e10, while 1e-05 stays as it is.
  if (auto e = s.find("e+"); e != std::string::npos) s.erase(e + 1, 1);
  return s;
}

// A recording destroyed before Finish is closed as it stands, without the closing checks.
SessionRecorder::~SessionRecorder() {
  if (out_) std::fclose(out_);
}

bool SessionRecorder::Open(const std::string& path, std::string* error, const std::vector<std::string>& guarded) {
  std::string cause;
  const int fd = platform::OpenOutputFile(path, guarded, platform::OutputMode::Replace, &cause);
  // Once fdopen succeeds the stream owns the descriptor; if it fails, the descriptor is still ours
  // to close.
  out_ = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!out_) {
    if (fd >= 0) ::close(fd);
    *error = "cannot write the session file " + path + (cause.empty() ? "" : ": " + cause);
    return false;
  }
  path_ = path;
  return true;
}

void SessionRecorder::Line(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
}

// Needs an open file: unlike the event methods, this one does not test out_.
void SessionRecorder::Begin(uint32_t seed, platform::SettingsStore& store, const std::string& scene) {
  const std::time_t now = std::time(nullptr);
  char when[64];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  Line(std::string("# A Bombard session recorded ") + when + ". Replay it with: bombard scenario " + path_);
  Line("seed " + std::to_string(seed));
  Line("# the store as the session found it");
  for (const std::string& key : store.PresentKeys()) {
    const platform::StoreKey k = store.Key(key);
    const std::string word = KeyWord(key);
    if (word.empty()) Line("# a key whose name a scenario cannot write is left out");
    else if (store.Type(k) == platform::StoredType::Integer) Line("store seti " + word + " " + std::to_string(store.GetInt(k, 0)));
    else if (const std::string v = Number(store.GetFloat(k, 0)); !v.empty()) Line("store set " + word + " " + v);
    else Line("# " + word + " holds a value a scenario cannot write");
    // Kept so that Finish can notice keys the session removed. A key that cannot be written stays
    // out, so Finish can use KeyWord on these without testing the result.
    if (!word.empty()) start_keys_.push_back(key);
  }
  Line("start " + scene);
  std::fflush(out_);
}

std::string SessionRecorder::AddressOf(const platform::Scene& scene, const GameObject& control) {
  size_t nth = 0;
  for (const auto& b : control.behaviours())
    if (std::string name = OwnerName(scene, b.get(), &nth); !name.empty()) return name;
  // A field of a live behaviour that refers to the control; the oldest owner of its class wins,
  // then a plain field over a list entry.
  std::string best;
  size_t best_rank = SIZE_MAX;
  std::set<const Behaviour*> seen;
  for (const GameObject* o : scene.Objects()) {
    if (o->removed()) continue;
    for (const auto& bp : o->behaviours()) {
      Behaviour& b = *bp;
      for (const platform::FieldInfo& f : b.Type().fields) {
        if (!platform::IsReferenceKind(f.kind)) continue;
        std::vector<std::pair<size_t, bool>> hits;  // (index, is list)
        const bool is_list = platform::IsListKind(f.kind);
        for (size_t i = 0, n = platform::FieldLength(b, f); i < n; ++i) {
          // An entry may refer to a behaviour instead of an object; a live one stands for the
          // object that carries it.
          const GameObject* o = platform::ReadObjectRef(b, f, i);
          if (Behaviour* r = platform::ReadBehaviourRef(b, f, i); r && scene.IsLive(r)) o = &r->object();
          if (o == &control) hits.push_back({i, is_list});
        }
        if (hits.empty()) continue;
        const std::string owner = OwnerName(scene, &b, &nth);
        if (owner.empty()) continue;
        // Entries are visited by rising index, so the front hit is the lowest place in a list.
        const auto [index, list] = hits.front();
        // The owner's age counts first and the kind of field second: a list entry of the oldest
        // owner ranks 1 and a plain field of the second oldest ranks 2, so the list entry wins. On
        // equal ranks the one found first stays.
        const size_t rank = nth * 2 + (list ? 1 : 0);
        if (rank < best_rank) {
          best_rank = rank;
          best = owner + "." + f.name + (list ? "[" + std::to_string(index) + "]" : "");
        }
      }
    }
  }
  return best;
}

void SessionRecorder::Control(const platform::Scene& scene, const GameObject& control, platform::ControlEventKind kind) {
  if (!out_) return;
  FlushFrames();
  const std::string address = AddressOf(scene, control);
  if (!address.empty()) {
    Line(std::string(KindWord(kind)) + " " + address);
    return;
  }
  // Nothing names the control: call what it is bound to, as the control would.
  Line(std::string("# ") + KindWord(kind) + " on " + control.Path() + ", which no field names: its bindings");
  // A hidden control or a disabled button fires nothing, so its bindings must not turn into calls.
  if (!control.visible() || !control.button || !control.button->enabled) return;
  const auto& list = kind == platform::ControlEventKind::Tap     ? control.button->on_tap
                     : kind == platform::ControlEventKind::Press ? control.button->on_press
                                                                 : control.button->on_release;
  CallLines(scene, list);
}

void SessionRecorder::CallLines(const platform::Scene& scene, const std::vector<platform::ControlBinding>& list) {
  for (const platform::ControlBinding& cb : list) {
    if (!cb.target || !cb.op || !scene.IsLive(cb.target)) continue;
    size_t nth = 0;
    const std::string owner = OwnerName(scene, cb.target, &nth);
    if (!owner.empty()) Line("call " + owner + "." + cb.op->name + ArgText(cb.arg));
  }
}

// Writes the whole text after the change, not the keystroke, so the line does not depend on where
// the caret was.
void SessionRecorder::Typed(const platform::Scene& scene, const GameObject& field) {
  if (!out_ || !field.input) return;
  FlushFrames();
  const std::string address = AddressOf(scene, field);
  if (address.empty()) Line("# typing in " + field.Path() + ", which no field names");
  else Line("set " + address + ".text " + Quote(field.input->text));
}

void SessionRecorder::Bindings(const platform::Scene& scene, const std::vector<platform::ControlBinding>& list) {
  if (!out_) return;
  FlushFrames();
  CallLines(scene, list);
}

void SessionRecorder::Video(const std::string& action) {
  if (!out_) return;
  FlushFrames();
  Line("ad " + action);
}

void SessionRecorder::Purchase(const std::string& answer) {
  if (!out_) return;
  FlushFrames();
  Line("purchase " + answer);
}

void SessionRecorder::Key(platform::Key key, bool down) {
  if (!out_) return;
  FlushFrames();
  const char* name = key == platform::Key::Back ? "back" : key == platform::Key::Left ? "left" : "right";
  Line(std::string("key ") + (down ? "down " : "up ") + name);
}

void SessionRecorder::Touch(float x, float y) {
  if (!out_) return;
  FlushFrames();
  Line("touch " + Number(x) + " " + Number(y));
}

void SessionRecorder::Frame(float dt) {
  if (!out_) return;
  // Frames already counted ran at the old time and must be written before the new one. Five frames
  // at 1/60 and then one of 0.02 give "frames 5", "frametime 0.0199999996" and, at the next flush,
  // "frames 1".
  if (dt != frame_time_) {
    FlushFrames();
    Line("frametime " + Number(dt));
    frame_time_ = dt;
  }
  ++pending_frames_;
  // Every 600 frames, ten seconds at 60 a second, the file is brought up to date, so a crash of
  // the program loses at most what came after.
  if (++frames_ % 600 == 0) {
    FlushFrames();
    std::fflush(out_);
  }
}

// Three frames and then a tap come out as "frames 3" above the tap's line. Zeroing the count keeps
// them from being written twice.
void SessionRecorder::FlushFrames() {
  if (pending_frames_ > 0) Line("frames " + std::to_string(pending_frames_));
  pending_frames_ = 0;
}

bool SessionRecorder::Finish(platform::SettingsStore& store, std::string* error) {
  // With no file open, as after an earlier Finish, there is nothing to write and the answer is
  // success.
  if (!out_) return true;
  FlushFrames();
  Line("# the store as the session left it");
  const std::vector<std::string> keys = store.PresentKeys();
  for (const std::string& key : keys) {
    const std::string word = KeyWord(key);
    if (word.empty()) continue;
    if (!KnownKey(key)) {
      Line("expect has " + word + " == true");
      continue;
    }
    const double v = DataController::ReadAsGame(store, key);
    const platform::StoreKey k = store.Key(key);
    // The stored type picks the form: whole digits for an integer, Number for a float. A float
    // that has no text falls back to the presence check.
    std::string text = store.Type(k) == platform::StoredType::Integer ? std::to_string(static_cast<long long>(v))
                                                                      : Number(float(v));
    if (text.empty()) Line("expect has " + word + " == true");
    else Line("expect store " + word + " == " + text);
  }
  // binary_search needs the keys from PresentKeys in ascending order. A starting key that is not
  // among them was removed during the session.
  for (const std::string& key : start_keys_)
    if (!std::binary_search(keys.begin(), keys.end(), key)) Line("expect has " + KeyWord(key) + " == false");
  std::fflush(out_);
  // ferror has to be asked before fclose ends the stream, and fclose then tells whether the last
  // buffered bytes went out. A full disk can show up in either.
  const bool written = std::ferror(out_) == 0;
  const bool closed = std::fclose(out_) == 0;
  // Null keeps the destructor from closing the stream again and makes later events do nothing.
  out_ = nullptr;
  if (written && closed) return true;
  *error = "cannot write the session file " + path_ + " (the disk may be full): the recording is incomplete";
  return false;
}

}  // namespace bombard::frontend
