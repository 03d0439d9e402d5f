// The store against real SQLite files in a temporary folder.
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include "FileBytes.h"

namespace bombard::platform {
namespace {

namespace fs = std::filesystem;

// The stream closes on return, so a later reader sees all the bytes. Truncation means an empty
// string leaves a file of zero length, and a file that was there before keeps none of its old
// content.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Sorted because directory iteration has no defined order; two listings of the same folder could
// otherwise compare unequal.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A second connection of our own, as another program would hold one.
class RawDb {
 public:
  // Creates the database file if there is none, so the tests can also build foreign databases with
  // it. A constructor cannot use ASSERT, so a failed open is recorded and the object still comes
  // into being.
  explicit RawDb(const fs::path& p, bool keepLog = false) {
    EXPECT_EQ(sqlite3_open(p.c_str(), &db_), SQLITE_OK);
    // Leaves a crashed file's log as it was, so the next writer recovers it itself.
    if (keepLog) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
  }
  // Closing the last connection normally copies the log into the main file and deletes it. A RawDb
  // used as a temporary therefore leaves its rows in the database file itself, unless keepLog was
  // set.
  ~RawDb() { sqlite3_close(db_); }
  // Runs `sql`; returns the first column of every row, joined by '\n'.
  std::string Exec(const std::string& sql) {
    std::string out;
    char* msg = nullptr;
    // The lambda captures nothing, so it converts to the plain C callback SQLite wants; the result
    // string travels through the void pointer. Returning anything but 0 would abort the query.
    auto cb = [](void* p, int, char** cols, char**) {
      auto* s = static_cast<std::string*>(p);
      if (!s->empty()) *s += '\n';
      *s += cols[0] ? cols[0] : "NULL";
      return 0;
    };
    int rc = sqlite3_exec(db_, sql.c_str(), cb, &out, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (msg ? msg : "");
    // SQLite allocates the message, so it must be freed with its own function; that accepts null,
    // which is what success leaves here.
    sqlite3_free(msg);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// One byte is enough: the reader on the other end of the pipe blocks until it arrives. The result
// is stored only to quiet the unused-result warning.
void Signal(int fd) {
  ssize_t n = write(fd, "!", 1);
  (void)n;
}

// Runs `body` in a forked child (for process-wide limits and other users) and expects it to pass;
// `meanwhile` runs in the parent while the child lives.
void RunInChild(const std::function<void()>& body, bool asNobody = false,
                const std::function<void()>& meanwhile = {}) {
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::fflush(stdout);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Only root can change user; an ordinary user is already held to the permission bits, so the
    // body runs as it is.
    if (asNobody && geteuid() == 0) {
      // Groups go first and the user last, because after setuid the process no longer has the
      // right to change its groups. Exit code 99 keeps a failed switch apart from failed checks,
      // which give 1.
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    }
    body();
    std::fflush(stdout);
    // A failed ASSERT only leaves the body, so the result is taken from the test's recorded
    // failures. _exit skips destructors of the parent's copied objects as well as TearDown, which
    // would otherwise delete the folder the parent is still using.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  // Must run before the wait: a child blocked on a pipe until the parent acts would otherwise
  // never end, and neither would waitpid.
  if (meanwhile) meanwhile();
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child died with signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (see its output above)";
}

// Gives each test an empty folder and a store path in it. The path names no file until the test
// creates one. The process id and the counter in the folder name keep parallel runs and successive
// tests apart.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("bombard-store-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Set explicitly so the result does not depend on the umask: a child running as another user
    // must be able to enter the folder.
    fs::permissions(dir_, fs::perms(0755));
    path_ = (dir_ / "progress.db").string();
  }
  void TearDown() override {
    std::error_code ec;
    // A test may have left the folder read-only, and then its entries could not be removed. The
    // error_code forms keep a failed clean-up from throwing.
    fs::permissions(dir_, fs::perms::all, ec);
    fs::remove_all(dir_, ec);
  }
  // Returns null after recording the failure, so callers that go on using the store check it
  // first. Used as a temporary, the store closes at the end of the statement, which lets the next
  // line open the same path again.
  std::unique_ptr<SettingsStore> OpenOk(const std::string& path) {
    std::string error;
    auto store = SettingsStore::Open(path, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }

  fs::path dir_;
  std::string path_;
};

// Compares floats by bit pattern, because == calls 0.0f and -0.0f equal and would hide a lost
// sign.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(SettingsStoreTest, ValuesAndTypesSurviveRestarts) {
  // Both zeros, the smallest denormal and both extremes are here because a detour through text or
  // a narrowing step would change such values first.
  const float kNumbers[] = {0.0f, -0.0f, 1.5f, 2.01f, -3.25e-20f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::max()};
  const int32_t kIntegers[] = {0, -1, 3, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  // Quotes and a semicolon would break any SQL built by pasting names into it, and the Korean
  // letters check that the name's bytes come back unchanged.
  const std::string kOddName = "it's \"quoted\"; 골드";
  {
    auto store = OpenOk(path_);
    ASSERT_TRUE(store);
    for (size_t i = 0; i < std::size(kNumbers); ++i) store->SetFloat("n" + std::to_string(i), kNumbers[i]);
    for (size_t i = 0; i < std::size(kIntegers); ++i) store->SetInt("i" + std::to_string(i), kIntegers[i]);
    store->SetFloat(kOddName, 7.0f);
    store->SetFloat("changes_type", 1.25f);
    store->SetFloat("removed_later", 4.0f);
    store->SetFloat("removed_same_frame", 5.0f);
    store->Commit();
    // A write is seen by the next reader at once, before any disk work.
    store->SetInt("changes_type", 9);
    store->Remove("removed_same_frame");
    EXPECT_EQ(store->GetInt("changes_type", -1), 9);
    EXPECT_FALSE(store->Has("removed_same_frame"));
    // Commits fall at i = 0, 50, 100, 150, 200 and 250, so the writes from 251 to 299 are followed
    // by no Commit at all and depend on the closing save.
    for (int i = 0; i < 300; ++i) {
      if (i % 2) {
        store->SetInt("many" + std::to_string(i), i * 7);
      } else {
        store->SetFloat("many" + std::to_string(i), i * 0.25f);
      }
      if (i % 50 == 0) store->Commit();
    }
    // No Flush: closing must save everything.
  }
  // The file stays in write-ahead-log mode (header bytes 18 and 19).
  std::string header = FileBytes(path_).substr(0, 20);
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
  {
    auto store = OpenOk(path_);
    ASSERT_TRUE(store);
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
      StoreKey k = store->Key("n" + std::to_string(i));
      EXPECT_EQ(store->Type(k), StoredType::Number);
      // The fallback 99 is not among the stored numbers, so a missing value cannot pass for a
      // saved one.
      EXPECT_EQ(Bits(store->GetFloat(k, 99.0f)), Bits(kNumbers[i])) << "n" << i;
      EXPECT_EQ(store->GetInt(k, -77), -77) << "an integer read of a number gives the fallback";
    }
    for (size_t i = 0; i < std::size(kIntegers); ++i) {
      StoreKey k = store->Key("i" + std::to_string(i));
      EXPECT_EQ(store->Type(k), StoredType::Integer);
      EXPECT_EQ(store->GetInt(k, 99), kIntegers[i]);
      EXPECT_EQ(store->GetFloat(k, -77.0f), -77.0f) << "a number read of an integer gives the fallback";
    }
    EXPECT_EQ(store->GetFloat(kOddName, 0.0f), 7.0f);
    EXPECT_EQ(store->Type(store->Key("changes_type")), StoredType::Integer);
    EXPECT_EQ(store->GetInt("changes_type", -1), 9);
    EXPECT_FALSE(store->Has("removed_same_frame"));
    for (int i = 0; i < 300; ++i) {
      std::string name = "many" + std::to_string(i);
      if (i % 2) {
        EXPECT_EQ(store->GetInt(name, -1), i * 7) << name;
      } else {
        EXPECT_EQ(store->GetFloat(name, -1.0f), i * 0.25f) << name;
      }
    }
    // 8 numbers, 5 integers and 300 \"many\" keys, plus the odd name, changes_type and
    // removed_later, make 316. The key removed before closing must not be counted.
    EXPECT_EQ(store->PresentKeys().size(), std::size(kNumbers) + std::size(kIntegers) + 3 + 300);
    const std::vector<std::string> present = store->PresentKeys();
    EXPECT_TRUE(std::is_sorted(present.begin(), present.end()));
    // Asking for the key of an unknown name gives a usable handle and must not create a row; the
    // reopening below checks that it left nothing in the file.
    StoreKey never = store->Key("never_written");
    EXPECT_FALSE(store->Has(never));
    EXPECT_EQ(store->Type(never), StoredType::Absent);
    EXPECT_EQ(store->GetFloat(never, 2.5f), 2.5f);
    EXPECT_EQ(store->Name(never), "never_written");

    store->Remove("removed_later");
    store->SetFloat("many0", 123.0f);
    store->Flush();
    EXPECT_FALSE(store->SaveFailing());
  }
  auto store = OpenOk(path_);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->Has("removed_later"));
  EXPECT_EQ(store->GetFloat("many0", 0.0f), 123.0f);
  EXPECT_FALSE(store->Has("never_written")) << "resolving a key stores nothing";
  EXPECT_TRUE(store->Has(kOddName));
}

TEST_F(SettingsStoreTest, WritesOfManyFramesInOneTransactionEndInTheFileAsTheLatest) {
  // A player faster than real time hands over every 1000th frame; closing (and Flush) hands over
  // the rest, so the file ends with the latest of every value whichever frame wrote it.
  {
    auto store = OpenOk(path_);
    ASSERT_TRUE(store);
    store->SetFramesPerCommit(1000);
    for (int frame = 0; frame < 2500; ++frame) {
      store->SetInt("frame", frame);
      if (frame == 10) store->SetFloat("once", 2.5f);
      if (frame == 20) store->SetFloat("gone", 1.0f);
      if (frame == 2400) store->Remove("gone");
      if (frame == 1500) {
        store->Flush();
        store->SetFloat("after_flush", 3.0f);
      }
      store->Commit();
    }
  }
  auto store = OpenOk(path_);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("frame", -1), 2499);
  EXPECT_EQ(store->GetFloat("once", 0.0f), 2.5f);
  EXPECT_EQ(store->GetFloat("after_flush", 0.0f), 3.0f);
  EXPECT_FALSE(store->Has("gone"));
}

TEST_F(SettingsStoreTest, CreatesFoldersAndStartsAnEmptyFile) {
  const fs::path nested = dir_ / "a" / "b" / "progress.db";
  {
    auto store = OpenOk(nested.string());
    ASSERT_TRUE(store);
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_TRUE(store->PresentKeys().empty());
    store->SetInt("x", 1);
  }
  // A file of zero bytes is a valid empty database to SQLite, so it is filled like a new one,
  // unlike the garbage files of the next test.
  WriteBytes(path_, "");
  {
    auto store = OpenOk(path_);
    ASSERT_TRUE(store);
    store->SetInt("y", 2);
  }
  EXPECT_EQ(OpenOk(nested.string())->GetInt("x", 0), 1);
  EXPECT_EQ(OpenOk(path_)->GetInt("y", 0), 2);
}

TEST_F(SettingsStoreTest, UnreadableFilesAreRefusedAndLeftAsTheyAre) {
  // The store closes at the inner brace before the raw connection opens, and that one closes at
  // its semicolon, so the extra SQL is in the main file by the time the case is tried. The 300
  // long names make the table large enough for the damaged case, which needs more than two pages.
  auto makeStore = [&](const std::string& extraSql) {
    {
      auto store = OpenOk(path_);
      for (int i = 0; i < 300; ++i) store->SetFloat("a_rather_long_key_number_" + std::to_string(i), 1.0f * i);
    }
    if (!extraSql.empty()) RawDb(path_).Exec(extraSql);
  };
  auto makeSql = [&](const std::string& sql) { RawDb(path_).Exec(sql); };
  // The fixed seed gives the same garbage on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string garbage(8192, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());

  // One file the store must refuse: `make` builds it in a fresh folder, and `cause` is a piece of
  // text the error has to contain, so that a refusal for the wrong reason fails too.
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* cause;
  };
  const Case cases[] = {
      {"garbage bytes", [&] { WriteBytes(path_, garbage); }, "not a store database"},
      {"a short text file", [&] { WriteBytes(path_, "my notes\n"); }, "not a store database"},
      {"a database header over garbage",
       [&] { WriteBytes(path_, std::string("SQLite format 3\0", 16) + garbage); }, "not a store database"},
      {"a damaged store",  // page 2, the table's root, gets a broken page header
       [&] {
         makeStore("");
         // With pages of 4096 bytes, page 2 begins at offset 4096, so bytes 4096 to 4107 are
         // overwritten. Page 1 with the file header and the schema stays whole, so the damage only
         // shows when the table is read.
         std::string bytes = FileBytes(path_);
         ASSERT_GT(bytes.size(), 8192u);
         for (size_t i = 4096; i < 4096 + 12; ++i) bytes[i] = static_cast<char>(0xEE);
         WriteBytes(path_, bytes);
       },
       "damaged"},
      {"another program's database", [&] { makeSql("CREATE TABLE scores (player TEXT, points INTEGER)"); },
       "another kind"},
      {"a settings table of another shape", [&] { makeSql("CREATE TABLE settings (key TEXT PRIMARY KEY, value)"); },
       "unexpected shape"},
      {"a settings table with another collation",
       [&] {
         // Apart from the collation this is a plausible settings table. NOCASE would make \"Gold\"
         // and \"gold\" one key, so the names of the columns are not enough to accept it.
         makeSql("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, value)"
                 " WITHOUT ROWID");
       },
       "unexpected shape"},
      {"a trigger on the settings table",
       [&] { makeStore("CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings; END"); },
       "more than the store's own table (a trigger \"wipe\")"},
      {"an index beside it", [&] { makeStore("CREATE INDEX by_value ON settings (value)"); }, "more than"},
      {"an unknown type code", [&] { makeStore("INSERT INTO settings VALUES ('Gold', 7, 1.0)"); },
       "unknown type code 7"},
      {"an unknown type code still in the log",  // closing must not checkpoint it into the file
       [&] {
         makeStore("");
         // The connection is told not to checkpoint, so the bad row exists only in the log. The
         // size check below proves that the case really tests this.
         RawDb(path_, /*keepLog=*/true).Exec("INSERT INTO settings VALUES ('Gold', 7, 1.0)");
         ASSERT_GT(fs::file_size(path_ + "-wal"), 0u);
       },
       "unknown type code 7"},
      {"an integer out of range", [&] { makeStore("INSERT INTO settings VALUES ('Gold', 2, 5000000000)"); },
       "not a 32-bit integer"},
      {"a text where a number belongs", [&] { makeStore("INSERT INTO settings VALUES ('Gold', 1, 'lots')"); },
       "not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make();
    // Both snapshots are taken after the file is made and before Open, so any difference
    // afterwards comes from the refused Open. A log that was there before must still be there as
    // well.
    const std::string before = FileBytes(path_);
    const auto listing = Listing(dir_);
    std::string error;
    EXPECT_EQ(SettingsStore::Open(path_, &error), nullptr);
    EXPECT_NE(error.find(path_), std::string::npos) << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    EXPECT_TRUE(FileBytes(path_) == before) << "the file changed";
    EXPECT_EQ(Listing(dir_), listing) << "files were left beside it";
  }

  // A folder where the file should be.
  fs::create_directories(dir_ / "folder.db");
  std::string error;
  EXPECT_EQ(SettingsStore::Open((dir_ / "folder.db").string(), &error), nullptr);
  EXPECT_NE(error.find((dir_ / "folder.db").string()), std::string::npos) << error;
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_empty(dir_ / "folder.db"));
}

// Commits fail while another program holds the write lock, or while the disk is full (a file-size
// limit stands in for it). Every value written meanwhile must reach the file once the cause is gone.
TEST_F(SettingsStoreTest, FailedSavesKeepEveryValueAndReportOncePerEpisode) {
  // A way to make saves fail and a way to end it. Both run inside the child, so the lock or the
  // limit affects no other test.
  struct Blocker {
    const char* name;
    std::function<void()> block;
    std::function<void()> unblock;
  };
  // Declared outside the lambdas because block and unblock share it: it holds a connection just
  // while the lock is held. The fork gives each child its own copy.
  std::unique_ptr<RawDb> holder;
  rlimit original{};
  getrlimit(RLIMIT_FSIZE, &original);
  const Blocker blockers[] = {
      {"another connection holds the write lock",
       [&] {
         holder = std::make_unique<RawDb>(path_);
         // The store's file uses a write-ahead log, where this still lets others read but makes
         // their writes fail as busy.
         holder->Exec("BEGIN EXCLUSIVE");
       },
       [&] {
         holder->Exec("ROLLBACK");
         holder.reset();
       }},
      {"the disk is full",
       [&] {
         // Writing past the size limit raises this signal, which kills the process by default.
         // When it is ignored, the write returns an error instead, as on a full disk.
         signal(SIGXFSZ, SIG_IGN);
         rlimit tiny = original;
         // Only the soft limit is lowered; the hard one stays, so an ordinary user can raise it
         // again in unblock.
         tiny.rlim_cur = 1;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
       },
       [&] { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0); }},
  };
  for (const Blocker& b : blockers) {
    SCOPED_TRACE(b.name);
    fs::remove(path_);
    RunInChild([&] {
      auto store = OpenOk(path_);
      ASSERT_TRUE(store);
      for (int i = 0; i < 10; ++i) store->SetInt("a" + std::to_string(i), i);
      store->Flush();
      ASSERT_FALSE(store->SaveFailing());
      EXPECT_FALSE(store->TakeSaveFailureReport());

      b.block();
      // Frames overwrite the same keys, so only the last one counts: b3 goes 3, 13, 23 up to 53,
      // and counter ends at 5. The removal in frame 2 is not repeated later, so it shows whether
      // an older pending change survives newer ones.
      for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < 10; ++i) store->SetFloat("b" + std::to_string(i), frame * 10.0f + i);
        store->SetInt("counter", frame);
        if (frame == 2) store->Remove("a0");
        store->Commit();
      }
      store->Flush();
      EXPECT_TRUE(store->SaveFailing());
      EXPECT_TRUE(store->TakeSaveFailureReport());
      EXPECT_FALSE(store->TakeSaveFailureReport()) << "reported once per episode";
      store->SetInt("during", 1);
      store->Flush();
      EXPECT_TRUE(store->SaveFailing());
      EXPECT_FALSE(store->TakeSaveFailureReport()) << "still the same episode";

      b.unblock();
      store->Flush();
      EXPECT_FALSE(store->SaveFailing());
      EXPECT_FALSE(store->TakeSaveFailureReport());

      // A second episode is reported again, and is retried without any further commit.
      b.block();
      store->SetInt("second", 2);
      store->Flush();
      EXPECT_TRUE(store->SaveFailing());
      EXPECT_TRUE(store->TakeSaveFailureReport());
      b.unblock();
      // Waits up to 300 times 10 ms, about 3 seconds, with neither Commit nor Flush, so only a
      // retry by the store itself can clear the failure.
      for (int i = 0; i < 300 && store->SaveFailing(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_FALSE(store->SaveFailing()) << "the storage thread retries on its own";
    });
    // The child's store was closed when its body ended, so the parent may open the file here and
    // judge what really reached it.
    auto store = OpenOk(path_);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->Has("a0"));
    for (int i = 1; i < 10; ++i) EXPECT_EQ(store->GetInt("a" + std::to_string(i), -1), i);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(store->GetFloat("b" + std::to_string(i), -1.0f), 50.0f + i);
    EXPECT_EQ(store->GetInt("counter", -1), 5);
    EXPECT_EQ(store->GetInt("during", -1), 1);
    EXPECT_EQ(store->GetInt("second", -1), 2);
  }
}

// A player who cannot write the file or its folder still sees their progress; saving reports the
// failure and succeeds once the file is writable again. A file they cannot read at all is refused.
TEST_F(SettingsStoreTest, ReadOnlyFileIsReadAndSavesWhenWritableAgain) {
  {
    auto store = OpenOk(path_);
    store->SetFloat("Gold", 1234.5f);
    store->SetInt("Bomb_Num", 3);
  }
  const std::string unreadable = (dir_ / "unreadable.db").string();
  // The copy is made after the store has closed, so it is complete without a log, and before the
  // folder turns read-only, since creating a file needs write access to the folder.
  fs::copy_file(path_, unreadable);
  const std::string unreadableBefore = FileBytes(unreadable);
  fs::permissions(unreadable, fs::perms::none);
  fs::permissions(path_, fs::perms(0444));
  // The folder matters as much as the file: SQLite creates its log and shared-memory files beside
  // the database.
  fs::permissions(dir_, fs::perms(0555));

  // Two pipes, one for each direction, fix the order: the child sees a save fail, the parent
  // restores access, the child saves again.
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  auto makeWritable = [&] {  // once the child saw saving fail
    // Once the parent's own write end is closed, a child that stops early makes the read return 0
    // instead of blocking forever.
    close(toParent[1]);
    char c = 0;
    if (read(toParent[0], &c, 1) == 1) {
      fs::permissions(dir_, fs::perms::all);
      fs::permissions(path_, fs::perms(0666));
    }
    // Sent even if the child gave no sign. The parent still holds this pipe's read end, so writing
    // to it after the child is gone raises no SIGPIPE.
    Signal(toChild[1]);
  };
  // Root ignores permission bits, so under root the checks mean something only when the child
  // changes to another user.
  RunInChild(
      [&] {
        std::string error;
        EXPECT_EQ(SettingsStore::Open(unreadable, &error), nullptr);
        EXPECT_NE(error.find(unreadable), std::string::npos) << error;
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;

        auto store = SettingsStore::Open(path_, &error);
        ASSERT_NE(store, nullptr) << error;
        EXPECT_EQ(store->GetFloat("Gold", 0.0f), 1234.5f);
        EXPECT_EQ(store->GetInt("Bomb_Num", 0), 3);
        store->SetFloat("Gold", 99.0f);
        store->Flush();
        EXPECT_TRUE(store->SaveFailing());
        EXPECT_TRUE(store->TakeSaveFailureReport());
        Signal(toParent[1]);
        char c = 0;
        ASSERT_EQ(read(toChild[0], &c, 1), 1);
        // Nothing new is written after access returns: the value set before the failure must still
        // be pending and reach the file now.
        store->Flush();
        EXPECT_FALSE(store->SaveFailing());
      },
      /*asNobody=*/true, makeWritable);
  // The write end to the parent is left out because makeWritable has already closed it.
  for (int fd : {toParent[0], toChild[0], toChild[1]}) close(fd);
  EXPECT_TRUE(FileBytes(unreadable) == unreadableBefore);
  EXPECT_EQ(OpenOk(path_)->GetFloat("Gold", 0.0f), 99.0f);
}

// One frame of the crash test's writer: every key follows from k, so a mix of two frames shows.
void WriteFrame(SettingsStore& store, const std::vector<StoreKey>& keys, int32_t k) {
  store.SetInt(keys[0], k);
  for (size_t j = 1; j <= 20; ++j) {
    if (j % 2) {
      store.SetInt(keys[j], k * 20 + static_cast<int32_t>(j));
    } else {
      store.SetFloat(keys[j], static_cast<float>(k) * 0.5f + static_cast<float>(j));
    }
  }
  if (k % 2) {
    store.SetFloat(keys[21], static_cast<float>(k));
  } else {
    store.Remove(keys[21]);
  }
}

// The order is part of the contract: WriteFrame addresses index 0 as the frame number, 1 to 20 as
// the v keys and 21 as odd, and StoredFrame uses the same names.
std::vector<std::string> FrameKeyNames() {
  std::vector<std::string> names = {"frame"};
  for (int j = 1; j <= 20; ++j) names.push_back("v" + std::to_string(j));
  names.push_back("odd");
  return names;
}

// Sent through the pipe as raw bytes. It is far below the size up to which pipe writes are atomic,
// so a kill leaves no half report to misread.
struct Report {
  int32_t frame;
  int32_t flushed;  // 1 when Flush had returned for this frame
};

[[noreturn]] void CrashWriter(const std::string& path, int fd) {
  // If the test process itself dies, the kernel kills this endless writer too, so none is left
  // running.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::string error;
  auto store = SettingsStore::Open(path, &error);
  if (!store) {
    std::fprintf(stderr, "writer cannot open the store: %s\n", error.c_str());
    _exit(3);
  }
  std::vector<StoreKey> keys;
  for (const std::string& n : FrameKeyNames()) keys.push_back(store->Key(n));
  // Continues after whatever the last writer left: an empty store gives -1 + 1 = 0, a store
  // holding frame 57 continues at 58. Frame numbers thus only grow over the rounds.
  for (int32_t k = store->GetInt(keys[0], -1) + 1;; ++k) {
    WriteFrame(*store, keys, k);
    store->Commit();
    // Reported after Commit, so a kill between the two can leave the file one frame ahead of the
    // reports, but a report never runs ahead of the hand-over.
    Report r{k, 0};
    if (write(fd, &r, sizeof r) != sizeof r) _exit(4);
    if (k % 16 == 0) {
      store->Flush();
      r.flushed = 1;
      if (write(fd, &r, sizeof r) != sizeof r) _exit(4);
    }
    usleep(1000);
  }
}

// Reads the file as a crashed game leaves it; returns the frame it holds (-1: none) after checking
// that every key belongs to that one frame.
int32_t StoredFrame(const std::string& path) {
  RawDb db(path, /*keepLog=*/true);
  EXPECT_EQ(db.Exec("PRAGMA integrity_check"), "ok");
  if (db.Exec("SELECT count(*) FROM sqlite_schema WHERE name = 'settings'") == "0") return -1;  // killed while creating it
  std::map<std::string, std::string> rows;
  // Each row becomes text such as \"v1=2:61\" or \"v2=1:3.5\": the key, the type code (1 for a
  // number, 2 for an integer) and the value as SQLite writes it. The rows can then be compared as
  // strings, type included.
  std::istringstream lines(db.Exec("SELECT key || '=' || type || ':' || quote(value) FROM settings"));
  for (std::string line; std::getline(lines, line);) rows[line.substr(0, line.find('='))] = line;
  if (!rows.count("frame")) {
    EXPECT_TRUE(rows.empty()) << "keys without a frame";
    return -1;
  }
  const int32_t k = std::stoi(rows["frame"].substr(rows["frame"].find(':') + 1));
  std::map<std::string, std::string> expected;
  const auto names = FrameKeyNames();
  expected["frame"] = "frame=2:" + std::to_string(k);
  for (int j = 1; j <= 20; ++j) {
    std::string& e = expected[names[j]];
    if (j % 2) {
      e = names[j] + "=2:" + std::to_string(k * 20 + j);
    } else {
      char buf[64];
      // The values are multiples of 0.5, so one decimal shows them exactly and in the form SQLite
      // uses, as in 3.5 or 4.0.
      std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(static_cast<float>(k) * 0.5f + j));
      e = names[j] + "=1:" + buf;
    }
  }
  if (k % 2) expected["odd"] = "odd=1:" + std::to_string(k) + ".0";
  // Comparing the whole maps also catches missing and extra keys, for example an odd key left from
  // frame 3 in a file that claims frame 4.
  EXPECT_EQ(rows, expected) << "the stored state mixes frames";
  return k;
}

// The writer is killed at random moments. What holds for an application crash: the file is intact and
// holds exactly one frame's state; that frame is no older than the last one whose Flush returned
// (every 16th), nor than what an earlier writer left; and it is at most one frame newer than the
// last frame reported handed over (the kill can fall between Commit and the report). How many frames
// were still queued at the kill depends on timing, so it is printed, not asserted.
TEST_F(SettingsStoreTest, KilledWriterLeavesOneWholeRecentFrame) {
  std::mt19937 rng(20240611);
  // The delay spans 0 to 60 ms against about 1 ms per frame, so some kills hit the opening of the
  // store and others fall well into the writing.
  std::uniform_int_distribution<int> delayUs(0, 60000);
  std::map<int, int> lostFrames;
  int32_t previous = -1;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(stdout);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      CrashWriter(path_, fds[1]);
    }
    // While the parent kept this end open, the read loop below would never reach the end of the
    // pipe.
    close(fds[1]);
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    int32_t handed = -1, flushed = -1;
    Report r{};
    // Read only after the writer is dead. A round makes few enough reports to fit in the pipe's
    // buffer, so the writer does not stall on it.
    while (read(fds[0], &r, sizeof r) == sizeof r) {
      if (r.flushed) {
        flushed = r.frame;
      } else {
        handed = r.frame;
      }
    }
    close(fds[0]);

    const int32_t stored = StoredFrame(path_);
    EXPECT_GE(stored, previous) << "an earlier writer's frames were lost";
    EXPECT_GE(stored, flushed) << "a flushed frame was lost";
    // With handed = 40 the file may hold at most frame 41. When the kill comes before the first
    // report, handed is -1 and the limit follows from the previous round instead.
    EXPECT_LE(stored, std::max(handed, previous) + 1) << "a frame never written appeared";
    // A file that is one frame ahead of the reports gives -1 here and counts as no loss. Rounds
    // without a report have nothing to compare and are left out.
    if (handed >= 0) ++lostFrames[std::max(0, handed - stored)];
    previous = stored;
  }
  std::printf("frames lost at the kill (handed over but not yet written) -> kills:");
  for (auto [lost, count] : lostFrames) std::printf(" %d->%d", lost, count);
  std::printf("\n");
  EXPECT_GT(previous, 0) << "the writers never got going";
}

TEST(DefaultStorePathTest, FollowsTheDataHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data", "/home/p", "/data/bombard/progress.db"},
      {nullptr, "/home/p", "/home/p/.local/share/bombard/progress.db"},
      {"relative/ignored", "/home/p", "/home/p/.local/share/bombard/progress.db"},
      {"", "/home/p", "/home/p/.local/share/bombard/progress.db"},
      {nullptr, nullptr, ""},  // no folder of the player's: the caller asks for --store
      {"relative", "", ""},
  };
  // Copies the text, because the pointer from getenv may no longer be valid after the setenv calls
  // below. An empty optional means the variable was not set, which is different from an empty
  // value.
  auto saved = [](const char* n) { const char* v = std::getenv(n); return v ? std::optional<std::string>(v) : std::nullopt; };
  const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  auto set = [](const char* n, const char* v) { v ? setenv(n, v, 1) : unsetenv(n); };
  // The checks in the loop do not stop the test on failure, so the user's environment is restored
  // below in either case.
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(DefaultStorePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
}


// Keeps the order and drops the texts, so one comparison checks both which notices came and how
// many.
std::vector<StoreNotice::Kind> Kinds(const std::vector<StoreNotice>& notices) {
  std::vector<StoreNotice::Kind> out;
  for (const StoreNotice& n : notices) out.push_back(n.kind);
  return out;
}

// A NULL or an overflowing number written by another tool reads as absent (the game's default) and
// is reported; the game's own writes of a NaN or an infinity are refused, keeping the old value.
TEST_F(SettingsStoreTest, ValuesThatAreNotFiniteNeverReachTheGame) {
  // Opening and closing once creates the settings table that the raw insert needs.
  OpenOk(path_).reset();
  // 1e300 fits a double but not a float, while -1e309 is already minus infinity as a double.
  // Damage is the healthy row that must still be read.
  RawDb(path_).Exec(
      "INSERT INTO settings VALUES ('Gold', 1, NULL), ('Cash', 1, 1e300), ('Coin', 1, -1e309), ('Damage', 1, 7.5)");
  {
    auto store = OpenOk(path_);
    EXPECT_FALSE(store->Has("Gold"));
    EXPECT_EQ(store->GetFloat("Cash", 3.0f), 3.0f);
    EXPECT_EQ(store->GetFloat("Coin", 0.0f), 0.0f);
    EXPECT_EQ(store->GetFloat("Damage", 1.0f), 7.5f);
    const auto opened = store->TakeNotices();
    ASSERT_EQ(Kinds(opened), std::vector<StoreNotice::Kind>(3, StoreNotice::Kind::NotFinite));
    EXPECT_NE(opened[0].text.find("\"Cash\""), std::string::npos) << opened[0].text << " (rows come in key order)";
    EXPECT_TRUE(store->TakeNotices().empty()) << "reported once";

    store->SetFloat("Damage", std::numeric_limits<float>::quiet_NaN());
    store->SetFloat("Damage", std::numeric_limits<float>::infinity());
    store->SetFloat("Gold", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->GetFloat("Damage", 1.0f), 7.5f);
    EXPECT_FALSE(store->Has("Gold"));
    const auto refused = store->TakeNotices();
    // Three writes were refused, but two of them concerned Damage, so two notices are expected.
    EXPECT_EQ(Kinds(refused), std::vector<StoreNotice::Kind>(2, StoreNotice::Kind::Refused)) << "once per key";
    store->SetFloat("Cash", 12.0f);
  }
  auto store = OpenOk(path_);
  EXPECT_EQ(store->GetFloat("Damage", 1.0f), 7.5f);
  EXPECT_EQ(store->GetFloat("Cash", 0.0f), 12.0f) << "the next write replaces the bad value";
  // Cash now has a finite value, so of the three bad rows only Gold and Coin are left to report.
  EXPECT_EQ(Kinds(store->TakeNotices()), std::vector<StoreNotice::Kind>(2, StoreNotice::Kind::NotFinite));
}

// Two copies of the game on one store would overwrite each other: the second is refused, clearly,
// until the first has closed; the file is not touched by the refusal.
TEST_F(SettingsStoreTest, ASecondCopyOnOneStoreIsRefused) {
  auto first = OpenOk(path_);
  first->SetFloat("PlayTime", 607.0f);
  first->Flush();
  const std::string before = FileBytes(path_);
  std::string error;
  // Tried in the same process first and in a child afterwards, because the two need different
  // protection: fcntl record locks, for one, do not conflict within a single process.
  EXPECT_EQ(SettingsStore::Open(path_, &error), nullptr);
  EXPECT_NE(error.find("another copy of Bombard"), std::string::npos) << error;
  EXPECT_NE(error.find(path_), std::string::npos) << error;
  RunInChild([&] {  // another process is refused the same way
    std::string e;
    EXPECT_EQ(SettingsStore::Open(path_, &e), nullptr);
    EXPECT_NE(e.find("another copy"), std::string::npos) << e;
  });
  EXPECT_TRUE(FileBytes(path_) == before);
  // The refused attempts must not have disturbed the first store's own hold on the file: it still
  // accepts a value and saves it on closing.
  first->SetFloat("PlayTime", 608.0f);
  first.reset();
  EXPECT_EQ(OpenOk(path_)->GetFloat("PlayTime", 0.0f), 608.0f);
}

// A store whose saves still fail at exit: the game keeps trying for its patience, then writes what
// is unsaved beside the store and says so; the next start folds it back in and removes the file.
TEST_F(SettingsStoreTest, ValuesUnsavedAtExitComeBackAtTheNextStart) {
  {
    auto store = OpenOk(path_);
    store->SetFloat("Gold", 10.0f);
    store->SetFloat("Coin", 4.0f);
  }
  const std::string recovery = SettingsStore::RecoveryPath(path_);
  {
    auto store = OpenOk(path_);
    auto holder = std::make_unique<RawDb>(path_);  // another program holds the write lock
    holder->Exec("BEGIN EXCLUSIVE");
    // Two values set and one removed make the \"3 values\" the error must name, so a removal
    // counts as an unsaved change as well.
    store->SetFloat("Gold", 5000.0f);
    store->SetInt("Bomb_Num", 3);
    store->Remove("Coin");
    store->Flush();
    EXPECT_TRUE(store->SaveFailing());
    const auto t0 = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_FALSE(store->Close(&error, 400));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(400)) << "it kept trying";
    EXPECT_NE(error.find("3 values could not be saved"), std::string::npos) << error;
    EXPECT_NE(error.find(recovery), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(recovery));
    // The lock is released only after Close has given up. The store is destroyed just afterwards,
    // and the check below shows that this writes nothing more to the database.
    holder->Exec("ROLLBACK");
  }
  {
    RawDb raw(path_);
    EXPECT_EQ(raw.Exec("SELECT value FROM settings WHERE key = 'Gold'"), "10.0") << "the file itself missed the values";
  }
  {
    auto store = OpenOk(path_);
    EXPECT_EQ(store->GetFloat("Gold", 0.0f), 5000.0f);
    EXPECT_EQ(store->GetInt("Bomb_Num", 0), 3);
    EXPECT_FALSE(store->Has("Coin"));
    EXPECT_EQ(Kinds(store->TakeNotices()), std::vector<StoreNotice::Kind>{StoreNotice::Kind::Recovered});
    // Checked while the store is still open: the file has to be gone once the values are saved,
    // not first at closing.
    EXPECT_FALSE(fs::exists(recovery)) << "folded in and saved, so removed";
  }
  auto store = OpenOk(path_);
  EXPECT_EQ(store->GetFloat("Gold", 0.0f), 5000.0f);
  EXPECT_TRUE(store->TakeNotices().empty());
  // The old store must close before the next Open. Assigning directly would open the new one
  // first, while the old one still held the file, and be refused.
  store.reset();

  // A damaged recovery file is reported and kept; nothing of it is applied.
  WriteBytes(recovery, "bombard-progress 1\nnumber Gold 1\nchecksum 0000000000000000\n");
  store = OpenOk(path_);
  // The recovery file says Gold is 1, so reading 5000 shows that it was not applied.
  EXPECT_EQ(store->GetFloat("Gold", 0.0f), 5000.0f);
  const auto notices = store->TakeNotices();
  ASSERT_EQ(Kinds(notices), std::vector<StoreNotice::Kind>{StoreNotice::Kind::RecoveryRefused});
  EXPECT_NE(notices[0].text.find("checksum"), std::string::npos) << notices[0].text;
  EXPECT_TRUE(fs::exists(recovery));
}

// A damaged recovery file that was kept is never written over by the next exit that cannot save:
// the new one goes beside it, the next start folds that one in, and the damaged one stays as it was.
TEST_F(SettingsStoreTest, ADamagedRecoveryFileIsNeverWrittenOver) {
  const fs::path cwd = fs::current_path();
  for (bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "a store named without its folder" : "a store named by its full path");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(relative ? dir_ : cwd);
    const std::string path = relative ? "progress.db" : path_;
    std::string real;
    {
      auto first = OpenOk(path);
      first->SetFloat("Gold", 10.0f);
      real = first->Path();  // the store keeps its real name, and the messages name its files by it
    }
    const std::string recovery = SettingsStore::RecoveryPath(real);
    const std::string damaged = "bombard-progress 1\nnumber Gold 1\nchecksum 0000000000000000\n";
    WriteBytes(recovery, damaged);
    for (int exit = 0; exit < 2; ++exit) {
      RawDb holder(path);  // another program holds the write lock for the whole session
      holder.Exec("BEGIN EXCLUSIVE");
      auto store = OpenOk(path);
      ASSERT_TRUE(store);
      if (exit == 1) EXPECT_EQ(store->GetFloat("Gold", 0.0f), 100.0f) << "the first exit's recovery file, folded in";
      store->SetFloat("Gold", 100.0f + float(exit));
      store->SetInt("Exit" + std::to_string(exit), 1);
      std::string error;
      EXPECT_FALSE(store->Close(&error, 100));
      EXPECT_NE(error.find("written to \"" + recovery + "-2\""), std::string::npos) << error;
      EXPECT_NE(error.find("damaged recovery file \"" + recovery + "\" is kept"), std::string::npos) << error;
      EXPECT_EQ(FileBytes(recovery), damaged);
      store.reset();
      holder.Exec("ROLLBACK");
    }
    auto store = OpenOk(path);
    EXPECT_EQ(store->GetFloat("Gold", 0.0f), 101.0f);
    EXPECT_EQ(store->GetInt("Exit0", 0), 1) << "the first exit's values came through the second";
    EXPECT_EQ(store->GetInt("Exit1", 0), 1);
    EXPECT_EQ(Kinds(store->TakeNotices()),
              (std::vector<StoreNotice::Kind>{StoreNotice::Kind::RecoveryRefused, StoreNotice::Kind::Recovered}));
    EXPECT_EQ(FileBytes(recovery), damaged);
    EXPECT_FALSE(fs::exists(recovery + "-2")) << "folded in and saved, so removed";
  }
  fs::current_path(cwd);
}

// When the store's folder cannot take the recovery file (full, or turned read-only), it goes to the
// player's state folder, or on to the temp folder when that cannot be used; the message names it,
// and the next start finds it there.
TEST_F(SettingsStoreTest, ARecoveryFileThatCannotGoBesideTheStoreGoesElsewhere) {
  OpenOk(path_)->SetFloat("Gold", 10.0f);
  const fs::path state = dir_ / "state", temp = dir_ / "temp", notAFolder = dir_ / "file";
  for (const fs::path& p : {state, temp}) {
    fs::create_directories(p);
    fs::permissions(p, fs::perms::all);
  }
  WriteBytes(notAFolder, "");
  fs::permissions(path_, fs::perms(0444));
  fs::permissions(dir_, fs::perms(0555));
  const struct {
    const char* what;
    fs::path stateHome;
    std::string expected;  // the folder it goes to
  } cases[] = {
      {"the state folder", state, (state / "bombard").string()},
      {"the temp folder", notAFolder, (temp / "bombard-").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunInChild(
        [&] {
          setenv("XDG_STATE_HOME", c.stateHome.c_str(), 1);
          unsetenv("XDG_RUNTIME_DIR");
          setenv("TMPDIR", temp.c_str(), 1);
          std::string error;
          {
            auto store = OpenOk(path_);
            ASSERT_TRUE(store);
            store->SetFloat("Gold", 500.0f);
            store->SetInt("Bomb_Num", 7);
            EXPECT_FALSE(store->Close(&error, 100));
          }
          const std::vector<std::string> files = SettingsStore::RecoveryFiles(path_);
          ASSERT_EQ(files.size(), 1u);
          EXPECT_EQ(files[0].rfind(c.expected, 0), 0u) << files[0];
          EXPECT_NE(files[0].find("/progress.db."), std::string::npos) << files[0];
          EXPECT_TRUE(IsStoreFile(path_, files[0])) << "no output may write over it";
          EXPECT_NE(error.find("written to \"" + files[0] + "\""), std::string::npos) << error;
          EXPECT_NE(error.find("the store's folder could not take them"), std::string::npos) << error;
          auto store = OpenOk(path_);
          ASSERT_TRUE(store);
          EXPECT_EQ(store->GetFloat("Gold", 0.0f), 500.0f);
          EXPECT_EQ(store->GetInt("Bomb_Num", 0), 7);
          const std::vector<StoreNotice> notices = store->TakeNotices();
          ASSERT_EQ(Kinds(notices), std::vector<StoreNotice::Kind>{StoreNotice::Kind::Recovered});
          EXPECT_NE(notices[0].text.find(files[0]), std::string::npos) << notices[0].text;
          EXPECT_FALSE(store->Close(&error, 100)) << "still read-only";
          EXPECT_EQ(SettingsStore::RecoveryFiles(path_), files) << "written over: its values are all in the new one";
        },
        /*asNobody=*/true);
    for (const fs::path& p : {state, temp})
      for (const auto& e : fs::directory_iterator(p)) fs::remove_all(e.path());
  }
}

// The store file changed in place (the same file, truncated or written over) while the game runs:
// the next save, or quitting, notices and writes a whole new store from the values in memory. A
// game that reports a clean exit never leaves a file that does not read back as what it saved.
TEST_F(SettingsStoreTest, AStoreChangedInPlaceWhileRunningIsWrittenAnewFromMemory) {
  enum Damage { CutToNothing, CutInHalf, WrittenOver };
  const struct {
    const char* what;
    Damage damage;
    bool saveAfter;
  } cases[] = {
      {"cut to nothing, then a save", CutToNothing, true},
      {"cut in half, then a save", CutInHalf, true},
      {"cut to nothing after the last save, then quitting", CutToNothing, false},
      {"written over past its header, then a save", WrittenOver, true},
      {"written over past its header after the last save, then quitting", WrittenOver, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto store = OpenOk(path_);
    for (int i = 0; i < 300; ++i) store->SetFloat("k" + std::to_string(i), float(i));
    store.reset();
    store = OpenOk(path_);  // the values are in the file itself, none in a log
    store->SetInt("Bomb_Num", 4);
    store->Flush();
    const auto size = fs::file_size(path_);
    if (c.damage == WrittenOver) {
      std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(100);
      f << std::string(size - 100, '\x5a');
    } else {
      fs::resize_file(path_, c.damage == CutInHalf ? size / 2 : 0);
    }
    if (c.saveAfter) {
      store->SetFloat("Gold", 42.0f);
      store->Flush();
      EXPECT_FALSE(store->SaveFailing());
      if (c.damage != WrittenOver)
        EXPECT_EQ(Kinds(store->TakeNotices()), std::vector<StoreNotice::Kind>{StoreNotice::Kind::Rewritten});
    }
    std::string error;
    EXPECT_TRUE(store->Close(&error)) << error;
    store.reset();
    store = OpenOk(path_);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetFloat("Gold", 0.0f), c.saveAfter ? 42.0f : 0.0f);
    EXPECT_EQ(store->GetInt("Bomb_Num", 0), 4);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(store->GetFloat("k" + std::to_string(i), -1.0f), float(i));
  }
}

// The store deleted (or replaced) under a running game: the next save notices, writes a whole new
// store from the values in memory, and says so.
TEST_F(SettingsStoreTest, AStoreDeletedWhileRunningIsWrittenAnewFromMemory) {
  for (bool withLog : {false, true}) {
    SCOPED_TRACE(withLog ? "the log deleted too" : "only the database file deleted");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto store = OpenOk(path_);
    for (int i = 0; i < 50; ++i) store->SetFloat("k" + std::to_string(i), float(i));
    store->SetInt("Bomb_Num", 4);
    store->Flush();
    ASSERT_TRUE(store->TakeNotices().empty());
    // On POSIX systems a deleted file lives on for those who have it open, so plain saves would go
    // on succeeding into a file without a name.
    fs::remove(path_);
    // Here the folder goes too, so the save has to create it again before it can write the new
    // store.
    if (withLog) fs::remove_all(dir_);
    store->SetFloat("Gold", 42.0f);
    store->Flush();
    EXPECT_FALSE(store->SaveFailing());
    EXPECT_EQ(Kinds(store->TakeNotices()), std::vector<StoreNotice::Kind>{StoreNotice::Kind::Rewritten});
    ASSERT_TRUE(fs::exists(path_));
    store.reset();
    store = OpenOk(path_);
    EXPECT_EQ(store->GetFloat("Gold", 0.0f), 42.0f);
    EXPECT_EQ(store->GetInt("Bomb_Num", 0), 4);
    // These keys were not written again after the deletion, so they can only have come from the
    // values in memory.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(store->GetFloat("k" + std::to_string(i), -1.0f), float(i));
  }
}

// A path is a path: "file:" names a file of that name, never an in-memory or read-only database.
TEST_F(SettingsStoreTest, PathsAreNeverReadAsDatabaseAddresses) {
  const fs::path cwd = fs::current_path();
  // The name must be relative, since only a string that begins with \"file:\" could be taken for
  // an address; a full path to the same file would prove nothing.
  fs::current_path(dir_);
  const std::string odd = "file:progress.db?mode=memory&cache=shared";
  {
    auto store = OpenOk(odd);
    store->SetFloat("Gold", 77.0f);
  }
  EXPECT_TRUE(fs::exists(dir_ / odd));
  EXPECT_EQ(OpenOk(odd)->GetFloat("Gold", 0.0f), 77.0f);
  // Other tests share the process and its working directory, and TearDown is about to delete this
  // folder.
  fs::current_path(cwd);
}

TEST_F(SettingsStoreTest, OutputFilesThatWouldOverwriteTheStoreAreRecognised) {
  // The store must exist, since a hard link needs a real target.
  OpenOk(path_).reset();
  fs::create_symlink(path_, dir_ / "link.db");
  fs::create_hard_link(path_, dir_ / "hard.db");
  const std::string d = dir_.string();
  const std::pair<std::string, bool> cases[] = {
      {path_, true},
      {d + "/./progress.db", true},
      {d + "/../" + dir_.filename().string() + "/progress.db-wal", true},
      {path_ + "-shm", true},
      {path_ + "-journal", true},
      {SettingsStore::RecoveryPath(path_), true},
      {d + "/link.db", true},
      {d + "/hard.db", true},
      {d + "/progress.db.png", false},
      {d + "/other.db", false},
  };
  // The links share no name with the store, so they can only be recognised by the file they lead
  // to. The log names must match even when no such file exists, and progress.db.png shows that
  // beginning with the store's name is not enough.
  for (const auto& [out, is] : cases) EXPECT_EQ(IsStoreFile(path_, out), is) << out;
}

// One store, one name: a store reached through a link is kept under the name the link leads to, so
// its log, recovery file and snapshots are the real file's; a file with a second name (a hard link)
// is refused and left as it is, since each name would keep a log of its own.
TEST_F(SettingsStoreTest, AStoreHasOneNameItsFilesGoBy) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_symlink(path_, elsewhere / "link.db");
  {
    auto store = OpenOk((elsewhere / "link.db").string());
    EXPECT_EQ(store->Path(), fs::canonical(path_).string());
    store->SetFloat("Gold", 207.0f);
    std::string snapshot, error;
    ASSERT_TRUE(store->SnapshotNow(&snapshot, &error)) << error;
    EXPECT_EQ(fs::path(snapshot).parent_path(), fs::canonical(dir_) / "snapshots");
  }
  EXPECT_FALSE(fs::exists(elsewhere / "snapshots"));
  EXPECT_TRUE(fs::is_symlink(elsewhere / "link.db"));
  EXPECT_EQ(OpenOk(path_)->GetFloat("Gold", 0.0f), 207.0f);

  // A link to a name with no file yet: the store is made there, and the link stays a link.
  fs::create_symlink(dir_ / "new.db", elsewhere / "new-link.db");
  OpenOk((elsewhere / "new-link.db").string())->SetFloat("Gold", 3.0f);
  EXPECT_TRUE(fs::is_symlink(elsewhere / "new-link.db"));
  EXPECT_EQ(OpenOk((dir_ / "new.db").string())->GetFloat("Gold", 0.0f), 3.0f);

  fs::create_hard_link(path_, dir_ / "second.db");
  const std::string before = FileBytes(path_);
  for (const fs::path& name : {fs::path(path_), dir_ / "second.db"}) {
    std::string error;
    EXPECT_FALSE(SettingsStore::Open(name.string(), &error)) << name;
    EXPECT_NE(error.find("2 names (hard links)"), std::string::npos) << error;
  }
  EXPECT_TRUE(FileBytes(path_) == before);
  EXPECT_FALSE(fs::exists(path_ + "-wal"));
  fs::remove(dir_ / "second.db");
  EXPECT_EQ(OpenOk(path_)->GetFloat("Gold", 0.0f), 207.0f);
}

// SQLite's own statistics table (ANALYZE run by a tool) is part of any database, not a sign that the
// file belongs to another program.
TEST_F(SettingsStoreTest, StatisticsMadeByAnalyzeAreNoOtherProgramsTable) {
  OpenOk(path_)->SetFloat("Gold", 5.0f);
  RawDb(path_).Exec("ANALYZE");
  ASSERT_NE(RawDb(path_).Exec("SELECT name FROM sqlite_schema").find("sqlite_stat1"), std::string::npos);
  EXPECT_EQ(OpenOk(path_)->GetFloat("Gold", 0.0f), 5.0f);
}

}  // namespace
}  // namespace bombard::platform
