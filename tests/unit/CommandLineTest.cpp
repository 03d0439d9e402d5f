// The program's command line, through the real binary: numbers that would never finish, outputs that
// would overwrite the store or vanish on a full disk, and a missing home folder, each refused clearly.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/store/SettingsStore.h"
#include "FileBytes.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string output;
};

Result Bombard(const std::string& args, const std::string& env = "") {
  const char* bin = std::getenv("BOMBARD_BIN");
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " SDL_AUDIODRIVER=dummy " + bin + " " + args + " 2>&1";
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
    if (!std::getenv("BOMBARD_BIN")) GTEST_SKIP() << "BOMBARD_BIN names the bombard program (CTest sets it)";
    dir_ = fs::temp_directory_path() / ("bombard-cli-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    store_ = (dir_ / "progress.db").string();
    std::string error;
    auto store = bombard::platform::SettingsStore::Open(store_, &error);
    ASSERT_TRUE(store) << error;
    store->SetFloat("Gold", 607.0f);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string store_;
};

TEST_F(CommandLineTest, TimesThatWouldNeverEndAreRefused) {
  const std::string shot = (dir_ / "shot.png").string();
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
  EXPECT_NE(r.output.find("Imported 1 values"), std::string::npos) << r.output;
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
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Result r = Bombard("--screenshot " + (dir_ / "s.png").string() + " --after 1 --scene SampleScene --store " + store_);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("could not be saved"), std::string::npos) << r.output;
  const std::string recovery = bombard::platform::SettingsStore::RecoveryPath(store_);
  ASSERT_TRUE(fs::exists(recovery)) << r.output;
  std::string error;
  auto store = bombard::platform::SettingsStore::Open(store_, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetFloat("First_check", 0.0f), 1.0f) << "the new game set up in that session came back";
  EXPECT_FALSE(fs::exists(recovery));
}

}  // namespace
