// Stands in for the Windows registry: the same tree of keys and string values,
// kept in an SQLite database of the user's ($GEARSMITHY_REGISTRY, else
// $XDG_CONFIG_HOME/gearsmithy/registry.sqlite3). Every change is one
// transaction, so two processes may use it at once.
#include "platform/registry.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

void createParents(const std::string& file) {
    for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
        ::mkdir(file.substr(0, at).c_str(), 0700);
}

// Key paths as stored: no leading, trailing or doubled backslashes.
std::string keyPath(const std::wstring& path) {
    std::string out;
    for (char c : wideToUtf8Lossy(path)) {
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out.push_back(c);
    }
    if (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

class Database {
public:
    Database() {
        const std::string path = databasePath();
        createParents(path);
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, 15000);
        // Two processes may meet on a database that does not exist yet; the
        // switch to WAL does not wait for the other's lock, so setting up is
        // tried again for a while before it counts as a failure.
        for (int attempt = 0; attempt < 200 && !ok_; ++attempt) {
            ok_ = exec("PRAGMA journal_mode=WAL") &&
                  exec("CREATE TABLE IF NOT EXISTS keys(path TEXT PRIMARY KEY COLLATE NOCASE)") &&
                  exec("CREATE TABLE IF NOT EXISTS vals(key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL "
                       "COLLATE NOCASE, data TEXT NOT NULL, PRIMARY KEY(key, name))");
            if (!ok_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool ok() const { return ok_; }
    bool exec(const char* sql) { return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs a statement with text parameters; `row` sees each result row.
    template <typename Row>
    bool run(const char* sql, std::initializer_list<std::string> params, Row&& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
        int index = 1;
        for (const std::string& p : params)
            sqlite3_bind_text(statement, index++, p.c_str(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    }
    bool run(const char* sql, std::initializer_list<std::string> params) {
        return run(sql, params, [](sqlite3_stmt*) {});
    }
    int changes() const { return sqlite3_changes(db_); }

    bool keyExists(const std::string& path) {
        if (path.empty()) return true;  // the hive itself
        bool found = false;
        run("SELECT 1 FROM keys WHERE path = ?", {path}, [&](sqlite3_stmt*) { found = true; });
        return found;
    }

    // A write transaction taken at once, so that concurrent writers queue on
    // the busy timeout instead of failing half-way.
    template <typename Body>
    bool transaction(Body&& body) {
        if (!ok_ || !exec("BEGIN IMMEDIATE")) return false;
        if (!body()) {
            exec("ROLLBACK");
            return false;
        }
        if (exec("COMMIT")) return true;
        exec("ROLLBACK");
        return false;
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

std::string likePrefix(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        if (c == '%' || c == '_' || c == '!') escaped.push_back('!');
        escaped.push_back(c);
    }
    return escaped + "\\%";
}

}  // namespace

RegistryKey::~RegistryKey() { close(); }

bool RegistryKey::open(const std::wstring& path) {
    close();
    Database db;
    if (!db.ok() || !db.keyExists(keyPath(path))) return false;
    path_ = path;
    open_ = true;
    return true;
}

bool RegistryKey::create(const std::wstring& path) {
    close();
    Database db;
    const std::string key = keyPath(path);
    const bool created = db.transaction([&] {
        for (size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1))
            if (!db.run("INSERT OR IGNORE INTO keys(path) VALUES(?)", {key.substr(0, at)})) return false;
        return key.empty() || db.run("INSERT OR IGNORE INTO keys(path) VALUES(?)", {key});
    });
    if (!created) return false;
    path_ = path;
    open_ = true;
    return true;
}

bool RegistryKey::close() {
    open_ = false;
    path_.clear();
    return true;
}

RegistryKey::Result RegistryKey::getString(const std::wstring& name, std::wstring& text) {
    if (!open_) return Result::Failed;
    Database db;
    if (!db.ok()) return Result::Failed;
    bool found = false;
    const bool ran = db.run("SELECT data FROM vals WHERE key = ? AND name = ?", {keyPath(path_), wideToUtf8Lossy(name)},
                            [&](sqlite3_stmt* row) {
                                const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
                                text = utf8ToWideLossy(data ? data : "");
                                found = true;
                            });
    if (!ran) return Result::Failed;
    return found ? Result::Ok : Result::NotFound;
}

bool RegistryKey::setString(const std::wstring& name, const std::wstring& text) {
    if (!open_) return false;
    Database db;
    const std::string key = keyPath(path_);
    return db.transaction([&] {
        return db.keyExists(key) && db.run("INSERT OR REPLACE INTO vals(key, name, data) VALUES(?, ?, ?)",
                                           {key, wideToUtf8Lossy(name), wideToUtf8Lossy(text)});
    });
}

RegistryKey::Result RegistryKey::valueExists(const std::wstring& name) {
    std::wstring ignored;
    return getString(name, ignored);
}

bool RegistryKey::deleteValue(const std::wstring& name) {
    if (!open_) return false;
    Database db;
    return db.transaction([&] {
        return db.run("DELETE FROM vals WHERE key = ? AND name = ?", {keyPath(path_), wideToUtf8Lossy(name)}) &&
               db.changes() > 0;
    });
}

bool deleteRegistryKey(const std::wstring& path) {
    const std::string key = keyPath(path);
    if (key.empty()) return false;  // the hive itself is never deleted
    Database db;
    return db.transaction([&] {
        if (!db.keyExists(key)) return false;
        const std::string below = likePrefix(key);
        return db.run("DELETE FROM vals WHERE key = ? OR key LIKE ? ESCAPE '!'", {key, below}) &&
               db.run("DELETE FROM keys WHERE path = ? OR path LIKE ? ESCAPE '!'", {key, below});
    });
}

}  // namespace platform
