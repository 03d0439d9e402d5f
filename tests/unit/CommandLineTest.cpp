// The program's command line, through the real binary: numbers that would never finish, outputs that
// would overwrite the store or vanish on a full disk, and a missing home folder, each refused clearly.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "FileBytes.h"

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the command could not be started or its shell did not exit normally, so
// it matches none of the exit codes the tests expect.
struct Result {
  int code = -1;
  std::string output;
};

// `runner` goes before the program (a time limit, another user).
Result Bombard(const std::string& args, const std::string& env = "", const std::string& runner = "") {
  const char* bin = std::getenv("BOMBARD_BIN");
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " SDL_AUDIODRIVER=dummy " + runner + " " + bin + " " + args + " 2>&1";
  Result r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running.
    if (!std::getenv("BOMBARD_BIN")) GTEST_SKIP() << "BOMBARD_BIN names the bombard program (CTest sets it)";
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("bombard-cli-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    store_ = (dir_ / "progress.db").string();
    std::string error;
    auto store = bombard::platform::SettingsStore::Open(store_, &error);
    ASSERT_TRUE(store) << error;
    // Exactly one value goes in; the import test relies on it when it expects "Imported 1 values".
    store->SetFloat("Gold", 607.0f);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The Gold the store holds, or -1 when it cannot be opened.
  float Gold(const std::string& store) {
    std::string error;
    auto s = bombard::platform::SettingsStore::Open(store, &error);
    return s ? s->GetFloat("Gold", 0.0f) : -1.0f;
  }

  fs::path dir_;
  std::string store_;
};

TEST_F(CommandLineTest, TimesThatWouldNeverEndAreRefused) {
  const std::string shot = (dir_ / "shot.png").string();
  // 1e309 is beyond the range of a double, while 1e300 is a finite number that still would never
  // pass, so a test for infinity alone would let it through.
  for (const char* bad : {"--after nan", "--after inf", "--after 1e309", "--after -1", "--after 1e300",
                          "--demo --demo-seconds nan", "--demo --demo-seconds -5"}) {
    const Result r = Bombard(std::string(bad) + " --screenshot " + shot + " --store " + store_);
    EXPECT_NE(r.code, 0) << bad << ": " << r.output;
    EXPECT_NE(r.output.find("seconds from 0"), std::string::npos) << bad << ": " << r.output;
  }
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(CommandLineTest, OutputsOntoTheStoreAreRefusedAndTheProgressKept) {
  const std::string before = FileBytes(store_);
  // Besides the store itself, these aim at the -wal and -shm files SQLite keeps beside a database.
  // The last one is spelled with "/./", so comparing the paths as plain text would miss it.
  for (const std::string& args : {"--screenshot " + store_, "--screenshot " + store_ + "-wal",
                                  "--record " + dir_.string() + "/./progress.db-shm --screenshot x.png"}) {
    const Result r = Bombard(args + " --after 0 --store " + store_);
    EXPECT_EQ(r.code, 1) << args << ": " << r.output;
    EXPECT_NE(r.output.find("refusing to write"), std::string::npos) << args << ": " << r.output;
  }
  EXPECT_TRUE(FileBytes(store_) == before);
  EXPECT_FALSE(fs::exists(store_ + "-wal"));
}

TEST_F(CommandLineTest, WritesThatFailOnAFullDiskFailTheRun) {
  // On Linux /dev/full opens normally and fails each write with "no space left", so the error can
  // only be noticed by checking the writes.
  const Result shot = Bombard("--screenshot /dev/full --after 0 --store " + store_);
  EXPECT_NE(shot.code, 0) << shot.output;
  EXPECT_NE(shot.output.find("/dev/full"), std::string::npos) << shot.output;
  const Result record = Bombard("--record /dev/full --screenshot " + (dir_ / "s.png").string() + " --after 0.2 --store " + store_);
  EXPECT_NE(record.code, 0) << record.output;
  EXPECT_NE(record.output.find("session file /dev/full"), std::string::npos) << record.output;
}

TEST_F(CommandLineTest, WithoutAHomeFolderTheStoreMustBeNamed) {
  const Result r = Bombard("--screenshot " + (dir_ / "s.png").string() + " --after 0", "-u HOME -u XDG_DATA_HOME");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("HOME is not set"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--store"), std::string::npos) << r.output;
  // The program inherits this process's current folder, so the relative path looks where a store
  // without a folder would land.
  EXPECT_FALSE(fs::exists("progress.db")) << "nothing lands in the current folder";
}


TEST_F(CommandLineTest, ExportImportAndRestoreFromTheCommandLine) {
  const std::string file = (dir_ / "progress.txt").string();
  Result r = Bombard("--store " + store_ + " --export " + file);
  ASSERT_EQ(r.code, 0) << r.output;
  r = Bombard("--store " + store_ + " --restore");
  EXPECT_EQ(r.code, 1) << "no snapshots yet: " << r.output;
  r = Bombard("--store " + store_ + " --import " + file);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Imported 1 value from"), std::string::npos) << r.output;  // one value, in the singular
  r = Bombard("--store " + store_ + " --restore");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("  1  "), std::string::npos) << r.output;
  r = Bombard("--store " + store_ + " --import " + store_);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("not a Bombard progress file"), std::string::npos) << r.output;
}


// The window's game when saving still fails at exit: it says so, leaves the recovery file, and
// exits non-zero; the next start folds the values back in.
TEST_F(CommandLineTest, AnExitThatCannotSaveSaysSoAndExitsNonZero) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store_.c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  // The open transaction holds the write lock for the whole run of the program, so none of its
  // saves can get through. It is rolled back before the store is reopened below, since folding the
  // values in needs that lock.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Result r = Bombard("--screenshot " + (dir_ / "s.png").string() + " --after 1 --scene SampleScene --store " + store_);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Code 3 keeps a failed save apart from the refusals above, which exit with 1.
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("could not be saved"), std::string::npos) << r.output;
  const std::string recovery = bombard::platform::SettingsStore::RecoveryPath(store_);
  ASSERT_TRUE(fs::exists(recovery)) << r.output;
  std::string error;
  // Opening alone brings the values back and removes the recovery file.
  auto store = bombard::platform::SettingsStore::Open(store_, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetFloat("First_check", 0.0f), 1.0f) << "the new game set up in that session came back";
  EXPECT_FALSE(fs::exists(recovery));
}

// However an output names a file of the store, it is refused once opened, and the progress stays:
// the store's descriptors through /proc and /dev/fd, a link to its shared memory that exists only
// while the game runs, a store whose name is the export's temporary name, and the demo's folder.
TEST_F(CommandLineTest, OutputsThatAliasTheStoreInAnySpellingAreRefused) {
  const std::string shot = " --after 0.2 --scene SampleScene --store " + store_;
  std::vector<std::string> runs = {"--screenshot /dev/fd/4" + shot};
  for (int fd = 3; fd <= 7; ++fd) runs.push_back("--screenshot /proc/self/fd/" + std::to_string(fd) + shot);
  fs::create_symlink(store_ + "-shm", dir_ / "shm-link");
  runs.push_back("--record " + (dir_ / "shm-link").string() + " --screenshot " + (dir_ / "s.png").string() + shot);
  int refused = 0;
  for (const std::string& args : runs) {
    const Result r = Bombard(args);
    refused += r.output.find("refusing to write") != std::string::npos;
    ASSERT_EQ(Gold(store_), 607.0f) << args << ": " << r.output;
  }
  EXPECT_GE(refused, 3) << "the store, its log and its shared memory are among those descriptors";

  const std::string part = (dir_ / "X.part").string();
  bombard::platform::SettingsStore::Open(part, nullptr)->SetFloat("Gold", 5.0f);
  Result r = Bombard("--store " + part + " --export " + (dir_ / "X").string());
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("refusing to write"), std::string::npos) << r.output;
  EXPECT_EQ(Gold(part), 5.0f);
  EXPECT_FALSE(fs::exists(dir_ / "X"));

  // The demo plays a fresh game even in the player's own folder, and leaves that store as it was.
  const fs::path own = dir_ / "home/.local/share/bombard";
  fs::create_directories(own);
  bombard::platform::SettingsStore::Open((own / "progress.db").string(), nullptr)->SetFloat("Gold", 9.0f);
  const std::string before = FileBytes(own / "progress.db");
  r = Bombard("--demo --demo-seconds 5.5 --demo-dir " + own.string(), "-u XDG_DATA_HOME HOME=" + (dir_ / "home").string());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(fs::exists(own / "shot-05s.png")) << r.output;
  EXPECT_TRUE(FileBytes(own / "progress.db") == before) << "the demo played on the player's store";
}

// The simulator's outputs (its tables, its plot, the report's page and band) and the store each run
// starts anew keep off the player's store and the store named with --store, however they are named.
TEST_F(CommandLineTest, TheSimulatorsOutputsKeepOffTheStores) {
  const fs::path own = dir_ / "home/.local/share/bombard";
  fs::create_directories(own);
  const std::string player = (own / "progress.db").string();
  bombard::platform::SettingsStore::Open(player, nullptr)->SetFloat("Gold", 9.0f);
  const std::string home = "-u XDG_DATA_HOME HOME=" + (dir_ / "home").string();
  const fs::path out = dir_ / "sim";
  const std::string sim = " simulate --hours 0.01 --out " + out.string();
  struct Case {
    std::string link, target, args;
  };
  const std::vector<Case> cases = {
      {"active-seed1.csv", player, sim},
      {"active-seed1-clears.csv", player + "-wal", sim},
      {"stages.png", store_, "--store " + store_ + sim},
      {"active-seed1.db", player, sim},
      {"rep/balance.md", player, sim + " --all --seeds 1 --jobs 2 --report " + (out / "rep").string()},
      {"rep/balance-band.json", store_, "--store " + store_ + sim + " --all --seeds 1 --jobs 2 --report " +
                                            (out / "rep").string()},
  };
  for (const Case& c : cases) {
    fs::remove_all(out);
    fs::create_directories(out / "rep");
    fs::create_symlink(c.target, out / c.link);
    const std::string player_before = FileBytes(player), named_before = FileBytes(store_);
    const Result r = Bombard(c.args, home);
    EXPECT_NE(r.code, 0) << c.link << ": " << r.output;
    EXPECT_NE(r.output.find("refusing to"), std::string::npos) << c.link << ": " << r.output;
    EXPECT_TRUE(FileBytes(player) == player_before) << c.link << " wrote over the player's store";
    EXPECT_TRUE(FileBytes(store_) == named_before) << c.link << " wrote over the named store";
    EXPECT_EQ(Gold(player), 9.0f) << c.link;
    EXPECT_EQ(Gold(store_), 607.0f) << c.link;
  }
  // Named plainly, every output is written.
  fs::remove_all(out);
  const Result r = Bombard(sim + " --all --seeds 1 --jobs 2 --report " + (out / "rep").string(), home);
  EXPECT_EQ(r.code, 0) << r.output;
  for (const char* f : {"active-seed1.csv", "active-seed1-clears.csv", "stages.png", "rep/balance.md",
                        "rep/balance-band.json", "rep/balance-stages.png"})
    EXPECT_GT(fs::file_size(out / f), 0u) << f;
}

// An export replaces only a regular file (a link is followed, its target replaced); reading a FIFO
// as a snapshot or a progress file is refused at once instead of waiting forever.
TEST_F(CommandLineTest, SpecialFilesAreNeitherReplacedNorWaitedOn) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  Result r = Bombard("--store " + store_ + " --export " + fifo);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("FIFO"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::is_fifo(fifo));
  for (const std::string& args : {"--restore " + fifo, "--import " + fifo}) {
    r = Bombard("--store " + store_ + " " + args, "", "timeout 20");
    EXPECT_EQ(r.code, 1) << args << ": " << r.output;
    EXPECT_NE(r.output.find("FIFO"), std::string::npos) << args << ": " << r.output;
  }
  const fs::path link = dir_ / "link.txt";
  fs::create_symlink("target.txt", link);
  r = Bombard("--store " + store_ + " --export " + link.string());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(FileBytes(dir_ / "target.txt").find("number Gold 607"), std::string::npos);
}

// Messages that say what is true: a second copy hears "in use" and is offered no restore; an empty
// file name and a number that is not a plain decimal are errors; a read-only store names the file
// that is read-only, and once the player makes it writable the next session saves.
TEST_F(CommandLineTest, MessagesSayWhatIsTrue) {
  std::string kept, error;
  {
    auto running = bombard::platform::SettingsStore::Open(store_, &error);
    ASSERT_TRUE(running->SnapshotNow(&kept, &error)) << error;
    const Result r = Bombard("--screenshot " + (dir_ / "s.png").string() + " --after 0 --store " + store_);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("in use"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("--restore"), std::string::npos) << "a store in use is not damaged: " << r.output;
  }
  // In a home of the test's own, so that even a program that took these would touch no real store.
  const std::string x = (dir_ / "x").string();
  for (const std::string& bad : {"--store \"\" --export " + x, std::string("--export \"\""), "--seed 0x10 --after 0 --screenshot " + x,
                                 "--after 0x1 --screenshot " + x, "scenario --time-limit nan " + x,
                                 "--seed " + std::string(100000, '1'), "--scene " + std::string(100000, 'x')}) {
    const Result r = Bombard(bad, "-u XDG_DATA_HOME HOME=" + dir_.string());
    EXPECT_NE(r.code, 0) << bad.substr(0, 80) << ": " << r.output.substr(0, 500);
    EXPECT_TRUE(r.output.find("decimal") != std::string::npos || r.output.find("must name a file") != std::string::npos ||
                r.output.find("seconds from 0") != std::string::npos || r.output.find("must be one of") != std::string::npos)
        << bad.substr(0, 80) << ": " << r.output.substr(0, 500);
    EXPECT_LT(r.output.size(), 1000u) << bad.substr(0, 80) << ": a long value is cut in the message";
  }
  EXPECT_FALSE(fs::exists(x));

  // As another user when the test runs as root, who may write any file.
  const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  if (geteuid() == 0) {
    fs::permissions(dir_, fs::perms::all);
    for (const auto& e : fs::recursive_directory_iterator(dir_)) ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
  }
  const std::string play = "--screenshot " + (dir_ / "p.png").string() + " --after 0.3 --scene SampleScene --store " + store_;
  const std::string home = "HOME=" + dir_.string();
  fs::permissions(store_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Result r = Bombard(play, home, as);
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("the file \"" + store_ + "\" is read-only"), std::string::npos) << r.output;
  fs::permissions(store_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  r = Bombard(play, home, as);
  EXPECT_EQ(r.code, 0) << "the store is writable again: " << r.output;
  EXPECT_EQ(Gold(store_), 607.0f);
  EXPECT_FALSE(fs::exists(bombard::platform::SettingsStore::RecoveryPath(store_))) << "folded back in and saved";

  // Shared memory left read-only beside a writable store is named as the one that is read-only.
  std::ofstream(store_ + "-shm", std::ios::binary) << std::string(32768, '\0');
  if (geteuid() == 0) ASSERT_EQ(chown((store_ + "-shm").c_str(), 65534, 65534), 0);
  fs::permissions(store_ + "-shm", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  r = Bombard(play, home, as);
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("its shared memory \"" + store_ + "-shm\" is read-only"), std::string::npos) << r.output;
}

}  // namespace
