/*
 * Turns store rows into checksummed text and back, and puts finished text on disk so that a name
 * holds either its old content or the whole new one. FormatStoreText and ParseStoreText mirror
 * each other: the header, the key escaping and the hash of all bytes before the checksum line have
 * to change together, or files already written stop being readable. The file writer knows nothing
 * of the format and takes any text. No state is kept between calls.
 */
#include "platform/store/StoreText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/base/NumberText.h"
#include "platform/base/MessageText.h"
#include "platform/store/StoreFiles.h"

namespace bombard::platform {
namespace {

constexpr std::string_view kMagic = "bombard-progress";

}  // namespace

// Each byte is mixed in by XOR and then a multiplication that wraps modulo 2^64; empty input
// returns the starting value. IsStoreFileName looks for this hash in the names of recovery files,
// so its result must stay stable there too.
uint64_t Fnv1a(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Digits are filled from the last one backwards, which keeps leading zeros: 255 gives
// 00000000000000ff. The fixed width matters because the parser compares checksums as text.
std::string Hex64(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 0xf];
  return out;
}

namespace {

// A space would split the key into two words and a '%' would read as an escape, so both have to be
// escaped.
bool PlainKeyByte(unsigned char c) { return c > 0x20 && c < 0x7f && c != '%'; }

// The key "Big Bomb" becomes Big%20Bomb, which Words then sees as a single word.
std::string EncodeKey(std::string_view key) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : key) {
    if (PlainKeyByte(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xf];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes EncodeKey and refuses a raw byte that EncodeKey would have escaped. On failure `key` may
// hold the part decoded so far.
bool DecodeKey(std::string_view word, std::string* key) {
  key->clear();
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c != '%') {
      if (!PlainKeyByte(static_cast<unsigned char>(c))) return false;
      *key += c;
      continue;
    }
    // Two digits must follow the '%': in "%4" the index 0 + 2 reaches the size 2 and is refused,
    // while "%41" gives 4 * 16 + 1 = 65, the letter A.
    if (i + 2 >= word.size()) return false;
    const int hi = HexDigit(word[i + 1]), lo = HexDigit(word[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *key += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return !key->empty();
}

std::string NumberText(float v) {
  char buf[64];
  auto r = WriteShortest(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Splits a line into words at single spaces; false when a word is empty (doubled or edge spaces).
bool Words(std::string_view line, std::vector<std::string_view>* out) {
  // The words are views into the line, so they are valid only while the parsed text lives.
  out->clear();
  size_t start = 0;
  for (;;) {
    const size_t space = line.find(' ', start);
    const std::string_view word = line.substr(start, space == std::string_view::npos ? space : space - start);
    if (word.empty()) return false;
    out->push_back(word);
    if (space == std::string_view::npos) return true;
    start = space + 1;
  }
}

}  // namespace

std::string FormatStoreText(const std::vector<StoreTextRow>& rows) {
  std::string text = std::string(kMagic) + " " + std::to_string(kStoreTextVersion) + "\n";
  for (const StoreTextRow& row : rows) {
    switch (row.type) {
      case StoredType::Number: text += "number " + EncodeKey(row.key) + " " + NumberText(row.number) + "\n"; break;
      case StoredType::Integer: text += "integer " + EncodeKey(row.key) + " " + std::to_string(row.integer) + "\n"; break;
      case StoredType::Absent: text += "removed " + EncodeKey(row.key) + "\n"; break;
    }
  }
  // The hash covers the header and the newline of the last row, exactly the bytes the parser
  // hashes up to the start of the checksum line.
  return text + "checksum " + Hex64(Fnv1a(text)) + "\n";
}

bool ParseStoreText(std::string_view text, bool allowRemoved, std::vector<StoreTextRow>* rows, std::string* error) {
  std::vector<StoreTextRow> out;
  std::set<std::string, std::less<>> seen;
  std::vector<std::string_view> w;
  size_t pos = 0;
  int line = 0;
  bool checked = false;
  auto fail = [&](const std::string& cause) {
    *error = "line " + std::to_string(line) + ": " + cause;
    return false;
  };
  // Tested before the loop so that a foreign file without any newline is called foreign, not cut
  // short. Empty text passes here and gets its own message below.
  if (!text.empty() && text.substr(0, kMagic.size() + 1) != std::string(kMagic) + " ") {
    *error = "line 1: not a Bombard progress file";
    return false;
  }
  while (pos < text.size()) {
    ++line;
    const size_t end = text.find('\n', pos);
    // The checksum line needs its newline as well, so a file that lost only its last byte is
    // refused.
    if (end == std::string_view::npos) return fail("the file ends in the middle of a line (is it cut short?)");
    const std::string_view l = text.substr(pos, end - pos);
    const size_t lineStart = pos;
    pos = end + 1;
    if (checked) return fail("there is more after the checksum line");
    if (!Words(l, &w)) return fail("not a line of a progress file");
    if (line == 1) {
      if (w.size() != 2 || w[0] != kMagic) return fail("not a Bombard progress file");
      if (w[1] != std::to_string(kStoreTextVersion))
        return fail("format version " + Shown(w[1]) + " is not one this game reads (it reads " +
                    std::to_string(kStoreTextVersion) + ")");
      continue;
    }
    if (w[0] == "checksum") {
      if (w.size() != 2) return fail("usage: checksum HEX");
      if (w[1] != Hex64(Fnv1a(text.substr(0, lineStart))))
        return fail("the checksum does not match: the file was changed or damaged");
      checked = true;
      continue;
    }
    StoreTextRow row;
    // A removed row keeps the default type Absent, since neither value branch below touches it.
    const bool removed = w[0] == "removed";
    if (removed) {
      if (!allowRemoved) return fail("a removal is not allowed in this file");
      if (w.size() != 2) return fail("usage: removed KEY");
    } else if (w[0] == "number" || w[0] == "integer") {
      if (w.size() != 3) return fail("usage: " + std::string(w[0]) + " KEY VALUE");
    } else {
      return fail("unknown kind of line " + Quoted(EncodeKey(w[0])));
    }
    if (!DecodeKey(w[1], &row.key)) return fail("the key " + Quoted(EncodeKey(w[1])) + " is not written correctly");
    // Compared after decoding, so A and %41 count as the same key.
    if (seen.count(row.key) != 0) return fail("the key " + Quoted(EncodeKey(row.key)) + " appears twice");
    if (w[0] == "number") {
      row.type = StoredType::Number;
      // The whole word must be used up: for "5x" reading stops before the x and the line is
      // refused.
      auto r = ReadNumber(w[2].data(), w[2].data() + w[2].size(), row.number);
      if (r.ec != std::errc() || r.ptr != w[2].data() + w[2].size() || !std::isfinite(row.number))
        return fail("the value of " + Quoted(EncodeKey(row.key)) + " is not a finite number");
    } else if (w[0] == "integer") {
      row.type = StoredType::Integer;
      // A value outside the 32-bit range, such as 2147483648, comes back as an error rather than
      // wrapping.
      auto r = std::from_chars(w[2].data(), w[2].data() + w[2].size(), row.integer);
      if (r.ec != std::errc() || r.ptr != w[2].data() + w[2].size())
        return fail("the value of " + Quoted(EncodeKey(row.key)) + " is not a 32-bit integer");
    }
    seen.insert(row.key);
    out.push_back(std::move(row));
  }
  if (line == 0) {
    *error = "the file is empty";
    return false;
  }
  if (!checked) {
    // Moves the count to the line where the checksum should have stood, so the message names that
    // one.
    ++line;
    return fail("the checksum line is missing (is the file cut short?)");
  }
  *rows = std::move(out);
  return true;
}

// The order is what protects the old file: write, sync, close, and only then rename. A failure
// before the rename leaves `path` as it was, and the temporary file is removed.
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error) {
  const std::string temp = path + ".part";
  auto fail = [&](const char* what) {
    *error = "cannot write " + std::string("\"") + path + "\" (" + what + ": " + std::strerror(errno) + ")";
    ::unlink(temp.c_str());
    return false;
  };
  // Always a new file: a name left by a killed write (or a link put there) is never written through.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // Does not go through fail, because this call has made no temporary file to remove.
  if (fd < 0) {
    *error = "cannot write \"" + path + "\" (" + std::strerror(errno) + ")";
    return false;
  }
  if (!WriteWhole(fd, text)) {
    // Closing can overwrite errno, which fail reads for its message, so the cause of the failed
    // write is kept across it.
    const int cause = errno;
    ::close(fd);
    errno = cause;
    return fail("write");
  }
  // Without this sync a crash could leave the new name on content that had not reached the disk.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("sync");
  }
  if (::close(fd) != 0) return fail("close");
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
  // The rename itself reaches the disk with the folder.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A path without a folder part syncs the current folder. The new content is already in place by
  // now, so the outcome here does not change the result.
  const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace bombard::platform
