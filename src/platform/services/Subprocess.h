#pragma once
// Child processes of the game's own program, for work spread over the cores (the balance
// simulator's runs). Started with an argument vector, never through a shell.
#include <string>
#include <vector>

namespace bombard::platform {

// The path of the running program, or "" when the system does not say.
std::string SelfExecutable();

// Runs every command (argv[0] is the program), at most `jobs` at a time, and waits for all of them.
// `exit_codes` gets one entry per command: its exit status, or -1 when it could not start or died
// by a signal. False with `error` when a command could not be started.
bool RunParallel(const std::vector<std::vector<std::string>>& commands, int jobs, std::vector<int>* exit_codes,
                 std::string* error);

// True when standard error is a terminal (a progress bar is worth drawing).
bool StderrIsTerminal();

// The number of cores the program may run on, from its affinity mask (at least 1).
int CoreCount();

}  // namespace bombard::platform
