// `bombard-headless scenario FILE|DIR...`: the scenario runner without the window, drawing or sound.
#include <string>

#include <CLI/CLI.hpp>

#include "scenario/CommandLineChecks.h"
#include "scenario/ScenarioCommand.h"

int main(int argc, char** argv) {
  CLI::App app{"Bombard's scenario runner, built without the front end."};
  // Minimum and maximum are both one, so a bare call is a parse error.
  app.require_subcommand(1, 1);
  std::string store_path;
  app.add_option("--store", store_path, "the store file to run against (kept)")->check(bombard::scenario::kFileName);
  bombard::scenario::ScenarioCommand scenario;
  bombard::scenario::AddScenarioCommand(app, scenario);
  // The macro returns from main on --help or a bad argument; without --store, the runner receives
  // an empty path.
  CLI11_PARSE(app, argc, argv);
  return bombard::scenario::RunScenarioCommand(scenario, store_path);
}
