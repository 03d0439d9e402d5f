#include "platform/store/StoreDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "platform/store/StoreBackups.h"
#include "platform/store/StoreText.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/StoreFileSystem.h"
#include "platform/base/MessageText.h"

namespace bombard::platform {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another program's short write; short enough that Flush stays responsive.
constexpr int kBusyTimeoutMs = 200;
constexpr const char* kTable = "settings";

enum class Mode { Create, ReadWrite, ReadOnly, Immutable };

std::string SqliteCause(sqlite3* db, int rc) {
  std::string msg = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return msg + " (code " + std::to_string(db != nullptr ? sqlite3_extended_errcode(db) : rc) + ")";
}

std::string UriFor(const std::string& path) {
  std::string abs = fs::absolute(path).string();
  std::string out = "file:";
  for (char c : abs) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      out += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      out += c;
    }
  }
  return out + "?immutable=1";
}

int OpenRaw(const std::string& path, Mode mode, sqlite3** db) {
  int flags = SQLITE_OPEN_EXRESCODE;
  // An absolute path is never read as a URI ("file:..." with options that would change the store).
  std::string name = fs::absolute(path).string();
  switch (mode) {
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::Immutable:
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      name = UriFor(path);
      break;
  }
  int rc = sqlite3_open_v2(name.c_str(), db, flags, nullptr);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(*db, kBusyTimeoutMs);
  return rc;
}

// A result of reading the file: ok, an access problem, or content that is not a readable store.
struct ReadResult {
  bool ok = false;
  bool content = false;
  std::string cause;
};

ReadResult Fail(bool content, std::string cause) { return {false, content, std::move(cause)}; }

ReadResult FailSql(sqlite3* db, int rc, const std::string& what) {
  const std::string cause = SqliteCause(db, rc);
  if ((rc & 0xff) == SQLITE_NOTADB) return Fail(true, "it is not a store database (" + cause + ")");
  if ((rc & 0xff) == SQLITE_CORRUPT) return Fail(true, "the database is damaged (" + cause + ")");
  return Fail(false, what + ": " + cause);
}

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

ReadResult CheckIntegrity(sqlite3* db) {
  Stmt st;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st.s, nullptr);
  if (rc != SQLITE_OK) return FailSql(db, rc, "cannot read it");
  rc = sqlite3_step(st.s);
  if (rc != SQLITE_ROW) return FailSql(db, rc, "cannot read it");
  const char* first = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
  if (first == nullptr || std::strcmp(first, "ok") != 0)
    return Fail(true, std::string("the database is damaged (") + (first ? first : "?") + ")");
  return {true, false, {}};
}

// The table as this game creates it. Anything else in the file (another table, an index, a trigger,
// a view, another collation or column) belongs to some other program and is refused.
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// Whether the store table exists; refuses a database whose schema is not exactly the store's.
ReadResult CheckSchema(sqlite3* db, bool* hasTable) {
  Stmt st;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &st.s, nullptr);
  if (rc != SQLITE_OK) return FailSql(db, rc, "cannot read it");
  std::string other;
  bool shapeOk = true;
  *hasTable = false;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
    const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2));
    if (type != nullptr && name != nullptr && std::strcmp(type, "table") == 0 && std::strcmp(name, kTable) == 0) {
      *hasTable = true;
      shapeOk = sql != nullptr && std::strcmp(sql, kCreateTable) == 0;
    } else if (type != nullptr && name != nullptr && std::strcmp(type, "table") == 0 &&
               std::strncmp(name, "sqlite_stat", 11) == 0) {
      // SQLite's own statistics, made by ANALYZE (a tool or the player ran it): part of any database.
    } else if (other.empty()) {
      other = std::string(type ? type : "object") + " " + Quoted(name ? name : "?");
    }
  }
  if (rc != SQLITE_DONE) return FailSql(db, rc, "cannot read it");
  if (!*hasTable && !other.empty()) return Fail(true, "it is a database of another kind (it has no settings table)");
  if (*hasTable && !shapeOk)
    return Fail(true, "its settings table has an unexpected shape (expected key, type, value)");
  if (*hasTable && !other.empty())
    return Fail(true, "it holds more than the store's own table (a " + other + "): it belongs to another program");
  return {true, false, {}};
}

ReadResult LoadRows(sqlite3* db, std::vector<std::string>* names, std::vector<StoreRow>* rows,
                    std::vector<std::string>* notices) {
  Stmt st;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st.s, nullptr);
  if (rc != SQLITE_OK) return FailSql(db, rc, "cannot read it");
  names->clear();
  rows->clear();
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    if (sqlite3_column_type(st.s, 0) != SQLITE_TEXT)
      return Fail(true, "row " + std::to_string(names->size() + 1) + " has no text key");
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    std::string key(text, static_cast<size_t>(sqlite3_column_bytes(st.s, 0)));
    StoreRow row;
    int valueType = sqlite3_column_type(st.s, 2);
    sqlite3_int64 code = sqlite3_column_type(st.s, 1) == SQLITE_INTEGER ? sqlite3_column_int64(st.s, 1) : -1;
    if (code == static_cast<int>(StoredType::Number)) {
      row.type = StoredType::Number;
      if (valueType == SQLITE_NULL) {
        row.number = std::numeric_limits<float>::quiet_NaN();  // the database cannot hold a NaN
      } else if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER) {
        row.number = static_cast<float>(sqlite3_column_double(st.s, 2));
      } else {
        return Fail(true, "the value of key " + Quoted(key) + " is not a number");
      }
      // A NaN or an infinity would spread through every sum it enters: the key reads as absent, so
      // the game sees its default, and the next write replaces it.
      if (!std::isfinite(row.number)) {
        if (notices != nullptr)
          notices->push_back("the stored value of key " + Quoted(key) + " is not a finite number (" +
                             (valueType == SQLITE_NULL ? std::string("NULL") : std::to_string(sqlite3_column_double(st.s, 2))) +
                             "); it counts as absent, so the game uses its default");
        row.type = StoredType::Absent;
        row.number = 0.0f;
      }
    } else if (code == static_cast<int>(StoredType::Integer)) {
      sqlite3_int64 v = sqlite3_column_int64(st.s, 2);
      if (valueType != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min() ||
          v > std::numeric_limits<int32_t>::max())
        return Fail(true, "the value of key " + Quoted(key) + " is not a 32-bit integer");
      row.type = StoredType::Integer;
      row.integer = static_cast<int32_t>(v);
    } else {
      const char* shown = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
      return Fail(true, "key " + Quoted(key) + " has an unknown type code " + (shown ? shown : "NULL"));
    }
    names->push_back(std::move(key));
    rows->push_back(row);
  }
  if (rc != SQLITE_DONE) return FailSql(db, rc, "cannot read it");
  return {true, false, {}};
}

// A snapshot is marked in its header: the application id says "a snapshot of this game's store", the
// user version holds a checksum of its values (their progress text, keys in order, folded to 32
// bits). The live store carries neither; a snapshot put back as the store loses them at its first
// write.
constexpr int32_t kSnapshotMark = 0x424D4244;  // "BMBD"

int32_t ValuesChecksum(const std::vector<std::string>& names, const std::vector<StoreRow>& rows) {
  std::vector<StoreTextRow> text;
  text.reserve(rows.size());
  for (size_t i = 0; i < rows.size() && i < names.size(); ++i)
    text.push_back(StoreTextRow{names[i], rows[i].type, rows[i].number, rows[i].integer});
  std::sort(text.begin(), text.end(), [](const StoreTextRow& a, const StoreTextRow& b) { return a.key < b.key; });
  const uint64_t h = Fnv1a(FormatStoreText(text));
  return static_cast<int32_t>(static_cast<uint32_t>(h ^ (h >> 32)));
}

ReadResult PragmaInt(sqlite3* db, const char* sql, int32_t* value) {
  Stmt st;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
  if (rc != SQLITE_ROW) return FailSql(db, rc, "cannot read it");
  *value = static_cast<int32_t>(sqlite3_column_int64(st.s, 0));
  return {true, false, {}};
}

// A marked file's values must match the checksum it was written with: a flipped byte that renames a
// key, loses one or changes a value passes SQLite's own checks but not this one. A file without the
// mark (the live store, a snapshot from before snapshots carried one) is read as it is.
ReadResult CheckMark(sqlite3* db, const std::vector<std::string>& names, const std::vector<StoreRow>& rows) {
  int32_t mark = 0, sum = 0;
  ReadResult r = PragmaInt(db, "PRAGMA application_id", &mark);
  if (r.ok) r = PragmaInt(db, "PRAGMA user_version", &sum);
  if (!r.ok || mark == 0) return r;
  if (mark != kSnapshotMark) return Fail(true, "its header marks it as another program's database");
  if (sum != ValuesChecksum(names, rows))
    return Fail(true, "its values do not match the checksum it was written with (the copy is damaged)");
  return {true, false, {}};
}

ReadResult ReadStore(sqlite3* db, std::vector<std::string>* names, std::vector<StoreRow>* rows,
                     std::vector<std::string>* notices) {
  ReadResult r = CheckIntegrity(db);
  if (!r.ok) return r;
  bool hasTable = false;
  r = CheckSchema(db, &hasTable);
  if (!r.ok || !hasTable) return r;
  if (notices != nullptr) notices->clear();
  r = LoadRows(db, names, rows, notices);
  if (!r.ok) return r;
  return CheckMark(db, *names, *rows);
}

bool CreateWhole(const std::string& path, std::string* cause) {
  const std::string temp = path + ".new-" + std::to_string(::getpid());  // two starts at once each make their own
  ::unlink(temp.c_str());
  sqlite3* db = nullptr;
  int rc = OpenRaw(temp, Mode::Create, &db);
  char* msg = nullptr;
  if (rc == SQLITE_OK) {
    const std::string sql = "PRAGMA journal_mode=WAL; " + std::string(kCreateTable) + ";";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  }
  if (rc != SQLITE_OK) *cause = msg != nullptr ? std::string(msg) : SqliteCause(db, rc);
  sqlite3_free(msg);
  // The last connection's close copies the log into the file and removes it.
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    *cause = "cannot close it";
  }
  if (rc == SQLITE_OK && !SyncPath(temp, false)) {
    rc = SQLITE_IOERR;
    *cause = std::string("cannot sync it (") + std::strerror(errno) + ")";
  }
  if (rc == SQLITE_OK && !PlaceWithoutReplacing(temp, path)) {
    rc = SQLITE_IOERR;
    *cause = std::string("cannot put it in place (") + std::strerror(errno) + ")";
  }
  ::unlink(temp.c_str());
  if (rc != SQLITE_OK) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((temp + suffix).c_str());
    return false;
  }
  const std::string folder = fs::path(path).parent_path().string();
  SyncPath(folder.empty() ? "." : folder, true);
  return true;
}

// What shows that the store at `path` held progress: its snapshots and its recovery files, named
// for the message; empty when there are none.
std::string EarlierProgress(const std::string& path) {
  std::string out;
  const std::string folder = SnapshotFolder(path);
  if (const size_t n = ListSnapshotFiles(path, folder).size(); n > 0)
    out = CountOf(n, "snapshot") + " of it " + (n == 1 ? "is" : "are") + " in " + Quoted(folder);
  const std::vector<std::string> recovery = SettingsStore::RecoveryFiles(path);
  if (!recovery.empty())
    out += (out.empty() ? "" : " and ") + std::string(recovery.size() == 1 ? "its recovery file " : "its recovery files ") +
           Quoted(recovery.front()) + (recovery.size() > 1 ? " and " + std::to_string(recovery.size() - 1) + " more" : "") +
           (recovery.size() == 1 ? " is there" : " are there");
  return out;
}

}  // namespace

struct StoreDatabase::Connection {
  sqlite3* db = nullptr;
  bool readOnly = false;
  bool configured = false;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;

  ~Connection() { Close(); }
  void Close() {
    for (sqlite3_stmt** s : {&begin, &commit, &upsert, &remove}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db != nullptr) sqlite3_close(db);
    db = nullptr;
    configured = false;
  }
  bool Exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
      *error = std::string(msg != nullptr ? msg : sqlite3_errstr(rc)) + " (code " +
               std::to_string(sqlite3_extended_errcode(db)) + ")";
    }
    sqlite3_free(msg);
    return rc == SQLITE_OK;
  }
  // Write-ahead log, no automatic checkpoints (the storage thread runs them), the table, statements.
  bool Configure(std::string* error) {
    Stmt mode;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode.s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(mode.s);
    if (rc != SQLITE_ROW) {
      *error = "cannot switch to the write-ahead log: " + SqliteCause(db, rc);
      return false;
    }
    const char* got = reinterpret_cast<const char*>(sqlite3_column_text(mode.s, 0));
    if (got == nullptr || sqlite3_stricmp(got, "wal") != 0) {
      *error = std::string("cannot switch to the write-ahead log (journal mode stays ") + (got ? got : "?") + ")";
      return false;
    }
    if (!Exec("PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;", error)) return false;
    if (!Exec((std::string(kCreateTable).insert(13, "IF NOT EXISTS ") + ";").c_str(), error)) return false;
    // A snapshot put back as the store: its checksum stops holding with the first write.
    int32_t mark = 0;
    const ReadResult marked = PragmaInt(db, "PRAGMA application_id", &mark);
    if (!marked.ok) {
      *error = marked.cause;
      return false;
    }
    if (mark != 0 && !Exec("PRAGMA application_id=0; PRAGMA user_version=0;", error)) return false;
    struct {
      sqlite3_stmt** s;
      const char* sql;
    } stmts[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&upsert,
         "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&remove, "DELETE FROM settings WHERE key = ?1"},
    };
    for (auto& st : stmts) {
      if (*st.s != nullptr) continue;
      rc = sqlite3_prepare_v3(db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.s, nullptr);
      if (rc != SQLITE_OK) {
        *error = SqliteCause(db, rc);
        return false;
      }
    }
    configured = true;
    return true;
  }
};

StoreDatabase::StoreDatabase(std::string path, std::unique_ptr<Connection> conn, int lockFd)
    : path_(std::move(path)), conn_(std::move(conn)), lockFd_(lockFd) {}

StoreDatabase::~StoreDatabase() {
  conn_.reset();
  // Closing any descriptor of the file drops SQLite's own locks on it, so this one goes last.
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool StoreDatabase::Inspect(const std::string& path, size_t* keys, std::string* error) {
  bool empty = false;
  std::string cause;
  if (!CheckHeader(path, &empty, &cause) || empty) {
    *error = empty ? "it is empty" : cause;
    return false;
  }
  if (Exists(path + "-wal")) {
    *error = "it has a write-ahead log beside it (it is in use, or was not closed)";
    return false;
  }
  sqlite3* db = nullptr;
  int rc = OpenRaw(path, Mode::Immutable, &db);
  ReadResult r;
  std::vector<std::string> names;
  std::vector<StoreRow> rows;
  if (rc != SQLITE_OK) r = Fail(false, "cannot open it: " + SqliteCause(db, rc));
  else r = ReadStore(db, &names, &rows, nullptr);
  sqlite3_close(db);
  if (!r.ok) {
    *error = r.cause;
    return false;
  }
  *keys = names.size();
  return true;
}

bool StoreDatabase::CutShort() const {
  if (lockFd_ < 0) return false;
  struct stat st;
  if (::fstat(lockFd_, &st) != 0) return false;
  if (st.st_size < size_) return true;  // the file never shrinks under its own connection
  if (size_ == 0) return false;         // nothing in it yet to lose
  unsigned char header[100];
  if (::pread(lockFd_, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return true;
  return std::memcmp(header, "SQLite format 3", 16) != 0;
}

bool StoreDatabase::ReadsBack(const std::vector<StoreRow>& expected, std::string* error) const {
  if (!conn_->configured) return true;  // nothing was written through this connection
  sqlite3* db = nullptr;
  const int rc = OpenRaw(path_, Mode::ReadOnly, &db);
  std::vector<std::string> names;
  std::vector<StoreRow> rows;
  ReadResult r;
  if (rc != SQLITE_OK) {
    r = Fail(false, "cannot open it: " + SqliteCause(db, rc));
  } else {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    r = ReadStore(db, &names, &rows, nullptr);
  }
  sqlite3_close(db);
  if (!r.ok && !r.content) return true;  // it cannot be read from here now; that says nothing of its content
  if (!r.ok) {
    *error = r.cause;
    return false;
  }
  std::unordered_map<std::string_view, const StoreRow*> found;
  for (size_t i = 0; i < rows.size(); ++i) found.emplace(names[i], &rows[i]);
  for (const StoreRow& want : expected) {
    const auto it = found.find(*want.name);
    const StoredType type = it == found.end() ? StoredType::Absent : it->second->type;
    const bool same = type == want.type &&
                      (type != StoredType::Number || it->second->number == want.number) &&
                      (type != StoredType::Integer || it->second->integer == want.integer);
    if (!same) {
      *error = "key " + Quoted(*want.name) + " does not read back as it was saved";
      return false;
    }
  }
  return true;
}

void StoreDatabase::NoteSize() {
  struct stat st;
  if (lockFd_ >= 0 && ::fstat(lockFd_, &st) == 0) size_ = st.st_size;
}

void StoreDatabase::Abandon() {
  if (conn_->db != nullptr)
    sqlite3_db_config(conn_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
}

bool StoreDatabase::StillThere() const {
  struct stat now, held;
  if (::stat(path_.c_str(), &now) != 0) return false;
  if (lockFd_ < 0 || ::fstat(lockFd_, &held) != 0) return true;
  return now.st_dev == held.st_dev && now.st_ino == held.st_ino;
}

bool StoreDatabase::Snapshot(const std::string& dest, std::string* error) {
  const std::string temp = dest + ".part";
  ::unlink(temp.c_str());
  sqlite3* out = nullptr;
  int rc = OpenRaw(temp, Mode::Create, &out);
  auto fail = [&](const std::string& cause) {
    *error = "cannot write the snapshot " + Quoted(dest) + ": " + cause;
    sqlite3_close(out);
    ::unlink(temp.c_str());
    return false;
  };
  if (rc != SQLITE_OK) return fail(SqliteCause(out, rc));
  sqlite3_backup* backup = sqlite3_backup_init(out, "main", conn_->db, "main");
  if (backup == nullptr) return fail(SqliteCause(out, sqlite3_errcode(out)));
  rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) return fail(SqliteCause(out, rc));
  // The checksum of the values as they are in the copy, read back from it.
  std::vector<std::string> names;
  std::vector<StoreRow> rows;
  bool hasTable = false;
  ReadResult copied = CheckSchema(out, &hasTable);
  if (copied.ok && hasTable) copied = LoadRows(out, &names, &rows, nullptr);
  if (!copied.ok) return fail(copied.cause);
  // A snapshot is one self-contained file: no log beside it, synced before it is renamed into place.
  std::string cause;
  Connection c;
  c.db = out;
  const std::string mark = "PRAGMA application_id=" + std::to_string(kSnapshotMark) +
                           "; PRAGMA user_version=" + std::to_string(ValuesChecksum(names, rows)) + ";";
  const bool ok = c.Exec((mark + " PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;").c_str(), &cause);
  c.db = nullptr;
  if (!ok) return fail(cause);
  rc = sqlite3_close(out);
  out = nullptr;
  if (rc != SQLITE_OK) return fail(sqlite3_errstr(rc));
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced) return fail(std::string("cannot sync it (") + std::strerror(errno) + ")");
  if (::rename(temp.c_str(), dest.c_str()) != 0) return fail(std::string("cannot rename it (") + std::strerror(errno) + ")");
  return true;
}

std::unique_ptr<StoreDatabase> StoreDatabase::Open(const std::string& given, std::vector<std::string>* names,
                                                   std::vector<StoreRow>* rows, std::string* error,
                                                   std::vector<std::string>* notices, StoreOpenFailure* why) {
  StoreOpenFailure ignoredWhy;
  if (why == nullptr) why = &ignoredWhy;
  *why = StoreOpenFailure::Other;
  if (given.empty()) {
    *error = "No store file was given.";
    return nullptr;
  }
  // One store, one name: the log, the recovery file and the snapshots all belong to the file's real
  // name, so a store reached through a link is opened under the name the link leads to.
  std::string path, cause;
  if (!ResolvePath(given, &path, &cause)) {
    *error = "Cannot open the store file " + Quoted(given) + ": " + cause + ".";
    return nullptr;
  }
  auto refuse = [&](const std::string& cause, bool content = false) {
    *error = "Cannot read the store file " + Quoted(path) + ": " + cause + ". The file was left as it is.";
    if (content) *why = StoreOpenFailure::Unreadable;
    return nullptr;
  };
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
      *error = "Cannot create the folder " + Quoted(parent.string()) + " for the store file " + Quoted(path) +
               ": " + ec.message() + ".";
      return nullptr;
    }
  }

  bool fresh = false, createdByLock = false;
  int lockFd = -1;
  for (int attempt = 0;; ++attempt) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return refuse(std::string("cannot look at it (") + std::strerror(errno) + ")");
      // A new store is made whole beside the path and renamed into place, so a power cut while it
      // is made leaves either no file or a complete empty store, never a half-written one.
      if (!CreateWhole(path, &cause)) {
        *error = "Cannot create the store file " + Quoted(path) + ": " + cause + ".";
        return nullptr;
      }
      if (::stat(path.c_str(), &st) != 0) return refuse(std::string("cannot look at it (") + std::strerror(errno) + ")");
    }
    if (S_ISDIR(st.st_mode)) return refuse("it is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file");
    bool content = false;
    if (!CheckHeader(path, &fresh, &cause, &content)) return refuse(cause, content);

    // One copy of the game per store: two would each overwrite the other's progress. The lock is
    // taken before SQLite reads anything and held until the connection is closed.
    createdByLock = fresh && !Exists(path);
    lockFd = TakeLock(path, createdByLock);
    if (lockFd < 0) {
      const int err = errno;
      if (err == EWOULDBLOCK) {
        *error = "The store file " + Quoted(path) +
                 " is in use by another copy of Bombard. Close that copy first (two copies on one store would"
                 " overwrite each other's progress).";
        *why = StoreOpenFailure::InUse;
        return nullptr;
      }
      // A restore put another file in its place (or moved it aside): again, with what is there now.
      if ((err == ESTALE || err == ENOENT) && attempt < 5) continue;
      return refuse(std::string("cannot lock it (") + std::strerror(err) + ")");
    }
    struct stat held;
    if (::fstat(lockFd, &held) != 0) held.st_nlink = 1;
    // A second name (a hard link) would have a log of its own, which could later be replayed over
    // newer progress saved under the first.
    if (held.st_nlink > 1) {
      ::close(lockFd);
      return refuse("it has " + std::to_string(held.st_nlink) +
                    " names (hard links), and a store is kept under one name only. Remove the other names"
                    " (`find / -xdev -samefile " + path + "` lists them) and start again");
    }
    break;
  }
  struct LockGuard {
    int* fd;
    ~LockGuard() {
      if (*fd >= 0) ::close(*fd);
    }
  } lockGuard{&lockFd};

  // Reading a log-mode database may create the log's side files; a refused file gets them removed.
  const std::string wal = path + "-wal";
  const std::string shm = path + "-shm";
  const bool walExisted = Exists(wal);
  const bool shmExisted = Exists(shm);

  // The game never leaves its store empty, so an empty file that has snapshots or a recovery file
  // was cut to nothing while no game ran: it held progress, and is not taken for a new store (nor
  // rebuilt from whatever log is left beside it).
  if (fresh && !createdByLock) {
    if (const std::string held = EarlierProgress(path); !held.empty())
      return refuse("it is empty (0 bytes), yet " + held +
                        ": it held progress and was cut to nothing while no game ran, so it is not started anew."
                        " Put a snapshot back (bombard --restore lists them), or remove the empty file to start a"
                        " new store",
                    true);
  }

  std::vector<Mode> modes;
  if (fresh && createdByLock) {
    modes = {Mode::Create};
  } else {
    // Without a log file, the database file alone is the whole store: safe to read as unchanging.
    // A file that cannot be written is read that way first, since reading it in log mode would make
    // a log and shared memory beside it as read-only as the file, and they would stay so after the
    // player makes the file writable again.
    const bool writable = ::access(path.c_str(), W_OK) == 0;
    if (writable) modes.push_back(Mode::ReadWrite);
    if (!writable && !walExisted) modes.push_back(Mode::Immutable);
    modes.push_back(Mode::ReadOnly);
    if (writable && !walExisted) modes.push_back(Mode::Immutable);
  }

  std::string firstCause;
  bool firstContent = false;
  for (Mode mode : modes) {
    sqlite3* db = nullptr;
    int rc = OpenRaw(path, mode, &db);
    ReadResult r;
    if (rc != SQLITE_OK) {
      r = Fail(false, (mode == Mode::Create ? "cannot create it: " : "cannot open it: ") + SqliteCause(db, rc));
    } else {
      // Until the file is known to be a readable store, closing must not checkpoint into it.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
      r = ReadStore(db, names, rows, notices);
    }
    if (r.ok) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
      auto conn = std::make_unique<Connection>();
      conn->db = db;
      conn->readOnly = mode == Mode::ReadOnly || mode == Mode::Immutable;
      std::unique_ptr<StoreDatabase> store(new StoreDatabase(path, std::move(conn), lockFd));
      lockFd = -1;
      store->NoteSize();
      std::string ignored;  // a store that cannot be set up for writing is still read; commits report it
      store->EnsureWritable(&ignored);
      for (StoreRow& row : *rows) row.name = &(*names)[&row - rows->data()];
      return store;
    }
    sqlite3_close(db);
    if (firstCause.empty() || r.content) firstCause = r.cause;
    if (r.content) {
      firstContent = true;
      break;
    }
  }
  std::error_code ec;
  if (!walExisted && Exists(wal) && fs::file_size(wal, ec) == 0 && !ec) {
    fs::remove(wal, ec);
    if (!shmExisted) fs::remove(shm, ec);
  }
  if (createdByLock && fs::file_size(path, ec) == 0 && !ec) fs::remove(path, ec);
  names->clear();
  rows->clear();
  return refuse(firstCause, firstContent);
}

bool StoreDatabase::EnsureWritable(std::string* error) {
  if (conn_->configured) return true;
  if (conn_->readOnly) {
    sqlite3* db = nullptr;
    int rc = OpenRaw(path_, Mode::ReadWrite, &db);
    if (rc != SQLITE_OK) {
      *error = "cannot open it for writing: " + SqliteCause(db, rc);
      sqlite3_close(db);
      return false;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {  // SQLite falls back to reading a file it cannot write
      *error = ReadOnlyParts(path_);
      sqlite3_close(db);
      return false;
    }
    conn_->Close();
    conn_->db = db;
    conn_->readOnly = false;
  }
  return conn_->Configure(error);
}

bool StoreDatabase::Write(const std::vector<StoreRow>& rows, std::string* error, bool* damaged) {
  if (damaged != nullptr) *damaged = false;
  std::string cause;
  if (!EnsureWritable(&cause)) {
    *error = "Cannot save to " + Quoted(path_) + ": " + cause;
    return false;
  }
  sqlite3* db = conn_->db;
  int failedRc = SQLITE_OK;
  auto run = [&](sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
      cause = SqliteCause(db, rc);
      failedRc = rc;
    }
    return rc == SQLITE_DONE;
  };
  bool ok = run(conn_->begin);
  for (size_t i = 0; ok && i < rows.size(); ++i) {
    const StoreRow& row = rows[i];
    sqlite3_stmt* s = row.type == StoredType::Absent ? conn_->remove : conn_->upsert;
    sqlite3_bind_text(s, 1, row.name->data(), static_cast<int>(row.name->size()), SQLITE_STATIC);
    if (row.type == StoredType::Number) {
      sqlite3_bind_int(s, 2, static_cast<int>(StoredType::Number));
      if (std::isnan(row.number)) {
        sqlite3_bind_null(s, 3);
      } else {
        sqlite3_bind_double(s, 3, static_cast<double>(row.number));
      }
    } else if (row.type == StoredType::Integer) {
      sqlite3_bind_int(s, 2, static_cast<int>(StoredType::Integer));
      sqlite3_bind_int(s, 3, row.integer);
    }
    ok = run(s);
    sqlite3_clear_bindings(s);
  }
  if (ok) ok = run(conn_->commit);
  if (!ok) {
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if ((failedRc & 0xff) == SQLITE_READONLY) cause += " (" + ReadOnlyParts(path_) + ")";
    *error = "Cannot save to " + Quoted(path_) + ": " + cause;
    if (damaged != nullptr) *damaged = (failedRc & 0xff) == SQLITE_CORRUPT || (failedRc & 0xff) == SQLITE_NOTADB;
    // A file that turned read-only needs a new connection once it is writable again.
    if ((failedRc & 0xff) == SQLITE_READONLY) {
      conn_->readOnly = true;
      conn_->configured = false;
    }
  }
  return ok;
}

bool StoreDatabase::Checkpoint(std::string* error) {
  if (!conn_->configured) return true;  // nothing was written through this connection
  int rc = sqlite3_wal_checkpoint_v2(conn_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    *error = "Cannot checkpoint " + Quoted(path_) + ": " + SqliteCause(conn_->db, rc);
    return false;
  }
  NoteSize();
  return true;
}

}  // namespace bombard::platform
