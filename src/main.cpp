// `bombard`: the game in a window; `bombard scenario FILE|DIR...`: scenario files played headless.
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "frontend/StagePlot.h"
#include "frontend/Monkey.h"
#include "frontend/desktop/Window.h"
#include "scenario/CommandLineChecks.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreBackups.h"
#include "scenario/ScenarioCommand.h"
#include "simulate/Bot.h"
#include "simulate/SimulateCommand.h"

namespace {

// Game seconds: a finite number from 0 to a week (a NaN, an infinity or a negative time would never end).
const CLI::Validator kGameSeconds(
    [](std::string& text) -> std::string {
      // CLI11 reads an empty return as accepted and any other string as the error to show. The
      // tests stop at the first failure, so the conversion sees only text that passed IsDecimal.
      // isfinite needs its own test because both comparisons are false for a NaN. The upper bound
      // is 7 * 24 * 3600 = 604800 and is itself allowed: 604800 passes, 604801 is refused.
      double v = 0;
      if (!bombard::scenario::IsDecimal(text) || !CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || v < 0 ||
          v > 7 * 24 * 3600)
        return "must be a number of seconds from 0 to 604800, not " + bombard::platform::Quoted(text);
      return {};
    },
    "SECONDS");

}  // namespace

// Options are bound by reference to local variables, which keep their defaults for whatever the
// command line leaves out; one branch then runs and gives the exit code. The tests go in a fixed
// order: simulate, the store commands, monkey, scenario and last the window. So --export FILE
// before monkey exports and quits without a monkey run.
int main(int argc, char** argv) {
  using bombard::frontend::WindowOptions;
  namespace p = bombard::platform;
  namespace cli = bombard::scenario;

  CLI::App app{"Bombard: airplanes bomb monsters. With no command, the game plays in a window."};
  // Zero subcommands are accepted but two are not; a plain call falls through to RunWindow at the
  // end.
  app.require_subcommand(0, 1);

  WindowOptions window;
  app.add_option("--store", window.store_path, "the player's store file (default: $XDG_DATA_HOME/bombard/progress.db)")->check(cli::kFileName);
  app.add_option("--screenshot", window.screenshot, "write a PNG of the screen after --after seconds, then quit")->check(cli::kFileName);
  app.add_option("--after", window.screenshot_after, "seconds of game time before the screenshot")->check(kGameSeconds);
  app.add_option("--record", window.record, "write the session as a scenario file")->check(cli::kFileName);
  app.add_flag("--demo", window.demo, "play the unattended demo");
  app.add_flag("--offscreen", window.offscreen, "never open a visible window");
  app.add_option("--scene", window.scene, "the first scene: Intro (the default: terms, then loading), SampleScene (the game) or Preview (the animation preview)")
      ->check(cli::OneOf({"Intro", "SampleScene", "Preview"}));
  app.add_option("--demo-dir", window.demo_dir, "folder for the demo's screenshots")->check(cli::kFileName);
  app.add_option("--demo-seconds", window.demo_seconds, "seconds of game time the demo plays")->check(kGameSeconds);
  app.add_option("--seed", window.seed, "random seed (0: from the clock)")->check(cli::kDecimal);
  app.add_option("--settings", window.settings_path,
                 "the operator's settings file (default: $XDG_CONFIG_HOME/bombard/settings.json)")->check(cli::kFileName);

  std::string restore, export_file, import_file;
  // expected(0, 1) lets --restore stand alone. The string then stays empty, just as when the
  // option is absent, so the code below asks app.count whether it was given.
  app.add_option("--restore", restore, "list the store's snapshots; with N (or a snapshot file), restore that one")
      ->check(cli::kFileName)
      ->expected(0, 1);
  app.add_option("--export", export_file, "write the progress to FILE as a checked text file, then quit")->check(cli::kFileName);
  app.add_option("--import", import_file, "replace the progress with FILE's (checked first; a snapshot is kept)")
      ->check(cli::kFileName);

  CLI::App* monkey = app.add_subcommand("monkey", "random player actions on the game, headless, checked after each");
  bombard::frontend::MonkeyOptions monkey_options;
  // This seed is separate from the window's: bombard --seed 5 monkey sets window.seed, while
  // bombard monkey --seed 5 sets this one.
  monkey->add_option("--seed", monkey_options.seed, "random seed of the actions")->check(cli::kDecimal);
  // The int64_t casts are needed for the upper bound: 1 << 40 is 1099511627776, beyond a 32-bit
  // int.
  monkey->add_option("--ops", monkey_options.ops, "how many actions")->check(cli::kDecimal)->check(CLI::Range(int64_t(1), int64_t(1) << 40));
  monkey->add_option("--out", monkey_options.out_dir, "folder for the scenario file of a failed run (default: here)")->check(cli::kFileName);

  bombard::scenario::ScenarioCommand scenario;
  // Must run before the parse and before scenario.command is dereferenced below.
  bombard::scenario::AddScenarioCommand(app, scenario);

  CLI::App* simulate = app.add_subcommand("simulate", "bots play the game headless for hours: time series, table, plot");
  bombard::simulate::SimulateArgs sim;
  std::string profiles_help;
  // Find's result is dereferenced without a test, so every name in Names() needs a profile that
  // Find knows. This loop runs on each start, even when simulate is not asked for.
  for (const std::string& name : bombard::simulate::BotProfile::Names())
    profiles_help += "\n  " + name + ": " + bombard::simulate::BotProfile::Find(name)->about;
  simulate->add_option("--profile", sim.profile, "the player: " + bombard::simulate::BotProfile::NameList() + profiles_help)
      ->check(cli::OneOf(bombard::simulate::BotProfile::Names()));
  // The shortest run is 0.001 hours, or 3.6 seconds; zero is refused.
  simulate->add_option("--hours", sim.hours, "hours of the player's life to play")->check(cli::kDecimal)->check(CLI::Range(0.001, 10000.0));
  simulate->add_option("--seed", sim.seed, "random seed (with --all, the first of the seeds)")->check(cli::kDecimal);
  simulate->add_option("--out", sim.out_dir, "folder for the CSV files and the plot (one run at a time writes it)")
      ->check(cli::kFileName);
  simulate->add_flag("--all", sim.all, "every profile over several seeds on all cores, with the table of medians");
  simulate->add_option("--seeds", sim.seeds, "seeds per profile with --all")->check(cli::kDecimal)->check(CLI::Range(1, 1000));
  simulate->add_option("--jobs", sim.jobs, "runs at once with --all (default: one per core)")->check(cli::kDecimal)->check(CLI::Range(1, 1024));
  simulate->add_option("--frame-time", sim.frame_time, "seconds per frame")->check(cli::kDecimal)->check(CLI::Range(0.001, 0.1));
  simulate->add_option("--check", sim.check, "a balance band file: play its runs again, fail when one leaves it")
      ->check(cli::kFileName);
  simulate->add_option("--report", sim.report_dir,
                       "with --all: write the goals' figures and the stage table into DIR/balance.md, the band into "
                       "DIR/balance-band.json, the plot into DIR/balance-stages.png")
      ->check(cli::kFileName);
  // An empty group name keeps an option out of the help text while it still parses.
  simulate->add_flag("--quiet", sim.quiet, "no progress bar, table or plot")->group("");
  simulate->add_flag("--part-of-all", sim.part_of_all, "a run of --all, under its folder lock")->group("");
  simulate->add_flag("--replot", sim.replot, "with --all: table and plot of the runs already in --out");

  CLI11_PARSE(app, argc, argv);

  if (*simulate) {
    sim.store = window.store_path;
    // RunSimulate gets the drawing as a callback. Its runs parameter is generic: whatever iterates
    // as pairs of profile and points fits, and each pair becomes one line of the plot, in the same
    // order.
    auto plot = [](const auto& runs, const std::string& title, const std::string& note, const std::string& path,
                   const std::vector<std::string>& stores, std::string* error) {
      std::vector<bombard::frontend::PlotLine> lines;
      for (const auto& [profile, points] : runs) lines.push_back({profile, points});
      return bombard::frontend::WriteStagePlot(lines, title, note, path, stores, error);
    };
    return bombard::simulate::RunSimulate(sim, std::cout, std::cerr, plot);
  }

  if (app.count("--restore") || !export_file.empty() || !import_file.empty()) {
    const std::string store = window.store_path.empty() ? p::DefaultStorePath() : window.store_path;
    if (store.empty()) {
      std::cerr << "bombard: cannot tell where the progress is kept: HOME is not set. Name the store with --store PATH.\n";
      return 1;
    }
    std::string out, err;
    int code = 0;
    // One command runs per call, import before export before restore: with both --import and
    // --export given, only the import happens. An empty restore here means --restore came without
    // a value, so the snapshots are listed.
    if (!import_file.empty()) code = p::ImportCommand(store, import_file, &out, &err);
    else if (!export_file.empty()) code = p::ExportCommand(store, export_file, &out, &err);
    else if (restore.empty()) code = p::ListSnapshotsCommand(store, &out, &err);
    else code = p::RestoreCommand(store, restore, &out, &err);
    std::cout << out;
    std::cerr << err;
    return code;
  }
  if (*monkey) return bombard::frontend::RunMonkey(monkey_options, std::cout);
  if (*scenario.command) return bombard::scenario::RunScenarioCommand(scenario, window.store_path);
  return bombard::frontend::RunWindow(window);
}
