// The scenario runner's own faults: the exact lines it prints for failed checks and bad lines, the
// summary and exit status, the store it is given, and garbage that must never crash it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sqlite3.h>

#include "scenario/ScenarioRunner.h"

using namespace bombard::scenario;
namespace fs = std::filesystem;

namespace {

// Fixture that runs the runner inside the test process. A test writes scenario files with Write,
// hands them to Run or RunText, and compares the captured text with the expected text. Because Run
// replaces the folder's changing path, whole outputs can be compared exactly.
class ScenarioRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shared by the tests of one process, so each gets its own folder number; the process id keeps
    // test programs running side by side apart.
    static int counter = 0;
    dir_ = fs::temp_directory_path() / ("bombard-runner-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a run that was killed may have left a folder of this name.
    // Removing a path that does not exist is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // GoogleTest calls this after a failed ASSERT too, so the scenario files and any store a test
  // made here go with the folder.
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the full path, ready for Run. `name` may hold subfolders, as in "dir/a/z.scn", and an
  // existing file of that name is replaced, which lets one test call RunText repeatedly.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    fs::create_directories(fs::path(path).parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a runner opens it. Binary mode keeps the bytes as given, including the NUL and
    // non-UTF-8 bytes of the garbage test.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs `paths` with the test scene; returns the output with the folder's path shortened to "T/".
  std::string Run(const std::vector<std::string>& paths, int* code, const std::string& store = "",
                  double time_limit = ScenarioRunner::kDefaultTimeLimit) {
    std::ostringstream out;
    // With an empty store path each scenario file gets a fresh store; a path makes the files share
    // that one and keeps it.
    ScenarioRunner runner({store, true, time_limit}, out);
    *code = runner.Run(paths);
    std::string s = out.str();
    const std::string prefix = dir_.string() + "/";
    // Replaces each occurrence, so "/tmp/bombard-runner-42-0/f.scn:2" becomes "T/f.scn:2". The
    // loop ends because "T/" cannot contain the prefix. The prefix includes the closing slash, so
    // the bare folder name would stay as it is.
    for (size_t at; (at = s.find(prefix)) != std::string::npos;) s.replace(at, prefix.size(), "T/");
    return s;
  }
  // Runs one scenario text as T/f.scn.
  std::string RunText(const std::string& text, int* code) { return Run({Write("f.scn", text)}, code); }

  // Set in SetUp, so it is valid only inside a test body and TearDown.
  fs::path dir_;
};

TEST_F(ScenarioRunnerTest, FailedChecksAreReportedAndTheFileGoesOn) {
  // Starts at a value no test here expects from Run, so a status that was not filled in would
  // show.
  int code = -1;
  const std::string out = RunText(
      "start RunnerTestScene\n"
      "expect RunnerProbe.count == 1\n"
      "expect RunnerProbe.title == \"x\"   # a comment\n"
      "call RunnerProbe.Add 2\n"
      "expect RunnerProbe.count >= 2\n"
      "expect RunnerProbe.count == RunnerProbe.values[0]\n"
      "expect store Gold == store Damage\n"
      "expect store Cash ~= 0.001\n"
      "expect RunnerProbe.Bar.value ~= 5.00001\n"
      "expect RunnerProbe.Panel.visible == true\n"
      "expect sound == \"ding\"\n"
      "expect url == \"\"\n"
      "expect log contains \"hello\"\n"
      "call RunnerProbe.Say \"hello\"\n"
      "expect log lacks \"ell\"\n"
      "expect count part != 2\n"
      "expect live RunnerPart < 3\n"
      "expect quit == true\n",
      &code);
  // Where the right side is itself looked up, its value follows in brackets, as in "(1.5)";
  // literals are printed as written. A url that was not opened is "none", which differs from the
  // empty text. The summary counts files, so fourteen failures still make "1 failed".
  EXPECT_EQ(out,
            "T/f.scn:2: expected RunnerProbe.count == 1, got 0\n"
            "T/f.scn:3: expected RunnerProbe.title == \"x\", got \"probe\"\n"
            "T/f.scn:6: expected RunnerProbe.count == RunnerProbe.values[0] (1.5), got 2\n"
            "T/f.scn:7: expected store Gold == store Damage (1), got 0\n"
            "T/f.scn:8: expected store Cash ~= 0.001, got 0\n"
            "T/f.scn:9: expected RunnerProbe.Bar.value ~= 5.00001, got 5\n"
            "T/f.scn:10: expected RunnerProbe.Panel.visible == true, got false\n"
            "T/f.scn:11: expected sound == \"ding\", got none\n"
            "T/f.scn:12: expected url == \"\", got none\n"
            "T/f.scn:13: expected log contains \"hello\", got no such line in 0 log lines\n"
            "T/f.scn:15: expected log lacks \"ell\", got \"hello\"\n"
            "T/f.scn:16: expected count part != 2, got 2\n"
            "T/f.scn:17: expected live RunnerPart < 3, got 3\n"
            "T/f.scn:18: expected quit == true, got false\n"
            "0 passed, 1 failed\n");
  EXPECT_EQ(code, 1);
}

// Pins the wording of parse, lookup and range errors, one scenario per row. Several rows sit just
// past a limit: 1000001 frames, x = 721 on a canvas 720 wide, index 2 in a list of 2, and
// 3000000000, which does not fit a 32-bit integer.
TEST_F(ScenarioRunnerTest, ABadLineStopsTheFileWithItsReason) {
  struct Case {
    // The scenario line after C++ escapes are resolved: `\\n` in the table reaches the runner as a
    // backslash and an n, which is the bad escape that row is about.
    const char* line;
    // The complete text after the "T/f.scn:2: " location; the comparison is exact, so a change of
    // wording in the runner must be made here too.
    const char* message;
  };
  // Each line runs after `start RunnerTestScene`, so it is line 2; the check after it never runs.
  const Case cases[] = {
      {"jump 3", "unknown command \"jump\""},
      {"\"frames\" 1", "unknown command \"frames\""},
      {"expect RunnerProbe.title == \"abc", "unterminated quote"},
      {"expect RunnerProbe.title == \"a\\n\"", "bad escape in a quoted text (only \\\" and \\\\ are allowed)"},
      {"expect RunnerProbe.title ==\"a\"", "a quote inside a word; put a space before it"},
      {"expect RunnerProbe.title == \"a\"b", "a quoted text must be followed by a space"},
      {"expect Nobody.count == 1", "unknown object \"Nobody\": no behaviour class of that name"},
      {"expect DataController.count == 1", "DataController has no field \"count\""},
      {"expect RunnerProbe.nothing == 1", "RunnerProbe has no field \"nothing\""},
      {"expect RunnerProbe.Button.colour == \"#ffffff\"",
       "unknown property \"colour\" (an object has text, visible, value, min, max, fill, color, enabled, sprite, x, "
       "y, z, scale_x, scale_y, scale_z)"},
      {"expect RunnerProbe.count.text == 1", "RunnerProbe.count is a number; it has no property \"text\""},
      {"expect RunnerProbe.values == 1", "RunnerProbe.values is a list: give an index, RunnerProbe.values[i]"},
      {"expect RunnerProbe.values[2] == 1", "RunnerProbe.values[2] is past the end (2 entries)"},
      {"expect RunnerProbe.count[0] == 1", "RunnerProbe.count is not a list"},
      {"expect RunnerProbe#1.count == 1", "RunnerProbe#1: only 1 live"},
      {"expect RunnerProbe..x == 1", "bad object address \"RunnerProbe..x\": a field name must follow the '.'"},
      {"expect RunnerProbe.values[x] == 1",
       "bad object address \"RunnerProbe.values[x]\": [ must hold a whole number index"},
      {"expect RunnerProbe.Bar.text == \"\"", "RunnerProbe.Bar.text has no label"},
      {"expect RunnerProbe.Icon.value == 1", "RunnerProbe.Icon.value has no slider"},
      {"call RunnerProbe.Jump", "RunnerProbe has no operation \"Jump\""},
      {"call RunnerProbe.Add", "RunnerProbe.Add takes a whole number: call RunnerProbe.Add N"},
      {"call RunnerProbe.Add 1.5", "RunnerProbe.Add takes a whole number: call RunnerProbe.Add N"},
      {"call RunnerProbe.Add 3000000000", "RunnerProbe.Add takes a whole number: call RunnerProbe.Add N"},
      {"call RunnerProbe.Tap 1", "RunnerProbe.Tap takes no argument: call RunnerProbe.Tap"},
      {"call RunnerProbe.Rename name", "\"name\" is not an argument: write a text in double quotes"},
      {"call RunnerProbe", "usage: call OBJ.OP [ARG], not RunnerProbe"},
      {"expect store Gld == 1", "unknown key \"Gld\""},
      {"expect has shop_buy_checkx == true", "unknown key \"shop_buy_checkx\""},
      {"expect store Gold = 1", "unknown operator \"=\" (==, !=, <, <=, >, >=, ~=)"},
      {"expect store Gold ==", "a value is missing at the end of the line"},
      {"expect store Gold == 1 2", "unexpected \"2\" after the value"},
      {"expect store Gold == lots", "\"lots\" is not a value: write a text in double quotes"},
      {"expect store Gold == \"1\"", "cannot compare a number with a text"},
      {"expect RunnerProbe.title < \"b\"", "texts and flags compare only with == or !="},
      {"expect store Gold == 1e40", "number 1e40 is out of range"},
      {"expect live Nobody == 0", "unknown object \"Nobody\": no behaviour class of that name"},
      {"expect muted voice == true", "usage: expect muted effects|music OP true|false"},
      {"expect", "usage: expect WHAT OP VALUE"},
      {"frames abc", "frames must be a whole number from 0 to 1000000, not abc"},
      {"frames -1", "frames must be a whole number from 0 to 1000000, not -1"},
      {"frames 1000001", "frames must be a whole number from 0 to 1000000, not 1000001"},
      {"frames 99999999999999999999999", "frames must be a whole number from 0 to 1000000, not 99999999999999999999999"},
      {"advance 1e30", "advance 1e30 would run more than 1000000 frames"},
      {"advance -1", "advance needs a number of seconds of 0 or more"},
      {"frametime 0", "frametime must be more than 0 and at most 60 seconds"},
      {"frametime 1e-50", "frametime must be more than 0 and at most 60 seconds"},
      {"set RunnerProbe.count 1.5", "RunnerProbe.count takes a whole number, not 1.5"},
      {"set RunnerProbe.flag 1", "RunnerProbe.flag takes true or false, not 1"},
      {"set RunnerProbe.Button 1", "RunnerProbe.Button is an object: set one of its properties, RunnerProbe.Button.PROP"},
      {"set RunnerProbe.Icon.color \"red\"", "RunnerProbe.Icon.color takes a colour \"#rrggbb\", not \"red\""},
      {"tap RunnerProbe.Bar", "RunnerProbe.Bar is not a button"},
      {"tap RunnerProbe.count", "RunnerProbe.count is not an object"},
      {"type RunnerProbe.Entry abc", "type needs the text in double quotes"},
      {"key down escape", "unknown key name \"escape\" (back, left or right)"},
      {"touch 721 10", "touch point must lie on the 720x1280 canvas"},
      {"click 721 10", "click point must lie on the 720x1280 canvas"},
      {"press 10 -1", "press point must lie on the 720x1280 canvas"},
      {"click x 10", "click X must be a number, not x"},
      {"click 10", "usage: click X Y"},
      {"release 10 10", "release X Y: no finger is down (press X Y first)"},
      {"store set Gold", "usage: store set KEY NUMBER"},
      {"store put Gold 1", "usage: store set KEY NUMBER | store seti KEY INTEGER | store del KEY"},
      {"store seti Gold 0.5", "store seti must be a whole number from -2147483648 to 2147483647, not 0.5"},
      {"rng int 1.5", "rng int must be a whole number from -2147483648 to 2147483647, not 1.5"},
      {"seed -1", "seed must be a whole number from 0 to 4294967295, not -1"},
      {"net maybe", "usage: net on|off"},
      {"setting coupon9 X", "unknown setting \"coupon9\""},
      {"setting coupon1", "usage: setting NAME VALUE"},
      {"setting ad_test yes", "setting \"ad_test\" must be true or false, not \"yes\""},
      {"print store", "usage: print store KEY"},
      {"print", "usage: print store KEY | print OBJ.FIELD[.PROP]"},
      {"dump everything", "usage: dump store"},
      {"ad fill maybe", "usage: ad fill on|off | ad earn | ad close | ad leave"},
      {"ad watch", "usage: ad fill on|off | ad earn | ad close | ad leave"},
      {"expect ad shown == true", "usage: expect ad loaded|unit|devices OP VALUE"},
      {"start Nowhere", "cannot start \"Nowhere\": unknown scene \"Nowhere\""},
      {"purchase now", "usage: purchase ok | purchase cancel | purchase fail"},
      {"setting store_test maybe", "setting \"store_test\" must be true or false, not \"maybe\""},
  };
  for (const Case& c : cases) {
    // All rows share the same two checks below, so without this a failure would not tell which row
    // caused it.
    SCOPED_TRACE(c.line);
    int code = -1;
    const std::string out = RunText(std::string("start RunnerTestScene\n") + c.line + "\nexpect quit == true\n", &code);
    EXPECT_EQ(out, std::string("T/f.scn:2: ") + c.message + "\n0 passed, 1 failed\n");
    EXPECT_EQ(code, 1);
  }
}

TEST_F(ScenarioRunnerTest, AProductTableThatCannotBeReadStopsTheStartNamingTheSetting) {
  int code = -1;
  EXPECT_EQ(RunText("setting products /nowhere/products.json\nstart SampleScene\n", &code),
            "T/f.scn:2: setting \"products\": /nowhere/products.json: the product table cannot be read\n"
            "0 passed, 1 failed\n");
  EXPECT_EQ(code, 1);
}

// Each line is the first of its file, hence the location 1. Store commands are not in the list
// because they work without a scene, as the store tests below rely on.
TEST_F(ScenarioRunnerTest, CommandsThatNeedAGameSayWhenNoneIsRunning) {
  for (const char* line : {"frames 1", "call RunnerProbe.Add 1", "tap RunnerProbe.Button", "expect count part == 0",
                           "set RunnerProbe.count 1", "print RunnerProbe.count"}) {
    SCOPED_TRACE(line);
    int code = -1;
    EXPECT_EQ(RunText(std::string(line) + "\n", &code),
              "T/f.scn:1: no scene is running: start one first (start SampleScene)\n0 passed, 1 failed\n");
  }
}

TEST_F(ScenarioRunnerTest, DrawsOutsideTheirRangeAndFailedSceneChangesStopTheFile) {
  int code = -1;
  EXPECT_EQ(RunText("start RunnerTestScene\nrng int 0\nrng int 1\ncall RunnerProbe.Roll\nexpect quit == true\n", &code),
            "T/f.scn:4: dictated integer 0 is outside the range [1, 7)\n0 passed, 1 failed\n");
  // The range for reals includes both ends, unlike the one for integers, so 1.0 would be accepted
  // and 1.5 is not.
  EXPECT_EQ(RunText("start RunnerTestScene\nrng real 1.5\ncall RunnerProbe.Roll\n", &code),
            "T/f.scn:3: dictated real 1.5 is outside the range [0, 1]\n0 passed, 1 failed\n");
  // A scene the game asks for during a frame, which cannot be built, is a failure of that frame.
  EXPECT_EQ(RunText("start RunnerTestScene\ncall RunnerProbe.Goto \"Nowhere\"\nframes 5\n", &code),
            "T/f.scn:3: the game could not change scenes: unknown scene \"Nowhere\"\n"
            "0 passed, 1 failed\n");
}

// Mistakes the game itself notices, which would otherwise just leave something undone, stop the
// scenario at the command that brought them out. The expected texts include the advice on how to
// put it right.
TEST_F(ScenarioRunnerTest, ProblemsTheGameMeetsFailTheFileWithTheirMend) {
  int code = -1;
  EXPECT_EQ(RunText("start RunnerTestScene\ncall RunnerProbe.Schedule \"Fly\"\nexpect quit == true\n", &code),
            "T/f.scn:2: the game met a problem: timed call Fly on RunnerProbe refused: RunnerProbe has no "
            "operation Fly; add .op(\"Fly\", &RunnerProbe::Fly) to RunnerProbe::Describe\n0 passed, 1 failed\n");
  EXPECT_EQ(code, 1);
  // The command names a valid operation, but the object it depends on was not set. Doing nothing
  // counts as a failure here, and the message gives the object's place in the scene.
  EXPECT_EQ(RunText("start RunnerTestScene\nframes 1\ncall RunnerProbe.Poke\n", &code),
            "T/f.scn:3: the game met a problem: RunnerProbe.Poke does nothing: its reference helper is not set; "
            "give the RunnerProbe of \"Canvas/Probe\" a \"helper\" in the scene's content\n0 passed, 1 failed\n");
  // A timed call the class has is no problem.
  EXPECT_EQ(RunText("start RunnerTestScene\ncall RunnerProbe.Schedule \"Ding\"\nframes 1\n"
                    "expect RunnerProbe.dings == 1\n", &code),
            "1 passed, 0 failed\n");
}

// The files are run in the order hang, crash, pass, so the last one passes only if neither earlier
// game took the runner down with it.
TEST_F(ScenarioRunnerTest, AFileThatNeverEndsOrCrashesFailsAloneAndTheRunGoesOn) {
  // The failing check before the hang must still be printed, which shows that output made before
  // the time limit is not lost when the game is stopped.
  const std::string hang = Write("a.scn", "start RunnerTestScene\nexpect RunnerProbe.count == 7\ncall RunnerProbe.Hang\n");
  const std::string crash = Write("b.scn", "start RunnerTestScene\nframes 2\ncall RunnerProbe.Crash\n");
  const std::string pass = Write("c.scn", "start RunnerTestScene\nframes 1\n");
  int code = -1;
  // A steady clock, so that a change of the system time during the run cannot upset the
  // measurement.
  const auto t0 = std::chrono::steady_clock::now();
  // The limit leaves a loaded machine time to start each game; the hang alone reaches it.
  EXPECT_EQ(Run({hang, crash, pass}, &code, "", 3.0),
            "T/a.scn:2: expected RunnerProbe.count == 7, got 0\n"
            "T/a.scn:3: time limit\n"
            "T/b.scn:3: the game ended with signal 6 (Aborted)\n"
            "1 passed, 2 failed\n");
  EXPECT_EQ(code, 1);
  // One 3 second limit plus three game starts fits well within 20 seconds; the wide margin is for
  // slow machines while still noticing a limit that is applied far too late.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
}

// Folders are searched with their subfolders. The files are written out of order on purpose, so
// that the order of the output has to come from sorting.
TEST_F(ScenarioRunnerTest, TheSummaryCountsFilesAndFoldersRunSortedByPath) {
  Write("dir/b.scn", "start RunnerTestScene\nexpect RunnerProbe.count == 9\n");
  Write("dir/a/z.scn", "start RunnerTestScene\nexpect RunnerProbe.count == 0\n");
  Write("dir/a.scn", "start RunnerTestScene\nexpect RunnerProbe.count == 8\n");
  // Its text would fail as an unknown command, giving "3 failed", if files without the .scn ending
  // were run.
  Write("dir/notes.txt", "not a scenario\n");
  fs::create_directories(dir_ / "empty");
  int code = -1;
  // z.scn prints nothing because it passes; only the count of 1 shows that it was found in the
  // subfolder.
  EXPECT_EQ(Run({(dir_ / "dir").string()}, &code),
            "T/dir/a.scn:2: expected RunnerProbe.count == 8, got 0\n"
            "T/dir/b.scn:2: expected RunnerProbe.count == 9, got 0\n"
            "1 passed, 2 failed\n");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(Run({(dir_ / "dir/a/z.scn").string()}, &code), "1 passed, 0 failed\n");
  EXPECT_EQ(code, 0);
  // A missing path and a folder without scenarios each count as one failed file and do not prevent
  // the remaining arguments from running. A mistyped path therefore cannot end in status 0.
  EXPECT_EQ(Run({(dir_ / "missing.scn").string(), (dir_ / "empty").string(), (dir_ / "dir/a/z.scn").string()}, &code),
            "T/missing.scn: no such file or folder\n"
            "T/empty: no scenario files (*.scn) below this folder\n"
            "1 passed, 2 failed\n");
  EXPECT_EQ(code, 1);
}

TEST_F(ScenarioRunnerTest, EachFileGetsAFreshStoreUnlessOneIsGiven) {
  const std::string write = Write("w.scn", "store set Gold 5\nstore seti agree 1\n");
  // On a fresh store the number reads as 0 and the key is absent, so both lines fail unless
  // w.scn's writes carry over.
  const std::string read = Write("r.scn", "expect store Gold == 5\nexpect has agree == true\n");
  int code = -1;
  EXPECT_EQ(Run({write, read}, &code),
            "T/r.scn:1: expected store Gold == 5, got 0\nT/r.scn:2: expected has agree == true, got false\n"
            "1 passed, 1 failed\n");
  // With a store file the runs share it, and it is kept.
  const std::string store = (dir_ / "player.db").string();
  // Two separate calls, each with its own runner, so the values can pass from one to the other
  // only through the file. The writing run must come first.
  EXPECT_EQ(Run({write}, &code, store), "1 passed, 0 failed\n");
  EXPECT_EQ(Run({read}, &code, store), "1 passed, 0 failed\n");
  EXPECT_TRUE(fs::exists(store));
}

TEST_F(ScenarioRunnerTest, AStoreFileThatCannotBeReadIsNamedAndLeftAlone) {
  const std::string bad = Write("bad.db", "my notes, not a store\n");
  const std::string scenario = Write("f.scn", "store set Gold 5\n");
  int code = -1;
  const std::string out = Run({scenario}, &code, bad);
  // Status 2 sets a store that cannot be used apart from 1, which means that scenario files
  // failed.
  EXPECT_EQ(code, 2);
  // rfind with position 0 can match only at the start, so this tests how the text begins. The text
  // is checked in pieces, leaving the rest of the wording free.
  EXPECT_EQ(out.rfind("cannot use the store: ", 0), 0u) << out;
  EXPECT_NE(out.find("T/bad.db"), std::string::npos) << out;
  EXPECT_NE(out.find("not a store database"), std::string::npos) << out;
  std::ifstream in(bad, std::ios::binary);
  // The scenario wanted to write Gold, so unchanged contents prove that the refused file was not
  // replaced by a new store.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "my notes, not a store\n");
}

TEST_F(ScenarioRunnerTest, GarbageLinesGiveOneClearErrorAndNeverCrash) {
  // Words the runner knows, mixed with noise, in random orders: every line either runs or stops
  // the file with one located message.
  const std::vector<std::string> vocab = {
      "start", "RunnerTestScene", "frames", "advance", "call", "expect", "store", "set", "seti", "del", "tap",
      "show", "hide", "contact", "rng", "int", "real", "key", "down", "touch", "type", "print", "dump", "==", "~=",
      "<", "\"", "\"x\"", "#", "1", "-1", "0.5", "1e308", "1e-400", "99999999999999999999", "RunnerProbe.count",
      "RunnerProbe.Button.text", "RunnerProbe.values[9]", "RunnerPart#7.hits", "RunnerProbe.parts[1].x", ".",
      "#3", "[", "]", "\\", "none", "true", "Gold", "store", "RunnerProbe.Add", "RunnerProbe..", "a.b.c.d",
      "RunnerProbe.values[99999999999]", "\xff\xfe", std::string("\0", 1), "\t", "RunnerProbe.inner.visible"};
  // The fixed seed gives the same files on each run of one build, so a failure can be repeated;
  // the checks print the body that caused it.
  std::mt19937 rng(11);
  for (int file = 0; file < 60; ++file) {
    std::string body = "start RunnerTestScene\n";
    for (int line = 0; line < 8; ++line) {
      const int n = 1 + int(rng() % 6);
      // About one word in four gets no space after it, which joins words and puts quotes in the
      // middle of others. The NUL entry in the list needs its explicit length, since a plain "\0"
      // literal would make an empty string.
      for (int i = 0; i < n; ++i) body += vocab[rng() % vocab.size()] + (rng() % 4 ? " " : "");
      body += "\n";
    }
    int code = -1;
    const std::string out = RunText(body, &code);
    // The last line is the summary; every other line is located in the file.
    std::istringstream lines(out);
    std::vector<std::string> all;
    for (std::string l; std::getline(lines, l);) all.push_back(l);
    // This must be an ASSERT: all.back() below is undefined on an empty vector.
    ASSERT_FALSE(all.empty()) << body;
    EXPECT_TRUE(all.back() == "1 passed, 0 failed" || all.back() == "0 passed, 1 failed") << body << out;
    // The status has to agree with the summary, whichever of the two outcomes the random lines
    // lead to.
    EXPECT_EQ(code, all.back() == "1 passed, 0 failed" ? 0 : 1);
    // Written as i + 1 < size to leave out the summary line without subtracting from an unsigned
    // size.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
      if (all[i].find(" = ") != std::string::npos) continue;  // print and dump lines
      EXPECT_EQ(all[i].rfind("T/f.scn:", 0), 0u) << body << out;
    }
  }
}

// The command line: exit status through the real program.
int RunProgram(const std::string& args) {
  // Callers must make sure the variable is set, because building a std::string from a null pointer
  // is undefined; the test below skips itself first.
  const char* bin = std::getenv("BOMBARD_BIN");
  // The shell splits `args` at spaces, so options and several paths can be passed as one string.
  // The output is dropped because only the status matters here.
  const int status = std::system((std::string(bin) + " " + args + " >/dev/null 2>&1").c_str());
  // std::system returns a wait status, in which exit code 1 is stored as 256 on Linux, so it must
  // be decoded. The -1 cannot be mistaken for a real exit code, which lies between 0 and 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ScenarioRunnerTest, TheProgramExitsNonZeroExactlyWhenAFileFails) {
  // The skip also returns from the test, so RunProgram is not reached without a program to run.
  if (!std::getenv("BOMBARD_BIN")) GTEST_SKIP() << "BOMBARD_BIN names the bombard program (CTest sets it)";
  const std::string pass = Write("p.scn", "store set Gold 1\nexpect store Gold == 1\n");
  const std::string fail = Write("q.scn", "expect store Gold == 1\n");
  const std::string test_scene = Write("t.scn", "start RunnerTestScene\n");
  const std::string bad_store = Write("bad.db", "not a store\n");
  EXPECT_EQ(RunProgram("scenario " + pass), 0);
  // The first file sets Gold to 1, yet the second still reads 0 from its own fresh store and
  // fails. With a shared store both would pass and the status would be 0.
  EXPECT_EQ(RunProgram("scenario " + pass + " " + fail), 1);
  EXPECT_NE(RunProgram("scenario --store " + bad_store + " " + pass), 0);
  // The runner's own test scene is there in scenario mode (the window never offers it).
  EXPECT_EQ(RunProgram("scenario " + test_scene), 0);
  // Giving no scenario at all is an error, not a run of zero files that passes.
  EXPECT_NE(RunProgram("scenario"), 0);
  EXPECT_EQ(RunProgram("scenario --time-limit 30 " + pass), 0);
  EXPECT_NE(RunProgram("scenario --time-limit -1 " + pass), 0);
  EXPECT_NE(RunProgram("scenario --time-limit soon " + pass), 0);
}


// Progress that cannot be saved: said at the line where saving started to fail, and a file whose
// values are still unsaved when it ends fails, with the recovery file named.
TEST_F(ScenarioRunnerTest, SavesThatStillFailAtTheEndFailTheFile) {
  const std::string store = (dir_ / "progress.db").string();
  {
    // This first run creates the store while nobody holds it, so the later failure can come only
    // from saving and not from opening a new file.
    int code = -1;
    Run({Write("a.scn", "store set Gold 1\n")}, &code, store);
    ASSERT_EQ(code, 0);
  }
  sqlite3* other = nullptr;  // another program holds the write lock for the whole run
  ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);  // the game may be writing just now
  // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement. The
  // store is in write-ahead-log mode, so others can still read it, and the run below can open it
  // but not save.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  int code = -1;
  const std::string out = Run({Write("b.scn", "store set Gold 5\nstart RunnerTestScene\nframes 3\nexpect store Gold == 5\n")},
                              &code, store);
  // Released only after Run has returned, so the last attempts to save at the end of the file meet
  // the lock as well.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("T/b.scn:3: saving fails"), std::string::npos) << out;
  // Gold is the one value written, hence the singular; the count covers what is still unsaved at
  // the end.
  EXPECT_NE(out.find("1 value could not be saved"), std::string::npos) << out;
  EXPECT_NE(out.find("progress.db.recovery"), std::string::npos) << out;
  // The leading space keeps a count such as "11 failed" from matching.
  EXPECT_NE(out.find(" 1 failed\n"), std::string::npos) << out;
}

}  // namespace
