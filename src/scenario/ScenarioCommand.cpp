/*
 * Declares the `scenario` subcommand and carries out what was parsed. The first function ties each
 * option to a member of ScenarioCommand by reference, so that struct must stay in place until
 * parsing is over; the second then lists the files or hands the finished options to a
 * ScenarioRunner.
 */
#include "scenario/ScenarioCommand.h"

#include <cstdlib>
#include <iostream>

#include "scenario/CommandLineChecks.h"

namespace bombard::scenario {

namespace {

// Only the exact text "1" counts as set; "true", "01" and an unset variable do not.
bool EnvFlag(const char* name) {
  const char* v = std::getenv(name);
  return v && std::string(v) == "1";
}

}  // namespace

void AddScenarioCommand(CLI::App& app, ScenarioCommand& cmd) {
  CLI::App* scenario = app.add_subcommand("scenario", "play scenario files headless and check them");
  cmd.command = scenario;
  namespace cli = bombard::scenario;
  scenario->add_option("--store", cmd.options.store_path, "run against this store file (kept) instead of fresh ones")
      ->check(cli::kFileName);
  scenario->add_option("--time-limit", cmd.options.time_limit,
                       "seconds of wall time each file may run before it fails (0: no limit)")
      ->default_val(ScenarioRunner::kDefaultTimeLimit)
      ->check(cli::kDecimal)
      ->check(CLI::Range(0.0, 1e6));
  scenario->add_flag("--list", cmd.list, "print the scenario files the paths name, one a line, and run none");
  // The runner's own test scene, for its tests only (also BOMBARD_TEST_SCENES=1); not in the help.
  scenario->add_flag("--test-scenes", cmd.options.test_scenes)->group("");
  scenario->add_option("paths", cmd.paths, "scenario files, or folders of *.scn files")->required()->check(cli::kFileName);
}

int RunScenarioCommand(ScenarioCommand& cmd, const std::string& store_path) {
  // Problems go to the error stream, so the output holds nothing but file names. Files that were
  // found are printed even when another path failed, and the status is then 1.
  if (cmd.list) {
    std::vector<std::string> problems;
    for (const std::string& f : ScenarioRunner::Collect(cmd.paths, &problems)) std::cout << f << "\n";
    for (const std::string& p : problems) std::cerr << p << "\n";
    return problems.empty() ? 0 : 1;
  }
  if (cmd.options.store_path.empty()) cmd.options.store_path = store_path;
  // The environment can switch the test scenes on but cannot switch off the flag.
  cmd.options.test_scenes = cmd.options.test_scenes || EnvFlag("BOMBARD_TEST_SCENES");
  ScenarioRunner runner(cmd.options, std::cout);
  return runner.Run(cmd.paths);
}

}  // namespace bombard::scenario
