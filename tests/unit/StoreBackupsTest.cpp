// Snapshots, restore, export and import against real store files in a temporary folder.
#include "platform/store/StoreBackups.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreText.h"
#include "FileBytes.h"

namespace bombard::platform {
namespace {

namespace fs = std::filesystem;

class StoreBackupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter separates
    // the tests within one process. Clearing the folder first matters because the tests count
    // snapshots exactly.
    dir_ = fs::temp_directory_path() / ("bombard-backups-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "progress.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The caller owns the store. A failed open is recorded with its reason, but the null pointer is
  // still returned.
  std::unique_ptr<SettingsStore> Open(const std::string& path) {
    std::string error;
    auto store = SettingsStore::Open(path, &error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  // A snapshot's values, read from a copy (opening a store makes it the game's and changes it).
  float GoldIn(const std::string& snapshot) {
    const std::string copy = (dir_ / "copy.db").string();
    // copy_file without options fails when the target exists, and a test may call this several
    // times.
    fs::remove(copy);
    fs::copy_file(snapshot, copy);
    // The fallback of -1 is an amount no test stores, so a snapshot without Gold cannot pass for a
    // real one.
    return Open(copy)->GetFloat("Gold", -1.0f);
  }

  // Runs `sql` on the file at `p` with a connection of its own, as another tool would.
  static void Sql(const std::string& p, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  fs::path dir_;
  std::string path_;
};

// A snapshot proves its values: a flipped byte that renames a key or changes a value passes the
// database's own checks, but not the checksum the snapshot was written with. Snapshots from before
// they carried one still restore, and a restored one keeps working as the store.
TEST_F(StoreBackupsTest, ASnapshotWhoseValuesChangedIsRefused) {
  std::string kept, error, out, err;
  {
    auto store = Open(path_);
    for (char c = 'a'; c <= 'y'; c += 2) store->SetInt(std::string("Key_") + c, 1000 + c);
    store->SetFloat("Gold", 1234.5f);
    store->SetFloat("Hunt", 3.0f);
    ASSERT_TRUE(store->SnapshotNow(&kept, &error)) << error;
    store->SetFloat("Gold", 1.0f);
  }
  const std::string good = FileBytes(kept);
  const std::string gold("\x40\x93\x4a\x00", 4);  // 1234.5 as the file holds it
  struct Flip {
    const char* what;
    std::string from, to;
  } flips[] = {{"a key renamed", "Key_c", "Key_d"}, {"a value changed", gold, std::string("\x40\x94\x4a\x00", 4)}};
  for (const Flip& f : flips) {
    SCOPED_TRACE(f.what);
    std::string bad = good;
    const size_t at = bad.find(f.from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bad.find(f.from, at + 1), std::string::npos) << "found once";
    bad.replace(at, f.from.size(), f.to);
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << bad;
    const std::vector<SnapshotInfo> all = ListSnapshots(path_);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_FALSE(all[0].readable);
    EXPECT_NE(all[0].problem.find("checksum"), std::string::npos) << all[0].problem;
    EXPECT_EQ(RestoreCommand(path_, "1", &out, &err), 1) << out;
    EXPECT_NE(err.find("Nothing was changed"), std::string::npos) << err;
    EXPECT_EQ(Open(path_)->GetFloat("Gold", 0.0f), 1.0f);
  }
  std::ofstream(kept, std::ios::binary | std::ios::trunc) << good;
  ASSERT_EQ(RestoreCommand(path_, "1", &out, &err), 0) << err;
  EXPECT_NE(out.find("(15 values)"), std::string::npos) << out;
  for (float gold : {1234.5f, 77.0f}) {  // the restored store reads, is written, and reads again
    auto store = Open(path_);
    EXPECT_EQ(store->GetFloat("Gold", 0.0f), gold);
    store->SetFloat("Gold", 77.0f);
  }

  // A snapshot written before snapshots carried a checksum.
  const std::string old = (fs::path(SnapshotFolder(path_)) / "progress.db.20260101-120000.snapshot").string();
  fs::copy_file(kept, old);
  Sql(old, "PRAGMA application_id=0; PRAGMA user_version=0;");
  ASSERT_EQ(RestoreCommand(path_, old, &out, &err), 0) << err;
  EXPECT_EQ(Open(path_)->GetFloat("Gold", 0.0f), 1234.5f);
}

// Snapshots are ordered by their own sequence, so a clock that once ran ahead never makes new ones
// the first to go; every way of taking one (import, restore, the window) keeps the newest five.
TEST_F(StoreBackupsTest, EveryWayOfTakingSnapshotsKeepsTheNewestFiveWhateverTheClock) {
  std::string kept, error, out, err;
  {
    auto store = Open(path_);
    store->SetFloat("Gold", 1.0f);
    ASSERT_TRUE(store->SnapshotNow(&kept, &error)) << error;
  }
  const fs::path folder = SnapshotFolder(path_);
  fs::copy_file(kept, folder / "progress.db.20990101-000000.snapshot");  // as an older version named them
  fs::rename(kept, folder / "progress.db.20990101-000001.7.snapshot");
  const std::string file = (dir_ / "progress.txt").string();
  for (int i = 0; i < 7; ++i) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << FormatStoreText({StoreTextRow{"Gold", StoredType::Number, 100.0f + float(i), 0}});
    ASSERT_EQ(ImportCommand(path_, file, &out, &err), 0) << err;
  }
  std::vector<SnapshotInfo> all = ListSnapshots(path_);
  ASSERT_EQ(all.size(), 5u);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(GoldIn(all[i].path), 105.0f - float(i)) << all[i].path;
  ASSERT_EQ(RestoreCommand(path_, "5", &out, &err), 0) << err;
  all = ListSnapshots(path_);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(GoldIn(all[0].path), 106.0f) << "the store as it was, kept first";
  EXPECT_EQ(Open(path_)->GetFloat("Gold", 0.0f), 101.0f);
}

// Writes cut off by a kill leave temporary files; the next start removes the store's own, and
// nothing else.
TEST_F(StoreBackupsTest, TheNextStartRemovesWhatKilledWritesLeft) {
  Open(path_).reset();
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  const fs::path snaps = SnapshotFolder(path_);
  fs::create_directories(snaps);
  const std::string dropped[] = {
      (snaps / "progress.db.20270102-010000.3.snapshot.part").string(),
      (snaps / "progress.db.20270102-010000.3.snapshot.part-journal").string(),
      (snaps / "progress.db.20270102-010000.3.snapshot.part-wal").string(),
      (snaps / "progress.db.20270102-010000.3.snapshot.part-shm").string(),
      path_ + ".part",
      path_ + ".recovery.part",
      path_ + ".recovery-2.part",
      path_ + ".new-" + std::to_string(dead),
      path_ + ".new-" + std::to_string(dead) + "-journal",
  };
  const std::string kept[] = {
      (snaps / "other.db.20270102-010000.3.snapshot.part").string(),
      (dir_ / "notes.part").string(),
      path_ + ".new-" + std::to_string(getpid()),  // a start that is still making its store
  };
  for (const std::string& p : dropped) std::ofstream(p) << "cut off";
  for (const std::string& p : kept) std::ofstream(p) << "someone else's";
  Open(path_).reset();
  for (const std::string& p : dropped) EXPECT_FALSE(fs::exists(p)) << p;
  for (const std::string& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

TEST_F(StoreBackupsTest, RollingSnapshotsKeepTheNewestAndReadBack) {
  auto store = Open(path_);
  store->SetFloat("Gold", 1.0f);
  store->Flush();
  store->EnableSnapshots(std::chrono::milliseconds(30), 3);
  // Bounded by time, not by rounds, so a loaded machine still sees six snapshots taken.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; std::chrono::steady_clock::now() < give_up && store->SnapshotsTaken() < 6; ++i) {
    store->SetFloat("Gold", float(i + 2));
    store->Commit();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(store->SnapshotsTaken(), 6u);
  store->SetFloat("Gold", 9999.0f);
  std::string newest, error;
  ASSERT_TRUE(store->SnapshotNow(&newest, &error)) << error;
  store.reset();
  const std::vector<SnapshotInfo> all = ListSnapshots(path_);
  ASSERT_EQ(all.size(), 3u) << "only the newest are kept";
  // The one asked for, or a rolling one taken just after it while closing.
  EXPECT_TRUE(all[0].path == newest || all[1].path == newest) << "newest first";
  EXPECT_EQ(GoldIn(newest), 9999.0f);
  for (const SnapshotInfo& s : all) EXPECT_TRUE(s.readable) << s.path << ": " << s.problem;
  EXPECT_EQ(GoldIn(all[0].path), 9999.0f);
  EXPECT_LT(GoldIn(all[2].path), 9999.0f);
  EXPECT_FALSE(fs::exists(all[0].path + "-wal")) << "a snapshot is one file";
}

TEST_F(StoreBackupsTest, AnUnreadableStoreIsKeptAndTheChosenSnapshotPutBack) {
  std::string kept, error, out, err;
  {
    auto store = Open(path_);
    store->SetFloat("Gold", 5000.0f);
    ASSERT_TRUE(store->SnapshotNow(&kept, &error)) << error;
    store->SetFloat("Gold", 6000.0f);
  }
  EXPECT_EQ(ListSnapshotsCommand(path_, &out, &err), 0) << err;
  EXPECT_NE(out.find("1  " + kept), std::string::npos) << out;
  EXPECT_NE(out.find("  1 value\n"), std::string::npos) << out;  // one value, in the singular

  std::ofstream(path_, std::ios::binary | std::ios::trunc) << "damaged beyond reading";
  EXPECT_FALSE(SettingsStore::Open(path_, &error));
  EXPECT_EQ(RestoreCommand(path_, "2", &out, &err), 1) << "there is only one";
  EXPECT_EQ(RestoreCommand(path_, "1", &out, &err), 0) << err;
  EXPECT_EQ(Open(path_)->GetFloat("Gold", 0.0f), 5000.0f);
  bool keptAside = false;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().rfind("progress.db.unreadable-", 0) == 0)
      keptAside = FileBytes(e.path()) == "damaged beyond reading";
  EXPECT_TRUE(keptAside) << "the unreadable file is kept beside the store";

  // A readable store is kept as a snapshot before another one replaces it; a running game blocks it.
  {
    auto running = Open(path_);
    EXPECT_EQ(RestoreCommand(path_, kept, &out, &err), 1);
    EXPECT_NE(err.find("in use"), std::string::npos) << err;
    running->SetFloat("Gold", 7000.0f);
  }
  EXPECT_EQ(RestoreCommand(path_, kept, &out, &err), 0) << err;
  EXPECT_EQ(ListSnapshots(path_).size(), 2u);
  EXPECT_EQ(GoldIn(ListSnapshots(path_)[0].path), 7000.0f) << "the replaced store, kept first";
}

TEST_F(StoreBackupsTest, ImportChecksTheFileWholeAndKeepsASnapshot) {
  const std::string file = (dir_ / "progress.txt").string();
  std::string out, err;
  {
    auto store = Open(path_);
    store->SetFloat("Gold", 1234.5f);
    store->SetInt("Bomb_Num", 3);
    store->SetFloat("Relic7", 2.0f);
  }
  ASSERT_EQ(ExportCommand(path_, file, &out, &err), 0) << err;
  EXPECT_NE(out.find("Exported 3 values"), std::string::npos) << out;
  // The store's own side file is refused as a target as well, not just the store's path.
  EXPECT_EQ(ExportCommand(path_, path_ + "-wal", &out, &err), 1) << "never onto the store";
  {
    // Changes one value, removes one and adds one, so the import has to overwrite, bring back and
    // delete to match the file.
    auto store = Open(path_);
    store->SetFloat("Gold", 1.0f);
    store->Remove("Relic7");
    store->SetFloat("Extra", 9.0f);
  }
  const std::string good = FileBytes(file);
  std::string damaged = good;
  // Turns 1234.5 into 9234.5, which is still a well-formed number, so the damage does not show in
  // the line's syntax. This relies on the export writing the amount with exactly these digits.
  damaged[damaged.find("1234.5")] = '9';
  const std::string foreign = "SQLite format 3";
  for (const std::string& bad : {damaged, good.substr(0, good.size() / 2), foreign}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
    EXPECT_EQ(ImportCommand(path_, file, &out, &err), 1);
    EXPECT_NE(err.find("Nothing was changed"), std::string::npos) << err;
  }
  EXPECT_TRUE(ListSnapshots(path_).empty()) << "a refused file changes nothing, not even the snapshots";
  EXPECT_EQ(Open(path_)->GetFloat("Gold", 0.0f), 1.0f);

  std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
  ASSERT_EQ(ImportCommand(path_, file, &out, &err), 0) << err;
  {
    auto store = Open(path_);
    EXPECT_EQ(store->GetFloat("Gold", 0.0f), 1234.5f);
    EXPECT_EQ(store->GetInt("Bomb_Num", 0), 3);
    EXPECT_EQ(store->GetFloat("Relic7", 0.0f), 2.0f);
    EXPECT_FALSE(store->Has("Extra")) << "the store holds exactly the file's values";
  }
  ASSERT_EQ(ListSnapshots(path_).size(), 1u);
  EXPECT_EQ(GoldIn(ListSnapshots(path_)[0].path), 1.0f) << "the store as it was before the import";
}

// A restore holds the store from the moment it keeps the store as it was until the restored file is
// in place: a game that starts meanwhile never writes its own values over the restored ones.
TEST_F(StoreBackupsTest, ARestoreHoldsTheStoreUntilTheRestoredFileIsInPlace) {
  std::string kept, out, err, error;
  {
    auto store = Open(path_);
    store->SetFloat("Gold", 1.0f);
    ASSERT_TRUE(store->SnapshotNow(&kept, &error)) << error;
  }
  const std::string chosen = (dir_ / "chosen.snapshot").string();
  fs::copy_file(kept, chosen);
  auto openWhenFree = [&] {
    for (;;)
      if (auto s = SettingsStore::Open(path_, &error)) return s;
  };
  // A game that starts and stops over and over, and writes a key of its own each time.
  std::atomic<bool> stop{false};
  std::thread game([&] {
    for (int n = 0; !stop; ++n) {
      std::string e;
      if (auto s = SettingsStore::Open(path_, &e)) s->SetInt("Plays", n);
      std::this_thread::sleep_for(std::chrono::microseconds(500 + 97 * (n % 20)));
    }
  });
  int restored = 0;
  for (int i = 0; i < 100; ++i) {
    openWhenFree()->SetFloat("Gold", 50.0f + float(i));
    if (RestoreCommand(path_, chosen, &out, &err) != 0) {
      EXPECT_NE(err.find("in use"), std::string::npos) << err;  // the game had the store: refused
      continue;
    }
    ++restored;
    EXPECT_EQ(openWhenFree()->GetFloat("Gold", 0.0f), 1.0f) << "round " << i << ": the game wrote over the restore";
  }
  stop = true;
  game.join();
  EXPECT_GT(restored, 0);
}

// A restore refuses while another program holds the database open, and through a link it restores
// the real file, keeping the link.
TEST_F(StoreBackupsTest, ARestoreNeverReplacesAFileInUseNorALink) {
  std::string kept, out, err, error;
  {
    auto store = Open(path_);
    store->SetFloat("Gold", 1.0f);
    ASSERT_TRUE(store->SnapshotNow(&kept, &error)) << error;
    store->SetFloat("Gold", 2.0f);
  }
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM settings", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(RestoreCommand(path_, kept, &out, &err), 1);
    EXPECT_NE(err.find("another program"), std::string::npos) << err;
    sqlite3_close(other);
  }
  EXPECT_EQ(Open(path_)->GetFloat("Gold", 0.0f), 2.0f) << "nothing was changed";

  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_symlink(path_, elsewhere / "link.db");
  ASSERT_EQ(RestoreCommand((elsewhere / "link.db").string(), kept, &out, &err), 0) << err;
  EXPECT_TRUE(fs::is_symlink(elsewhere / "link.db"));
  EXPECT_EQ(Open(path_)->GetFloat("Gold", 0.0f), 1.0f);
  EXPECT_FALSE(fs::exists(elsewhere / "snapshots")) << "the store as it was is kept beside the real file";
}

// A store file found empty was cut to nothing while no game ran. When its snapshots or a recovery
// file show it held progress, it is refused as unreadable and left as it is (nothing made beside
// it), and the newest snapshot puts the progress back; only an empty file that nothing shows held
// progress starts as a new store.
TEST_F(StoreBackupsTest, AStoreFoundEmptyIsNotStartedAnewWhenItHeldProgress) {
  std::string kept, error, out, err;
  {
    auto store = Open(path_);
    store->SetFloat("Gold", 5000.0f);
    ASSERT_TRUE(store->SnapshotNow(&kept, &error)) << error;
  }
  std::ofstream(path_, std::ios::trunc);
  auto listing = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) names.insert(e.path().string());
    return names;
  };
  const auto before = listing();
  StoreOpenFailure why = StoreOpenFailure::None;
  EXPECT_FALSE(SettingsStore::Open(path_, &error, &why));
  EXPECT_EQ(why, StoreOpenFailure::Unreadable) << "so the window offers the newest snapshot";
  EXPECT_NE(error.find("empty"), std::string::npos) << error;
  EXPECT_NE(error.find("1 snapshot of it is in \"" + SnapshotFolder(path_) + "\""), std::string::npos) << error;
  EXPECT_EQ(fs::file_size(path_), 0u);
  EXPECT_EQ(listing(), before) << "nothing was made beside it";
  EXPECT_EQ(ExportCommand(path_, (dir_ / "out.txt").string(), &out, &err), 1) << "nor read as an empty store";
  EXPECT_EQ(RestoreCommand(path_, "1", &out, &err), 0) << err;
  {
    auto store = Open(path_);
    EXPECT_EQ(store->GetFloat("Gold", 0.0f), 5000.0f);
    // An empty file put in its place while the game runs is written anew with what the game holds.
    fs::remove(path_);
    std::ofstream{path_};
    store->SetFloat("Gold", 5500.0f);
    store->Flush();
    EXPECT_FALSE(store->SaveFailing());
  }
  EXPECT_EQ(Open(path_)->GetFloat("Gold", 0.0f), 5500.0f);

  // A recovery file alone shows it too; the file and the recovery file stay as they are.
  fs::remove_all(SnapshotFolder(path_));
  const std::string recovery = SettingsStore::RecoveryPath(path_);
  const std::string text = FormatStoreText({{"Gold", StoredType::Number, 6000.0f, 0}});
  std::ofstream(recovery) << text;
  std::ofstream(path_, std::ios::trunc);
  EXPECT_FALSE(SettingsStore::Open(path_, &error, &why));
  EXPECT_EQ(why, StoreOpenFailure::Unreadable);
  EXPECT_NE(error.find("its recovery file \"" + recovery + "\" is there"), std::string::npos) << error;
  EXPECT_EQ(fs::file_size(path_), 0u);
  EXPECT_EQ(FileBytes(recovery), text);

  // Nothing of this store's: another store's snapshot does not count, and the file starts anew.
  fs::remove(recovery);
  {
    auto other = Open((dir_ / "other.db").string());
    other->SetInt("x", 1);
    ASSERT_TRUE(other->SnapshotNow(&kept, &error)) << error;
  }
  auto fresh = Open(path_);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->PresentKeys().empty());
}

// A restore puts back exactly the chosen snapshot: the recovery files of the store it replaces,
// beside it and in the fallback folders, would otherwise be folded over the restored values at the
// next start. They are set aside under names no start folds in, kept byte for byte, and named.
TEST_F(StoreBackupsTest, ARestoreSetsAsideTheRecoveryFilesOfTheStoreItReplaces) {
  std::string kept, error, out, err;
  {
    auto store = Open(path_);
    store->SetFloat("Gold", 5000.0f);
    ASSERT_TRUE(store->SnapshotNow(&kept, &error)) << error;
  }
  const fs::path state = dir_ / "state";
  fs::create_directories(state / "bombard");
  fs::permissions(state / "bombard", fs::perms::owner_all);
  const char* oldState = std::getenv("XDG_STATE_HOME");
  const std::string savedState = oldState ? oldState : "";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  const std::string beside = SettingsStore::RecoveryPath(path_);
  const std::string fallback =
      (state / "bombard" / ("progress.db." + Hex64(Fnv1a(fs::canonical(path_).string())) + ".recovery")).string();
  const std::string text[] = {FormatStoreText({{"Gold", StoredType::Number, 1.0f, 0}}),
                              FormatStoreText({{"Bombs", StoredType::Integer, 0.0f, 9}})};
  std::ofstream(beside) << text[0];
  std::ofstream(fallback) << text[1];
  ASSERT_EQ(SettingsStore::RecoveryFiles(path_).size(), 2u) << "both are the store's";

  std::ofstream(path_, std::ios::trunc) << "damaged beyond reading";
  EXPECT_EQ(RestoreCommand(path_, "1", &out, &err), 0) << err;
  EXPECT_TRUE(SettingsStore::RecoveryFiles(path_).empty());
  const std::string files[] = {beside, fallback};
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(fs::exists(files[i]));
    bool found = false;
    for (const auto& e : fs::directory_iterator(fs::path(files[i]).parent_path())) {
      const std::string name = e.path().string();
      if (name.rfind(files[i] + ".set-aside-", 0) != 0) continue;
      found = FileBytes(name) == text[i];
      EXPECT_NE(out.find("\"" + files[i] + "\" to \"" + name + "\""), std::string::npos) << out;
    }
    EXPECT_TRUE(found) << "kept: " << files[i];
  }
  {
    auto store = Open(path_);
    EXPECT_EQ(store->GetFloat("Gold", 0.0f), 5000.0f) << "exactly the restored values";
    EXPECT_FALSE(store->Has("Bombs"));
    EXPECT_TRUE(store->TakeNotices().empty());
  }

  // A second unreadable store put aside in the same second keeps a name of its own.
  std::ofstream(path_, std::ios::trunc) << "damaged again";
  EXPECT_EQ(RestoreCommand(path_, "1", &out, &err), 0) << err;
  std::multiset<std::string> asideBytes;
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("progress.db.unreadable-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      asideBytes.insert(FileBytes(e.path()).substr(0, 40));
  }
  EXPECT_EQ(asideBytes, (std::multiset<std::string>{"damaged again", "damaged beyond reading"}));
  if (oldState) setenv("XDG_STATE_HOME", savedState.c_str(), 1);
  else unsetenv("XDG_STATE_HOME");
}

// A log left beside the store's name (here by a game killed before its last checkpoint, its store
// since deleted) belongs to the file the restore replaces: were it kept, the next opening would play
// its pages back over the restored file.
TEST_F(StoreBackupsTest, ARestoreRemovesTheLogLeftBesideTheStore) {
  std::string kept, error, out, err;
  {
    auto store = Open(path_);
    store->SetFloat("Gold", 5000.0f);
    ASSERT_TRUE(store->SnapshotNow(&kept, &error)) << error;
  }
  // A log holding Gold 999, taken while its connection still had it open.
  const std::string stale = (dir_ / "stale-wal").string();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                           "UPDATE settings SET value = 999 WHERE key = 'Gold';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_TRUE(fs::exists(path_ + "-wal"));
    fs::copy_file(path_ + "-wal", stale);
    sqlite3_close(db);
  }
  fs::remove(path_);
  fs::remove(path_ + "-wal");
  fs::remove(path_ + "-shm");
  fs::copy_file(stale, path_ + "-wal");

  ASSERT_EQ(RestoreCommand(path_, kept, &out, &err), 0) << err;
  EXPECT_FALSE(fs::exists(path_ + "-wal"));
  auto store = Open(path_);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetFloat("Gold", 0.0f), 5000.0f) << "the log of the file replaced was played over the restored one";
}

}  // namespace
}  // namespace bombard::platform
