// Stands in for the Windows registry: the same tree of keys and string values,
// kept in an SQLite database of the user's ($GEARSMITHY_REGISTRY, else
// $XDG_CONFIG_HOME/gearsmithy/registry.sqlite3). An open key holds its own
// connection, as a Windows key holds its handle; every change is one
// transaction, so two processes may use the database at once.
#include "platform/registry.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/posix/name_case.h"
#include "platform/posix/sqlite_error.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

std::string databasePath() {
    if (const char* explicitPath = std::getenv("GEARSMITHY_REGISTRY"); explicitPath && *explicitPath)
        return explicitPath;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        config = "/tmp";
    return config + "/gearsmithy/registry.sqlite3";
}

// Missing folders make the open fail with the system's reason; nothing to
// report here.
void createParents(const std::string& file) {
    for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
        ::mkdir(file.substr(0, at).c_str(), 0700);
}

// Windows compares key and value names by their upper case, in every
// alphabet; SQLite's NOCASE knows only ASCII. Names are stored and looked up
// upper-cased, so that a Cyrillic name finds its capitalised spelling here
// too. Nothing lists stored names, so their original case need not be kept.
using posix::upperCase;

std::string nameOf(const std::wstring& name) { return wideToUtf8Lossy(upperCase(name)); }

// Key paths as stored: no trailing or doubled backslashes. A slash is an
// ordinary letter of a key name, as in Windows.
std::string keyPath(const std::wstring& path) {
    std::string out;
    for (char c : nameOf(path)) {
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out.push_back(c);
    }
    if (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

// Windows refuses a path that starts at a backslash (ERROR_BAD_PATHNAME) and a
// value name longer than 16383 characters.
std::error_code checkPath(const std::wstring& path) {
    return !path.empty() && path.front() == L'\\' ? std::make_error_code(std::errc::no_such_file_or_directory)
                                                   : std::error_code();
}
constexpr size_t kMaxValueName = 16383;

std::string likePrefix(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        if (c == '%' || c == '_' || c == '!') escaped.push_back('!');
        escaped.push_back(c);
    }
    return escaped + "\\%";
}

const std::error_code kNoSuchKey = std::make_error_code(std::errc::no_such_file_or_directory);
const std::error_code kNotOpen = std::make_error_code(std::errc::bad_file_descriptor);

class Database {
public:
    Database() = default;
    ~Database() { sqlite3_close_v2(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::error_code open() {
        const std::string path = databasePath();
        createParents(path);
        const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            const std::error_code error = posix::sqliteError(db_, rc);
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return error;
        }
        sqlite3_busy_timeout(db_, 15000);
        return prepareOnce(path);
    }

    std::error_code close() {
        const int rc = sqlite3_close_v2(db_);
        db_ = nullptr;
        return rc == SQLITE_OK ? std::error_code() : posix::sqliteError(nullptr, rc);
    }

    std::error_code exec(const char* sql) {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? std::error_code() : posix::sqliteError(db_, rc);
    }

    // Runs a statement with text parameters; `row` sees each result row.
    template <typename Row>
    std::error_code run(const char* sql, std::initializer_list<std::string> params, Row&& row) {
        sqlite3_stmt* statement = nullptr;
        if (const int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr); rc != SQLITE_OK)
            return posix::sqliteError(db_, rc);
        int index = 1;
        for (const std::string& p : params)
            sqlite3_bind_text(statement, index++, p.c_str(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
        const std::error_code error = rc == SQLITE_DONE ? std::error_code() : posix::sqliteError(db_, rc);
        sqlite3_finalize(statement);
        return error;
    }
    std::error_code run(const char* sql, std::initializer_list<std::string> params) {
        return run(sql, params, [](sqlite3_stmt*) {});
    }
    int changes() const { return sqlite3_changes(db_); }

    Result<bool> keyExists(const std::string& path) {
        if (path.empty()) return true;  // the hive itself
        bool found = false;
        if (auto error = run("SELECT 1 FROM keys WHERE path = ?", {path}, [&](sqlite3_stmt*) { found = true; }))
            return error;
        return found;
    }

    // Succeeds when the key is there.
    std::error_code requireKey(const std::string& path) {
        const Result<bool> exists = keyExists(path);
        if (!exists) return exists.error();
        return *exists ? std::error_code() : kNoSuchKey;
    }

    // A write transaction taken at once, so that concurrent writers queue on
    // the busy timeout instead of failing half-way.
    template <typename Body>
    std::error_code transaction(Body&& body) {
        if (auto error = exec("BEGIN IMMEDIATE")) return error;
        std::error_code error = body();
        if (!error) error = exec("COMMIT");
        if (error) (void)exec("ROLLBACK");
        return error;
    }

private:
    // The tables are set up once per process and database file.
    std::error_code prepareOnce(const std::string& path) {
        static std::mutex mutex;
        static std::set<std::string> prepared;
        const std::lock_guard<std::mutex> lock(mutex);
        if (prepared.count(path)) return {};
        if (auto error = createSchema()) return error;
        prepared.insert(path);
        return {};
    }

    // Two processes may meet on a database that does not exist yet; the
    // switch to WAL does not wait for the other's lock, so setting up is
    // tried again for a while before it counts as a failure.
    std::error_code createSchema() {
        std::error_code error;
        for (int attempt = 0; attempt < 200; ++attempt) {
            error = exec("PRAGMA journal_mode=WAL");
            if (!error) error = exec("CREATE TABLE IF NOT EXISTS keys(path TEXT PRIMARY KEY COLLATE NOCASE)");
            if (!error)
                error = exec("CREATE TABLE IF NOT EXISTS vals(key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL "
                             "COLLATE NOCASE, data TEXT NOT NULL, PRIMARY KEY(key, name))");
            if (!error) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return error;
    }

    sqlite3* db_ = nullptr;
};

// Connects `db` for the key at `path`, whose stored form goes to `key`.
std::error_code connect(Database& db, std::string& key, const std::wstring& path) {
    if (auto error = checkPath(path)) return error;
    key = keyPath(path);
    return db.open();
}

}  // namespace

struct RegistryKey::State {
    Database db;
    std::string key;
};

RegistryKey::RegistryKey() = default;
RegistryKey::~RegistryKey() { (void)close(); }

bool RegistryKey::isOpen() const { return state_ != nullptr; }

std::error_code RegistryKey::open(const std::wstring& path) {
    (void)close();
    auto state = std::make_unique<State>();
    if (auto error = connect(state->db, state->key, path)) return error;
    if (auto error = state->db.requireKey(state->key)) return error;
    state_ = std::move(state);
    return {};
}

std::error_code RegistryKey::create(const std::wstring& path) {
    (void)close();
    auto state = std::make_unique<State>();
    if (auto error = connect(state->db, state->key, path)) return error;
    Database& db = state->db;
    const std::string& key = state->key;
    const std::error_code error = db.transaction([&]() -> std::error_code {
        for (size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1))
            if (auto e = db.run("INSERT OR IGNORE INTO keys(path) VALUES(?)", {key.substr(0, at)})) return e;
        return key.empty() ? std::error_code() : db.run("INSERT OR IGNORE INTO keys(path) VALUES(?)", {key});
    });
    if (error) return error;
    state_ = std::move(state);
    return {};
}

std::error_code RegistryKey::close() {
    if (!state_) return {};
    const std::error_code error = state_->db.close();
    state_.reset();
    return error;
}

Result<std::optional<std::wstring>> RegistryKey::getString(const std::wstring& name) {
    if (!state_) return kNotOpen;
    // One statement, so that the key and its value are seen at one moment.
    bool keyThere = false;
    std::optional<std::wstring> text;
    const std::error_code error = state_->db.run(
        "SELECT ?1 = '' OR EXISTS(SELECT 1 FROM keys WHERE path = ?1), "
        "(SELECT data FROM vals WHERE key = ?1 AND name = ?2)",
        {state_->key, nameOf(name)}, [&](sqlite3_stmt* row) {
            keyThere = sqlite3_column_int(row, 0) != 0;
            if (sqlite3_column_type(row, 1) == SQLITE_NULL) return;
            // By its length: a text may hold zero characters, as in Windows.
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            const auto length = static_cast<size_t>(sqlite3_column_bytes(row, 1));
            text = utf8ToWideLossy(std::string_view(data ? data : "", data ? length : 0));
        });
    if (error) return error;
    if (!keyThere) return kNoSuchKey;
    return text;
}

std::error_code RegistryKey::setString(const std::wstring& name, const std::wstring& text) {
    if (!state_) return kNotOpen;
    if (name.size() > kMaxValueName) return std::make_error_code(std::errc::invalid_argument);
    Database& db = state_->db;
    const std::string& key = state_->key;
    return db.transaction([&]() -> std::error_code {
        if (auto e = db.requireKey(key)) return e;
        return db.run("INSERT OR REPLACE INTO vals(key, name, data) VALUES(?, ?, ?)",
                      {key, nameOf(name), wideToUtf8Lossy(text)});
    });
}

Result<bool> RegistryKey::valueExists(const std::wstring& name) {
    const auto value = getString(name);
    if (!value) return value.error();
    return value->has_value();
}

Result<bool> RegistryKey::deleteValue(const std::wstring& name) {
    if (!state_) return kNotOpen;
    Database& db = state_->db;
    const std::string& key = state_->key;
    bool deleted = false;
    const std::error_code error = db.transaction([&]() -> std::error_code {
        if (auto e = db.requireKey(key)) return e;
        if (auto e = db.run("DELETE FROM vals WHERE key = ? AND name = ?", {key, nameOf(name)})) return e;
        deleted = db.changes() > 0;
        return {};
    });
    if (error) return error;
    return deleted;
}

Result<bool> deleteRegistryKey(const std::wstring& path) {
    if (keyPath(path).empty()) return std::make_error_code(std::errc::invalid_argument);  // the hive itself
    Database db;
    std::string key;
    if (auto error = connect(db, key, path)) return error;
    bool deleted = false;
    const std::error_code error = db.transaction([&]() -> std::error_code {
        const Result<bool> exists = db.keyExists(key);
        if (!exists) return exists.error();
        if (!*exists) return {};
        const std::string below = likePrefix(key);
        if (auto e = db.run("DELETE FROM vals WHERE key = ? OR key LIKE ? ESCAPE '!'", {key, below})) return e;
        if (auto e = db.run("DELETE FROM keys WHERE path = ? OR path LIKE ? ESCAPE '!'", {key, below})) return e;
        deleted = true;
        return {};
    });
    if (error) return error;
    return deleted;
}

}  // namespace platform
