// A power cut as the disk sees it. The store runs on a file system layer of ours (an SQLite VFS over
// the real one) that records every write, truncation and sync; afterwards the disk is rebuilt as it
// would be after a cut at many random points: every write not followed by a sync of its file is
// lost (or, in the harsher half, a random part of them lands, in any order). Each rebuilt store must
// open, pass SQLite's full integrity check, hold one whole frame, and miss at most ~2 s of play.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "platform/store/SettingsStore.h"

namespace bombard::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct DiskOp {
  enum Kind { Initial, Write, Truncate, Sync, Delete } kind;  // Initial: on the disk when first opened
  int file;
  int64_t offset = 0;  // Truncate: the new size
  std::string data;
  Clock::time_point when;
};

// What the recording layer saw, by file name (the -shm file is memory, never the disk's).
struct Recording {
  std::mutex mu;
  std::vector<std::string> files;
  std::vector<DiskOp> ops;
  int FileId(const char* name) {
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i] == name) return static_cast<int>(i);
    files.emplace_back(name);
    const int id = static_cast<int>(files.size() - 1);
    std::error_code ec;
    if (fs::exists(name, ec)) {  // made before the recording began, and synced
      std::ifstream in(name, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ops.push_back({DiskOp::Initial, id, 0, std::move(bytes), Clock::now()});
    }
    return id;
  }
  void Add(DiskOp op) {
    std::lock_guard<std::mutex> lock(mu);
    op.when = Clock::now();
    ops.push_back(std::move(op));
  }
};

Recording* g_rec = nullptr;
sqlite3_vfs* g_real = nullptr;

struct RecFile {
  sqlite3_file base;
  int id;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<RecFile*>(f)->real; }
int Id(sqlite3_file* f) { return reinterpret_cast<RecFile*>(f)->id; }

int RecClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int RecRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), p, n, off); }
int RecWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  if (Id(f) >= 0) g_rec->Add({DiskOp::Write, Id(f), off, std::string(static_cast<const char*>(p), size_t(n)), {}});
  return Real(f)->pMethods->xWrite(Real(f), p, n, off);
}
int RecTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Id(f) >= 0) g_rec->Add({DiskOp::Truncate, Id(f), size, {}, {}});
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int RecSync(sqlite3_file* f, int flags) {
  const int rc = Real(f)->pMethods->xSync(Real(f), flags);
  if (Id(f) >= 0 && rc == SQLITE_OK) g_rec->Add({DiskOp::Sync, Id(f), 0, {}, {}});
  return rc;
}
int RecFileSize(sqlite3_file* f, sqlite3_int64* out) { return Real(f)->pMethods->xFileSize(Real(f), out); }
int RecLock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int RecUnlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int RecCheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int RecFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int RecSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int RecDevice(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int RecShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** pp) {
  return Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, pp);
}
int RecShmLock(sqlite3_file* f, int off, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), off, n, flags); }
void RecShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int RecShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int RecFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** pp) { return Real(f)->pMethods->xFetch(Real(f), off, n, pp); }
int RecUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

const sqlite3_io_methods kRecMethods = {
    3,         RecClose,        RecRead,          RecWrite,     RecTruncate,    RecSync,       RecFileSize,
    RecLock,   RecUnlock,       RecCheckReserved, RecFileControl, RecSectorSize, RecDevice,   RecShmMap,
    RecShmLock, RecShmBarrier,  RecShmUnmap,      RecFetch,     RecUnfetch,
};

int RecOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* rf = reinterpret_cast<RecFile*>(f);
  rf->real = reinterpret_cast<sqlite3_file*>(rf + 1);
  rf->base.pMethods = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_rec->mu);
    rf->id = name != nullptr && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) ? g_rec->FileId(name) : -1;
  }
  const int rc = g_real->xOpen(g_real, name, rf->real, flags, outFlags);
  if (rc == SQLITE_OK && rf->real->pMethods != nullptr) rf->base.pMethods = &kRecMethods;
  return rc;
}

int RecDelete(sqlite3_vfs*, const char* name, int syncDir) {
  {
    std::lock_guard<std::mutex> lock(g_rec->mu);
    const int id = g_rec->FileId(name);
    g_rec->ops.push_back({DiskOp::Delete, id, 0, {}, Clock::now()});
  }
  return g_real->xDelete(g_real, name, syncDir);
}

// The disk after a cut at op `cut`: each file's last synced image, plus (when `torn`) a random part
// of the writes made since its last sync.
std::map<int, std::string> DiskAt(const std::vector<DiskOp>& ops, size_t cut, bool torn, std::mt19937& rng,
                                  std::map<int, bool>* exists) {
  std::map<int, std::string> current, durable;
  std::map<int, std::vector<const DiskOp*>> unsynced;
  auto apply = [](std::string& img, const DiskOp& op) {
    if (op.kind == DiskOp::Truncate) {
      img.resize(size_t(op.offset));
      return;
    }
    if (img.size() < size_t(op.offset) + op.data.size()) img.resize(size_t(op.offset) + op.data.size());
    std::memcpy(img.data() + op.offset, op.data.data(), op.data.size());
  };
  exists->clear();
  for (size_t i = 0; i < cut; ++i) {
    const DiskOp& op = ops[i];
    switch (op.kind) {
      case DiskOp::Initial:
        current[op.file] = durable[op.file] = op.data;
        (*exists)[op.file] = true;
        break;
      case DiskOp::Write:
      case DiskOp::Truncate:
        apply(current[op.file], op);
        unsynced[op.file].push_back(&op);
        (*exists)[op.file] = true;
        break;
      case DiskOp::Sync:
        durable[op.file] = current[op.file];
        unsynced[op.file].clear();
        break;
      case DiskOp::Delete:  // the unlink reaches the disk (SQLite syncs the folder where it matters)
        current[op.file].clear();
        durable[op.file].clear();
        unsynced[op.file].clear();
        (*exists)[op.file] = false;
        break;
    }
  }
  if (torn) {
    for (auto& [file, list] : unsynced) {
      std::shuffle(list.begin(), list.end(), rng);
      for (const DiskOp* op : list)
        if (rng() % 2) apply(durable[file], *op);
    }
  }
  return durable;
}

constexpr int kDerived = 12;

void WriteFrame(SettingsStore& store, int32_t k) {
  store.SetInt("frame", k);
  for (int j = 0; j < kDerived; ++j) {
    if (j % 2) store.SetInt("i" + std::to_string(j), k * 31 + j);
    else store.SetFloat("f" + std::to_string(j), float(k) * 0.5f + float(j));
  }
}

TEST(PowerCutTest, EveryCutLeavesAWholeRecentStore) {
  const fs::path dir = fs::temp_directory_path() / ("bombard-powercut-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "run");
  const std::string path = (dir / "run" / "progress.db").string();

  // The store is made first (its making is atomic: a whole file renamed into place), then played on.
  {
    std::string error;
    ASSERT_TRUE(SettingsStore::Open(path, &error)) << error;
  }
  Recording rec;
  g_rec = &rec;
  g_real = sqlite3_vfs_find(nullptr);
  ASSERT_TRUE(g_real);
  sqlite3_vfs vfs = *g_real;
  vfs.zName = "bombard-powercut";
  vfs.szOsFile = int(sizeof(RecFile)) + g_real->szOsFile;
  vfs.xOpen = RecOpen;
  vfs.xDelete = RecDelete;
  ASSERT_EQ(sqlite3_vfs_register(&vfs, /*makeDflt=*/1), SQLITE_OK);

  // The game: a frame every 1/60 s for 4 s, each frame's writes committed at its end.
  std::vector<Clock::time_point> handedOver;
  {
    std::string error;
    auto store = SettingsStore::Open(path, &error);
    ASSERT_TRUE(store) << error;
    const Clock::time_point start = Clock::now();
    for (int32_t k = 0; Clock::now() - start < std::chrono::seconds(4); ++k) {
      WriteFrame(*store, k);
      store->Commit();
      handedOver.push_back(Clock::now());
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667) * (k + 1));
    }
    store.reset();
  }
  sqlite3_vfs_unregister(&vfs);
  g_rec = nullptr;

  // The last op while the game ran (closing checkpoints and deletes the log: not a cut of interest).
  size_t running = rec.ops.size();
  while (running > 0 && rec.ops[running - 1].when > handedOver.back()) --running;
  ASSERT_GT(running, 100u) << "too few disk operations were recorded";
  const int dbId = [&] {
    for (size_t i = 0; i < rec.files.size(); ++i)
      if (rec.files[i] == fs::absolute(path).string()) return int(i);
    return -1;
  }();
  ASSERT_GE(dbId, 0);

  std::mt19937 rng(20261223);
  constexpr int kCuts = 240;
  double worstLoss = 0;
  int cutsWithData = 0;
  for (int c = 0; c < kCuts; ++c) {
    const size_t cut = 1 + rng() % running;
    const bool torn = c % 2 == 1;
    SCOPED_TRACE("cut " + std::to_string(c) + " at op " + std::to_string(cut) + (torn ? " (torn)" : ""));
    std::map<int, bool> exists;
    const std::map<int, std::string> disk = DiskAt(rec.ops, cut, torn, rng, &exists);
    const fs::path after = dir / ("cut" + std::to_string(c));
    fs::create_directories(after);
    const std::string restored = (after / "progress.db").string();
    for (size_t f = 0; f < rec.files.size(); ++f) {
      if (!exists[int(f)]) continue;
      const std::string suffix = rec.files[f].substr(fs::absolute(path).string().size());
      auto it = disk.find(int(f));
      std::ofstream(restored + suffix, std::ios::binary) << (it != disk.end() ? it->second : std::string());
    }
    {
      std::string error;
      auto store = SettingsStore::Open(restored, &error);
      ASSERT_TRUE(store) << error;
      const int32_t k = store->GetInt("frame", -1);
      const Clock::time_point cutAt = rec.ops[cut - 1].when;
      if (k < 0) {
        EXPECT_LT(cutAt - handedOver.front(), std::chrono::milliseconds(2500)) << "nothing survived a late cut";
      } else {
        ++cutsWithData;
        ASSERT_LT(size_t(k), handedOver.size());
        for (int j = 0; j < kDerived; ++j) {  // one whole frame, never a mix
          if (j % 2) EXPECT_EQ(store->GetInt("i" + std::to_string(j), -1), k * 31 + j) << "frame " << k;
          else EXPECT_EQ(store->GetFloat("f" + std::to_string(j), -1.0f), float(k) * 0.5f + float(j)) << "frame " << k;
        }
        // Play up to the cut that is missing: from the kept frame's hand-over to the cut.
        const double lost = std::chrono::duration<double>(cutAt - handedOver[size_t(k)]).count();
        worstLoss = std::max(worstLoss, lost);
        EXPECT_LE(lost, 2.2) << "frame " << k;
      }
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(restored.c_str(), &db), SQLITE_OK);
    char* result = nullptr;
    std::string check;
    sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** cols, char**) {
      *static_cast<std::string*>(out) += cols[0] ? cols[0] : "NULL";
      return 0;
    }, &check, &result);
    sqlite3_free(result);
    sqlite3_close(db);
    EXPECT_EQ(check, "ok");
    fs::remove_all(after);
  }
  EXPECT_GT(cutsWithData, kCuts / 2);
  std::printf("power cuts: %d (half torn), %zu disk operations recorded, worst loss %.2f s of play\n", kCuts, running,
              worstLoss);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bombard::platform
