/*
 * Reports a failed check on stderr and ends the process, flushing first because abort need not
 * flush open streams.
 */
#include "platform/base/Check.h"

#include <cstdio>
#include <cstdlib>

namespace bombard::platform {

void CheckFailed(const char* file, int line, const char* condition, const char* fix) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  mend the call: %s\n", file, line, condition, fix);
  std::fflush(stderr);
  std::abort();
}

}  // namespace bombard::platform
