#pragma once
// The store's values as a small text file: the export a player keeps or moves to another machine,
// and the recovery file written beside the store when values could not be saved before quitting.
//
//   bombard-progress 1
//   number Gold 5000
//   integer Bomb_Num 3
//   removed Coin                     (recovery files only: the key was removed)
//   checksum 0123456789abcdef        (FNV-1a 64 of every byte before this line)
//
// Keys are written with %XX for a byte outside the printable ASCII range, a space or '%'. Numbers
// are written so that reading them back gives the same single-precision value; only finite ones.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/FileRead.h"
#include "platform/store/SettingsStore.h"

namespace bombard::platform {

struct StoreTextRow {
  std::string key;
  StoredType type = StoredType::Absent;  // Absent: the key was removed
  float number = 0.0f;
  int32_t integer = 0;
};

constexpr int kStoreTextVersion = 1;

// FNV-1a 64 of `bytes`, and a value as 16 lowercase hex digits.
uint64_t Fnv1a(std::string_view bytes);
std::string Hex64(uint64_t v);

// The file's text for `rows`, in the order given.
std::string FormatStoreText(const std::vector<StoreTextRow>& rows);
// Reads a whole file. False with `error` (line and cause) when anything is wrong: the header, the
// version, a line, a non-finite number, a repeated key, a removal where `allowRemoved` is false, or
// a checksum that does not match. `rows` is filled only on success.
bool ParseStoreText(std::string_view text, bool allowRemoved, std::vector<StoreTextRow>* rows,
                    std::string* error);

// Writes `text` to `path` through a temporary file beside it, synced, then renamed over it. False
// with `error` naming the file and the cause.
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error);

}  // namespace bombard::platform
