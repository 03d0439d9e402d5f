#pragma once
// One checked assertion for programmer mistakes: a call that breaks what a function's header says
// it needs (an entry past a list's end, a key of the other type, an operation in the wrong order).
// It is not for bad content, stored values or any other input from outside: those go back to the
// caller as errors, name what to mend, and the game goes on.
//
//   BOMBARD_CHECK(i < FieldLength(b, f), "read entries below FieldLength(b, f)");
//
// The second argument says how to mend the call. A failed check prints the file, the line, the
// condition and that advice to stderr, then aborts. Checks are on in debug builds (no NDEBUG) and
// in sanitizer and fuzz builds (BOMBARD_CHECKS=1); in other builds a check costs the test of one
// flag and runs once a tool turns the checks on: the scenario runner does, for every file.

#include <atomic>

namespace bombard::platform {

namespace detail {
#if !defined(NDEBUG) || (defined(BOMBARD_CHECKS) && BOMBARD_CHECKS)
inline constexpr bool kChecksBuiltOn = true;
#else
inline constexpr bool kChecksBuiltOn = false;
#endif
// Set before play starts (EnableChecks); read on any thread.
inline std::atomic<bool> checks_on{kChecksBuiltOn};
}  // namespace detail

// Turns the checks on for the rest of the run.
inline void EnableChecks() { detail::checks_on.store(true, std::memory_order_relaxed); }
inline bool ChecksEnabled() { return detail::checks_on.load(std::memory_order_relaxed); }

// Prints where the check failed, the condition and how to mend the call, then aborts.
[[noreturn]] void CheckFailed(const char* file, int line, const char* condition, const char* fix);

}  // namespace bombard::platform

#define BOMBARD_CHECK(condition, fix)                                                                   \
  ((!(::bombard::platform::detail::kChecksBuiltOn || ::bombard::platform::ChecksEnabled()) ||            \
    __builtin_expect(static_cast<bool>(condition), 1))                                                  \
       ? static_cast<void>(0)                                                                           \
       : ::bombard::platform::CheckFailed(__FILE__, __LINE__, #condition, fix))
