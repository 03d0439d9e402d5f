// The `scenario` command line, shared by the window's binary and the headless one.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "scenario/ScenarioRunner.h"

namespace bombard::scenario {

struct ScenarioCommand {
  CLI::App* command = nullptr;
  ScenarioRunner::Options options;
  std::vector<std::string> paths;
  bool list = false;
};

// Adds the `scenario` subcommand and its options to `app`; `cmd` receives what is parsed.
void AddScenarioCommand(CLI::App& app, ScenarioCommand& cmd);
// Runs the parsed command; `store_path` is the program's own --store, used when the subcommand
// names none. Returns the process's exit status.
int RunScenarioCommand(ScenarioCommand& cmd, const std::string& store_path);

}  // namespace bombard::scenario
