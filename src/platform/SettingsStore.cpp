/*
 * Keeps stored values in memory and sends changes to a storage thread, so ordinary reads and
 * writes here don't wait for the disk. Key turns a name into an index that selects the same entry
 * in `slots` and `names`; setters go through Impl::Write, which marks changed slots, and Commit
 * hands those over as a batch. Flush also waits for the thread, and Open loads the rows before the
 * thread takes over the database.
 */
#include "platform/SettingsStore.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "platform/StorageThread.h"
#include "platform/StoreDatabase.h"

namespace bombard::platform {
namespace {

using Slot = StoreSlot;

// Lets Key() look a name up without building a std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

// `slots` and `names` grow together and never shrink, so an index handed out by Key stays valid
// for the store's lifetime.
struct SettingsStore::Impl {
  std::string path;
  std::vector<Slot> slots;
  std::vector<std::string> names;
  std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> byName;
  std::vector<int32_t> dirty;  // slots written since the last Commit
  size_t namesHandedOver = 0;  // slots the storage thread knows about
  StoreBatch batch;            // reused: its capacity comes back from the storage thread
  std::unique_ptr<StorageThread> storage;

  Slot* Find(StoreKey key) {
    return key.index >= 0 && static_cast<size_t>(key.index) < slots.size() ? &slots[static_cast<size_t>(key.index)]
                                                                            : nullptr;
  }
  const Slot* Find(StoreKey key) const { return const_cast<Impl*>(this)->Find(key); }

  // Writing the value a slot already holds changes nothing, so it costs the disk nothing.
  void Write(StoreKey key, StoredType type, float number, int32_t integer) {
    Slot* slot = Find(key);
    if (slot == nullptr) return;
    // Compares bits because == would treat 0.0 and -0.0 as equal and NaN as different from itself,
    // losing a change or queuing the same NaN repeatedly.
    if (slot->type == type && std::bit_cast<uint32_t>(slot->number) == std::bit_cast<uint32_t>(number) &&
        slot->integer == integer)
      return;
    slot->type = type;
    slot->number = number;
    slot->integer = integer;
    // The flag keeps an index in `dirty` once however often it is written; Commit reads the slot's
    // latest value.
    if (!slot->dirty) {
      slot->dirty = true;
      dirty.push_back(key.index);
    }
  }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), slots_(&impl_->slots) {}

SettingsStore::~SettingsStore() {
  Flush();
  impl_->storage.reset();
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  std::vector<std::string> names;
  std::vector<StoreRow> rows;
  std::unique_ptr<StoreDatabase> db = StoreDatabase::Open(path, &names, &rows, error);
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
  impl->storage = std::make_unique<StorageThread>(std::move(db), std::move(names));
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

StoreKey SettingsStore::Key(std::string_view name) {
  auto it = impl_->byName.find(name);
  if (it != impl_->byName.end()) return StoreKey{it->second};
  const auto index = static_cast<int32_t>(impl_->slots.size());
  // Asking for a new key marks nothing dirty, so by itself it writes nothing; the name goes over
  // with the next Commit that has changes.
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


void SettingsStore::SetFloat(StoreKey key, float value) { impl_->Write(key, StoredType::Number, value, 0); }

void SettingsStore::SetInt(StoreKey key, int32_t value) { impl_->Write(key, StoredType::Integer, 0.0f, value); }

// Removal is a write of type Absent: the slot and its index remain, so the key can be set again
// later.
void SettingsStore::Remove(StoreKey key) { impl_->Write(key, StoredType::Absent, 0.0f, 0); }

std::vector<std::string> SettingsStore::PresentKeys() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < impl_->slots.size(); ++i) {
    if (impl_->slots[i].type != StoredType::Absent) out.push_back(impl_->names[i]);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// An unknown key gives a static empty string. Other references point into `names`, so a later Key
// call that adds a name may invalidate them.
const std::string& SettingsStore::Name(StoreKey key) const {
  static const std::string kNone;
  return impl_->Find(key) != nullptr ? impl_->names[static_cast<size_t>(key.index)] : kNone;
}

void SettingsStore::Commit() {
  Impl& s = *impl_;
  if (s.dirty.empty()) return;
  // Names go over in index order, which lets the thread append them and reach the same indexes:
  // with 3 handed over and 5 known, names 3 and 4 are sent.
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
  Commit();
  impl_->storage->Flush();
}

bool SettingsStore::SaveFailing() const { return impl_->storage->SaveFailing(); }

bool SettingsStore::TakeSaveFailureReport() { return impl_->storage->TakeFailureReport(); }

const std::string& SettingsStore::Path() const { return impl_->path; }

// A relative XDG_DATA_HOME is ignored, as is an empty HOME; without either, the file lands in the
// working directory.
std::string DefaultStorePath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/bombard/progress.db";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/bombard/progress.db";
  return "progress.db";
}

}  // namespace bombard::platform
