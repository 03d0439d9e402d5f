// The progress text file (export, import, recovery) on any bytes; what reads must write back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/StoreText.h"

using namespace bombard::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<StoreTextRow> rows;
  std::string error;
  if (!ParseStoreText(text, true, &rows, &error)) return 0;
  std::vector<StoreTextRow> again;
  if (!ParseStoreText(FormatStoreText(rows), true, &again, &error) || again.size() != rows.size()) std::abort();
  return 0;
}
