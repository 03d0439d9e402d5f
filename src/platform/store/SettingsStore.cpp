#include "platform/store/SettingsStore.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <unordered_map>

#include "platform/base/MessageText.h"
#include "platform/store/StorageThread.h"
#include "platform/store/StoreBackups.h"
#include "platform/store/StoreDatabase.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/StoreText.h"

namespace bombard::platform {
namespace {

using Slot = StoreSlot;
namespace fs = std::filesystem;

// One place a recovery file of the store may be: a folder and the file's name there. "<base>-N"
// names further ones, written beside a damaged one that is kept.
struct RecoveryPlace {
  std::string folder;  // empty: the current folder (a store named without one)
  std::string base;
  bool fallback = false;  // a folder of the player's own, not the store's
  std::string In(const std::string& name) const { return folder.empty() ? name : (fs::path(folder) / name).string(); }
  std::string Listed() const { return folder.empty() ? "." : folder; }
};

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A fallback folder is used only when it is a real folder of this user (a shared temp folder could
// hold one planted by someone else); `create` makes it, private, when missing.
bool OwnFolder(const std::string& folder, bool create) {
  std::error_code ec;
  if (create && !fs::exists(folder, ec)) {
    fs::create_directories(fs::path(folder).parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
  }
  struct stat st;
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Beside the store first; when that cannot be written (a full disk, a folder turned read-only), the
// player's state folder, then the runtime folder, then the temp folder, where the name carries a
// hash of the store's full path so that each store finds its own.
std::vector<RecoveryPlace> RecoveryPlaces(const std::string& storePath) {
  std::vector<RecoveryPlace> out;
  const fs::path store(storePath);
  const std::string name = store.filename().string();
  out.push_back({store.parent_path().string(), name + ".recovery", false});
  std::string full, ignored;  // the store's one real name, as the output checks name it too
  if (!ResolvePath(storePath, &full, &ignored)) full = storePath;
  const std::string base = name + "." + Hex64(Fnv1a(full)) + ".recovery";
  auto absolute = [](const char* v) { return v != nullptr && v[0] == '/' ? std::string(v) : std::string(); };
  const std::string state = absolute(std::getenv("XDG_STATE_HOME"));
  const std::string home = absolute(std::getenv("HOME"));
  if (!state.empty()) out.push_back({state + "/bombard", base, true});
  else if (!home.empty()) out.push_back({home + "/.local/state/bombard", base, true});
  if (const std::string runtime = absolute(std::getenv("XDG_RUNTIME_DIR")); !runtime.empty())
    out.push_back({runtime + "/bombard", base, true});
  const std::string tmp = absolute(std::getenv("TMPDIR"));
  out.push_back({(tmp.empty() ? std::string("/tmp") : tmp) + "/bombard-" + std::to_string(::geteuid()), base, true});
  return out;
}

// Whether `name` is `base`, or `base-N`, followed by `suffix`.
bool RecoveryName(const RecoveryPlace& place, const std::string& name, std::string_view suffix) {
  if (name.size() < place.base.size() + suffix.size() || name.compare(0, place.base.size(), place.base) != 0 ||
      name.compare(name.size() - suffix.size(), std::string::npos, suffix) != 0)
    return false;
  const std::string_view middle =
      std::string_view(name).substr(place.base.size(), name.size() - place.base.size() - suffix.size());
  return middle.empty() || (middle[0] == '-' && Digits(middle.substr(1)));
}

// Removes what writes cut off by a kill or a power cut left beside the store, in its snapshot folder
// and in the recovery folders: the temporary files that are renamed into place once whole. Runs with
// the store held, so nothing of this store is being written by anyone else.
void RemoveUnfinishedWrites(const std::string& storePath) {
  std::error_code ec;
  ::unlink((storePath + ".part").c_str());  // a restore's copy
  for (const RecoveryPlace& place : RecoveryPlaces(storePath)) {
    if (place.fallback && !OwnFolder(place.folder, false)) continue;
    for (const auto& e : fs::directory_iterator(place.Listed(), ec))
      if (RecoveryName(place, e.path().filename().string(), ".part") && e.is_regular_file(ec)) fs::remove(e.path(), ec);
  }
  // A new store made beside the path by a start that was killed ("<store>.new-PID", and its journal).
  const fs::path store(storePath);
  const std::string prefix = store.filename().string() + ".new-";
  for (const auto& e : fs::directory_iterator(store.parent_path().empty() ? fs::path(".") : store.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string_view pid = std::string_view(name).substr(prefix.size());
    for (const char* side : {"-journal", "-wal", "-shm"})
      if (pid.size() > std::strlen(side) && pid.substr(pid.size() - std::strlen(side)) == side)
        pid.remove_suffix(std::strlen(side));
    if (!Digits(pid) || pid.size() > 9) continue;
    if (::kill(static_cast<pid_t>(std::strtol(std::string(pid).c_str(), nullptr, 10)), 0) != 0 && errno == ESRCH)
      fs::remove(e.path(), ec);
  }
  RemoveUnfinishedSnapshots(storePath);
}

// Lets Key() look a name up without building a std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

struct SettingsStore::Impl {
  std::string path;
  std::deque<Slot> slots;  // grows at the end only, so a slot never moves
  std::vector<std::string> names;
  std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> byName;
  std::vector<int32_t> dirty;  // slots written since the last Commit
  size_t namesHandedOver = 0;  // slots the storage thread knows about
  int framesPerCommit = 1;     // see SetFramesPerCommit
  int framesWritten = 0;       // frames with writes since the last hand-over
  StoreBatch batch;            // reused: its capacity comes back from the storage thread
  std::unique_ptr<StorageThread> storage;
  std::vector<StoreNotice> notices;  // the game thread's own, until taken
  std::set<std::string, std::less<>> refusedKeys;  // each key's refused writes are reported once
  std::vector<std::string> foldedRecovery;  // recovery files whose values are in memory; removed once saved
  std::vector<std::string> keptRecovery;    // damaged ones, left as they are and never written over
  bool closed = false;

  void AddNotice(StoreNotice::Kind kind, std::string text) {
    std::fprintf(stderr, "bombard: %s\n", text.c_str());
    notices.push_back(StoreNotice{kind, std::move(text)});
  }

  Slot* Find(StoreKey key) {
    return key.index >= 0 && static_cast<size_t>(key.index) < slots.size() ? &slots[static_cast<size_t>(key.index)]
                                                                            : nullptr;
  }
  const Slot* Find(StoreKey key) const { return const_cast<Impl*>(this)->Find(key); }

  // Writing the value a slot already holds changes nothing, so it costs the disk nothing.
  void Write(StoreKey key, StoredType type, float number, int32_t integer) {
    Slot* slot = Find(key);
    if (slot == nullptr) return;
    if (slot->type == type && std::memcmp(&slot->number, &number, sizeof number) == 0 &&
        slot->integer == integer)
      return;
    slot->type = type;
    slot->number = number;
    slot->integer = integer;
    if (!slot->dirty) {
      slot->dirty = true;
      dirty.push_back(key.index);
    }
  }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() {
  std::string error;
  if (!impl_->closed && !Close(&error)) std::fprintf(stderr, "bombard: %s\n", error.c_str());
}

std::string SettingsStore::RecoveryPath(const std::string& storePath) { return storePath + ".recovery"; }

std::vector<std::string> SettingsStore::RecoveryFiles(const std::string& storePath) {
  struct Found {
    fs::file_time_type when;
    std::string path;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (const RecoveryPlace& place : RecoveryPlaces(storePath)) {
    if (place.fallback && !OwnFolder(place.folder, false)) continue;
    for (const auto& e : fs::directory_iterator(place.Listed(), ec)) {
      const std::string name = e.path().filename().string();
      if (!RecoveryName(place, name, "") || !e.is_regular_file(ec)) continue;
      found.push_back({fs::last_write_time(e.path(), ec), place.In(name)});  // spelled as Close spells it
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.when != b.when ? a.when < b.when : a.path < b.path; });
  std::vector<std::string> out;
  for (Found& f : found) out.push_back(std::move(f.path));
  return out;
}

bool SettingsStore::Close(std::string* error, int patienceMs) {
  Impl& s = *impl_;
  if (s.closed) return true;
  Flush();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
  while (s.storage->UnsavedCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    s.storage->Flush();
  }
  s.storage->Stop();
  s.closed = true;
  const std::vector<StoreTextRow> unsaved = s.storage->Unsaved();
  std::error_code ec;
  auto removeFolded = [&](const std::string& except) {
    for (const std::string& p : s.foldedRecovery)
      if (p != except) fs::remove(p, ec);
  };
  if (unsaved.empty()) {
    removeFolded("");
    return true;
  }
  // The values folded in from earlier recovery files are among the unsaved ones if they still are
  // not in the file, so the new recovery file replaces those whole. A damaged one that was kept is
  // never written over: the new one goes beside it. When the store's folder cannot take it, it goes
  // to the next place that can.
  const std::string text = FormatStoreText(unsaved);
  const std::string count = std::to_string(unsaved.size()) + (unsaved.size() == 1 ? " value" : " values");
  std::string written, besideCause, causes;
  for (const RecoveryPlace& place : RecoveryPlaces(s.path)) {
    if (place.fallback && !OwnFolder(place.folder, true)) {
      causes += std::string(causes.empty() ? "" : "; ") + "\"" + place.folder + "\" is not a folder of this user";
      continue;
    }
    std::string target = place.In(place.base);
    for (int n = 2; fs::exists(target, ec) &&
                    std::find(s.foldedRecovery.begin(), s.foldedRecovery.end(), target) == s.foldedRecovery.end();
         ++n)
      target = place.In(place.base + "-" + std::to_string(n));
    std::string cause;
    if (WriteFileAtomically(target, text, &cause)) {
      written = target;
      break;
    }
    if (!place.fallback) besideCause = cause;
    causes += (causes.empty() ? "" : "; ") + cause;
  }
  if (written.empty()) {
    *error = count + " could not be saved to \"" + s.path + "\" before quitting, and no recovery file could be" +
             " written either (" + causes + "): that progress is lost";
    return false;
  }
  removeFolded(written);
  const bool one = unsaved.size() == 1;
  *error = count + " could not be saved to \"" + s.path + "\" before quitting; " +
           (besideCause.empty() ? "" : "the store's folder could not take " + std::string(one ? "it" : "them") + " (" +
                                                  besideCause + "), so ") +
           (one ? "it was" : "they were") + " written to \"" + written + "\", which the next start folds back in";
  for (const std::string& kept : s.keptRecovery)
    *error += " (the damaged recovery file \"" + kept + "\" is kept as it was)";
  return false;
}

std::vector<StoreNotice> SettingsStore::TakeNotices() {
  std::vector<StoreNotice> out;
  out.swap(impl_->notices);
  if (!impl_->closed)
    for (StoreNotice& n : impl_->storage->TakeNotices()) out.push_back(std::move(n));
  return out;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path, std::string* error, StoreOpenFailure* why) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  std::vector<std::string> names;
  std::vector<StoreRow> rows;
  std::vector<std::string> found;
  std::unique_ptr<StoreDatabase> db = StoreDatabase::Open(path, &names, &rows, error, &found, why);
  if (!db) return nullptr;
  if (why != nullptr) *why = StoreOpenFailure::None;

  auto impl = std::make_unique<Impl>();
  impl->path = db->Path();
  impl->byName.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    Slot slot;
    slot.type = rows[i].type;
    slot.number = rows[i].type == StoredType::Number ? rows[i].number : 0.0f;
    slot.integer = rows[i].type == StoredType::Integer ? rows[i].integer : 0;
    impl->slots.push_back(slot);
    impl->byName.emplace(names[i], static_cast<int32_t>(i));
  }
  impl->names = names;
  impl->namesHandedOver = names.size();
  for (std::string& text : found) impl->AddNotice(StoreNotice::Kind::NotFinite, std::move(text));
  impl->storage = std::make_unique<StorageThread>(std::move(db), std::move(names), rows);
  std::unique_ptr<SettingsStore> store(new SettingsStore(std::move(impl)));
  store->FoldInRecovery();
  return store;
}

void SettingsStore::FoldInRecovery() {
  Impl& s = *impl_;
  RemoveUnfinishedWrites(s.path);
  std::vector<size_t> counts;
  for (const std::string& recovery : RecoveryFiles(s.path)) {  // oldest first, so the newest value wins
    std::string text, cause;
    std::vector<StoreTextRow> rows;
    constexpr size_t kLimit = 16u << 20;
    if (!ReadSmallFile(recovery, kLimit, &text, &cause) ||
        !ParseStoreText(text, /*allowRemoved=*/true, &rows, &cause)) {
      s.keptRecovery.push_back(recovery);
      s.AddNotice(StoreNotice::Kind::RecoveryRefused, "the recovery file \"" + recovery + "\" cannot be used (" +
                                                          cause + "); it was left as it is and nothing of it was applied");
      continue;
    }
    for (const StoreTextRow& row : rows) {
      const StoreKey key = Key(row.key);
      if (row.type == StoredType::Number) SetFloat(key, row.number);
      else if (row.type == StoredType::Integer) SetInt(key, row.integer);
      else Remove(key);
    }
    s.foldedRecovery.push_back(recovery);
    counts.push_back(rows.size());
  }
  if (s.foldedRecovery.empty()) return;
  Flush();
  // Until the values are in the file, the recovery files stay: a crash now must not lose them.
  std::error_code ec;
  if (s.storage->UnsavedCount() == 0)
    for (const std::string& p : s.foldedRecovery) fs::remove(p, ec);
  for (size_t i = 0; i < counts.size(); ++i)
    s.AddNotice(StoreNotice::Kind::Recovered, std::to_string(counts[i]) +
                                                  (counts[i] == 1 ? " value left unsaved at the last exit was"
                                                                  : " values left unsaved at the last exit were") +
                                                  " folded back in from \"" +
                                                  s.foldedRecovery[i] + "\"");
}

StoreKey SettingsStore::Key(std::string_view name) {
  auto it = impl_->byName.find(name);
  if (it != impl_->byName.end()) return StoreKey{it->second, &impl_->slots[static_cast<size_t>(it->second)]};
  const auto index = static_cast<int32_t>(impl_->slots.size());
  const Slot& slot = impl_->slots.emplace_back();
  impl_->names.emplace_back(name);
  impl_->byName.emplace(impl_->names.back(), index);
  return StoreKey{index, &slot};
}

bool SettingsStore::Has(StoreKey key) const {
  const Slot* slot = impl_->Find(key);
  return slot != nullptr && slot->type != StoredType::Absent;
}

StoredType SettingsStore::Type(StoreKey key) const {
  const Slot* slot = impl_->Find(key);
  return slot != nullptr ? slot->type : StoredType::Absent;
}


void SettingsStore::SetFloat(StoreKey key, float value) {
  if (!std::isfinite(value)) [[unlikely]] {
    // A NaN or an infinity would spread into every value computed from it, and on into the file.
    if (impl_->Find(key) != nullptr && impl_->refusedKeys.insert(Name(key)).second)
      impl_->AddNotice(StoreNotice::Kind::Refused, "a write of " + std::string(std::isnan(value) ? "NaN" : "an infinity") +
                                                       " to key \"" + Name(key) + "\" was refused; it keeps its value");
    return;
  }
  impl_->Write(key, StoredType::Number, value, 0);
}

void SettingsStore::SetInt(StoreKey key, int32_t value) { impl_->Write(key, StoredType::Integer, 0.0f, value); }

void SettingsStore::Remove(StoreKey key) { impl_->Write(key, StoredType::Absent, 0.0f, 0); }

std::vector<std::string> SettingsStore::PresentKeys() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < impl_->slots.size(); ++i) {
    if (impl_->slots[i].type != StoredType::Absent) out.push_back(impl_->names[i]);
  }
  std::sort(out.begin(), out.end());
  return out;
}

const std::string& SettingsStore::Name(StoreKey key) const {
  static const std::string kNone;
  return impl_->Find(key) != nullptr ? impl_->names[static_cast<size_t>(key.index)] : kNone;
}

void SettingsStore::Commit() {
  Impl& s = *impl_;
  if (s.dirty.empty() || s.closed) return;
  if (++s.framesWritten < s.framesPerCommit) return;
  HandOver();
}

void SettingsStore::SetFramesPerCommit(int frames) { impl_->framesPerCommit = std::max(frames, 1); }

void SettingsStore::HandOver() {
  Impl& s = *impl_;
  if (s.dirty.empty() || s.closed) return;
  s.framesWritten = 0;
  for (size_t i = s.namesHandedOver; i < s.names.size(); ++i) s.batch.newNames.push_back(s.names[i]);
  s.namesHandedOver = s.names.size();
  for (int32_t index : s.dirty) {
    Slot& slot = s.slots[static_cast<size_t>(index)];
    slot.dirty = false;
    s.batch.changes.push_back(StoreChange{index, slot.type, slot.number, slot.integer});
  }
  s.dirty.clear();
  s.storage->HandOver(&s.batch);
}

void SettingsStore::Flush() {
  if (impl_->closed) return;
  HandOver();
  impl_->storage->Flush();
}

bool SettingsStore::SaveFailing() const { return !impl_->closed && impl_->storage->SaveFailing(); }

bool SettingsStore::TakeSaveFailureReport() { return !impl_->closed && impl_->storage->TakeFailureReport(); }

const std::string& SettingsStore::Path() const { return impl_->path; }

void SettingsStore::EnableSnapshots(std::chrono::milliseconds interval, size_t keep) {
  if (!impl_->closed) impl_->storage->EnableSnapshots(SnapshotFolder(impl_->path), interval, keep);
}

bool SettingsStore::SnapshotNow(std::string* path, std::string* error) {
  if (impl_->closed) {
    *error = "the store is closed";
    return false;
  }
  Flush();
  return impl_->storage->SnapshotNow(path, error);
}

uint64_t SettingsStore::SnapshotsTaken() const { return impl_->closed ? 0 : impl_->storage->SnapshotsTaken(); }

bool IsStoreFile(const std::string& storePath, const std::string& path) {
  std::string store, out, ignored;
  if (!ResolvePath(storePath, &store, &ignored) || !ResolvePath(path, &out, &ignored)) return false;
  struct stat st;
  return IsStoreFileName(store, out) || (::stat(path.c_str(), &st) == 0 && IsStoreFileId(store, st.st_dev, st.st_ino));
}

std::string DefaultStorePath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/bombard/progress.db";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/bombard/progress.db";
  return "";
}

}  // namespace bombard::platform
