#include "platform/store/SettingsStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <unordered_map>

#include "platform/store/StorageThread.h"
#include "platform/store/StoreBackups.h"
#include "platform/store/StoreDatabase.h"
#include "platform/store/StoreText.h"

namespace bombard::platform {
namespace {

using Slot = StoreSlot;

// Lets Key() look a name up without building a std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

struct SettingsStore::Impl {
  std::string path;
  std::vector<Slot> slots;
  std::vector<std::string> names;
  std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> byName;
  std::vector<int32_t> dirty;  // slots written since the last Commit
  size_t namesHandedOver = 0;  // slots the storage thread knows about
  StoreBatch batch;            // reused: its capacity comes back from the storage thread
  std::unique_ptr<StorageThread> storage;
  std::vector<StoreNotice> notices;  // the game thread's own, until taken
  std::set<std::string, std::less<>> refusedKeys;  // each key's refused writes are reported once
  bool recoveryFolded = false;  // the recovery file's values are in memory; removed once saved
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

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), slots_(&impl_->slots) {}

SettingsStore::~SettingsStore() {
  std::string error;
  if (!impl_->closed && !Close(&error)) std::fprintf(stderr, "bombard: %s\n", error.c_str());
}

std::string SettingsStore::RecoveryPath(const std::string& storePath) { return storePath + ".recovery"; }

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
  const std::string recovery = RecoveryPath(s.path);
  std::error_code ec;
  if (unsaved.empty()) {
    if (s.recoveryFolded) std::filesystem::remove(recovery, ec);
    return true;
  }
  // The values folded in from an earlier recovery file are among the unsaved ones if they still
  // are not in the file, so the new recovery file replaces the old one whole.
  std::string cause;
  const std::string count = std::to_string(unsaved.size()) + (unsaved.size() == 1 ? " value" : " values");
  if (WriteFileAtomically(recovery, FormatStoreText(unsaved), &cause)) {
    *error = count + " could not be saved to \"" + s.path + "\" before quitting; they were written to \"" +
             recovery + "\", which the next start folds back in";
  } else {
    *error = count + " could not be saved to \"" + s.path + "\" before quitting, and the recovery file could not" +
             " be written either (" + cause + "): that progress is lost";
  }
  return false;
}

std::vector<StoreNotice> SettingsStore::TakeNotices() {
  std::vector<StoreNotice> out;
  out.swap(impl_->notices);
  if (!impl_->closed)
    for (StoreNotice& n : impl_->storage->TakeNotices()) out.push_back(std::move(n));
  return out;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  std::vector<std::string> names;
  std::vector<StoreRow> rows;
  std::vector<std::string> found;
  std::unique_ptr<StoreDatabase> db = StoreDatabase::Open(path, &names, &rows, error, &found);
  if (!db) return nullptr;

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->slots.reserve(rows.size());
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
  const std::string recovery = RecoveryPath(s.path);
  std::error_code ec;
  if (!std::filesystem::exists(recovery, ec)) return;
  std::string text, cause;
  std::vector<StoreTextRow> rows;
  constexpr size_t kLimit = 16u << 20;
  if (!ReadSmallFile(recovery, kLimit, &text, &cause) || !ParseStoreText(text, /*allowRemoved=*/true, &rows, &cause)) {
    s.AddNotice(StoreNotice::Kind::RecoveryRefused, "the recovery file \"" + recovery + "\" cannot be used (" + cause +
                                                        "); it was left as it is and nothing of it was applied");
    return;
  }
  for (const StoreTextRow& row : rows) {
    const StoreKey key = Key(row.key);
    if (row.type == StoredType::Number) SetFloat(key, row.number);
    else if (row.type == StoredType::Integer) SetInt(key, row.integer);
    else Remove(key);
  }
  s.recoveryFolded = true;
  Flush();
  // Until the values are in the file, the recovery file stays: a crash now must not lose them.
  if (s.storage->UnsavedCount() == 0) std::filesystem::remove(recovery, ec);
  s.AddNotice(StoreNotice::Kind::Recovered, std::to_string(rows.size()) + " values left unsaved at the last exit were" +
                                                " folded back in from \"" + recovery + "\"");
}

StoreKey SettingsStore::Key(std::string_view name) {
  auto it = impl_->byName.find(name);
  if (it != impl_->byName.end()) return StoreKey{it->second};
  const auto index = static_cast<int32_t>(impl_->slots.size());
  impl_->slots.emplace_back();
  impl_->names.emplace_back(name);
  impl_->byName.emplace(impl_->names.back(), index);
  return StoreKey{index};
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
  Commit();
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
  namespace fs = std::filesystem;
  std::error_code ec;
  auto normal = [&](const std::string& p) { return fs::absolute(p, ec).lexically_normal(); };
  const fs::path target = normal(path);
  fs::path targetReal = fs::weakly_canonical(target, ec);
  if (ec) targetReal = target;
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".recovery"}) {
    const fs::path mine = normal(storePath + suffix);
    if (mine == target) return true;
    fs::path mineReal = fs::weakly_canonical(mine, ec);
    if (!ec && mineReal == targetReal) return true;
    if (fs::exists(mine, ec) && fs::exists(target, ec) && fs::equivalent(mine, target, ec)) return true;
  }
  return false;
}

std::string DefaultStorePath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/bombard/progress.db";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/bombard/progress.db";
  return "";
}

}  // namespace bombard::platform
