#pragma once
// Copies of the player's progress outside the store file: rolling snapshots in a folder beside it
// (taken by the storage thread), restoring one, and the progress text file for export and import.
#include <string>
#include <vector>

#include "platform/store/StoreText.h"

namespace bombard::platform {

class SettingsStore;

// Every way of taking a snapshot keeps this many, the newest.
constexpr size_t kSnapshotsKept = 5;

// "<store's folder>/snapshots".
std::string SnapshotFolder(const std::string& storePath);
// A new file name in `folder` for a snapshot of `storePath` taken now:
// "<store name>.<UTC time>.<sequence>.snapshot", the sequence one above every snapshot's there.
std::string NewSnapshotPath(const std::string& storePath, const std::string& folder);
// The snapshot files of `storePath` in `folder`, newest first: by sequence, then by time (older
// snapshots without a sequence after the others).
std::vector<std::string> ListSnapshotFiles(const std::string& storePath, const std::string& folder);
// Removes all but the newest `keep` snapshots, never `taken` (the one just made).
void PruneSnapshots(const std::string& storePath, const std::string& folder, size_t keep, const std::string& taken);
// Removes the temporary files of snapshots whose writing was cut off (a kill, a power cut). Only
// while the store is held, so that none is being written.
void RemoveUnfinishedSnapshots(const std::string& storePath);

struct SnapshotInfo {
  std::string path;
  bool readable = false;
  size_t keys = 0;
  std::string problem;  // why it cannot be read
};
// Every snapshot of `storePath`, newest first, each checked read-only.
std::vector<SnapshotInfo> ListSnapshots(const std::string& storePath);

// The store commands. Each returns the process exit status and writes what it did (or why not) to
// `out` / `err`. None replaces anything before the input has been checked whole.
//   --restore          lists the snapshots, numbered from 1 (newest)
//   --restore N|PATH   puts that snapshot in place of the store; the store as it was is kept first
//                      (a snapshot of it, or the unreadable file renamed beside it)
//   --export FILE      writes every stored value to FILE as a progress text file
//   --import FILE      checks FILE whole, takes a snapshot, then makes the store hold exactly FILE's values
int ListSnapshotsCommand(const std::string& storePath, std::string* out, std::string* err);
int RestoreCommand(const std::string& storePath, const std::string& which, std::string* out, std::string* err);
int ExportCommand(const std::string& storePath, const std::string& file, std::string* out, std::string* err);
// The text --export writes, of an open store: for a game that exports while it plays (the browser).
std::string ProgressText(SettingsStore& store);
int ImportCommand(const std::string& storePath, const std::string& file, std::string* out, std::string* err);
// Reads `file` as --import does: a whole progress text file, every row checked (rows may be null).
// False with `error` naming what is wrong.
bool ReadProgressFile(const std::string& file, std::vector<StoreTextRow>* rows, std::string* error);

}  // namespace bombard::platform
