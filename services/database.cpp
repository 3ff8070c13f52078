/*
 * Wraps one SQLite connection and its prepared statements. A statement remembers a failed prepare
 * or bind and then refuses to step, so callers can chain their binds and test the outcome once, at
 * the end. Open checks the schema version and then brings each area's tables up to date through
 * Migrate, with one transaction per step. No function here takes the mutex: callers hold Lock()
 * themselves for as long as they use a statement.
 */
#include "services/database.h"

#include <sqlite3.h>

namespace services {

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, std::string error)
    : db_(db), stmt_(stmt), error_(std::move(error)) {}

Statement::Statement(Statement&& o) noexcept
    : db_(o.db_), stmt_(o.stmt_), error_(std::move(o.error_)) {
    // The source gives up the handle, or both destructors would finalise it.
    o.stmt_ = nullptr;
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may be gone
    // before the statement runs.
    if (stmt_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT) != SQLITE_OK)
        error_ = sqlite3_errmsg(db_);
    return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) error_ = sqlite3_errmsg(db_);
    return *this;
}

bool Statement::Next() {
    if (!stmt_ || !error_.empty()) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    // The end of the rows returns false with no error, so error() tells it apart from a failure.
    if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
    return false;
}

bool Statement::Run() {
    // The result is dropped because a statement without rows returns false on success too; the
    // error text decides.
    Next();
    return stmt_ && error_.empty();
}

std::string Statement::Text(int column) const {
    // The text is fetched before its length, as the byte count then belongs to that UTF-8 form. A
    // NULL column gives an empty string. Columns count from 0, unlike the positions in Bind.
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n))
             : std::string();
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

void Statement::Reset() {
    // A statement that failed to prepare keeps its error here, so it goes on failing with the same
    // message.
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset leaves the bound values in place, so they are dropped separately.
    sqlite3_clear_bindings(stmt_);
    error_.clear();
}

engine::Result<std::unique_ptr<Database>> Database::Open(const std::string& path,
                                                         const std::vector<AreaMigrations>& areas) {
    using R = engine::Result<std::unique_ptr<Database>>;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails; it holds the message and
        // must still be closed. Closing a null one does nothing.
        std::string error = raw ? sqlite3_errmsg(raw) : "out of memory";
        sqlite3_close(raw);
        return R::Fail("cannot open the services' database " + path + ": " + error);
    }
    // From here the object owns the connection, so every early return below closes it.
    std::unique_ptr<Database> db(new Database(raw));
    sqlite3_busy_timeout(raw, 2000);
    std::string error;
    int version = 0;
    {
        // A new database reads as version 0 and passes the test below. The block finalises this
        // statement before the writes begin.
        Statement s = db->Prepare("PRAGMA user_version");
        if (s.Next()) version = static_cast<int>(s.Int(0));
    }
    if (version > kSchemaVersion)
        return R::Fail(path + " was written by newer services (schema " + std::to_string(version) +
                       ")");
    if (!db->Exec("CREATE TABLE IF NOT EXISTS migrations (area TEXT PRIMARY KEY, version "
                  "INTEGER NOT NULL)",
                  error) ||
        !db->Exec("PRAGMA user_version = 1", error))
        return R::Fail(path + ": " + error);
    for (const AreaMigrations& area : areas)
        if (!db->Migrate(area, error)) return R::Fail(path + ": " + area.area + ": " + error);
    return db;
}

Database::~Database() {
    cached_.clear();  // every statement is finalised before the database closes
    sqlite3_close(db_);
}

Statement& Database::Cached(std::string_view sql) {
    auto it = cached_.find(std::string(sql));
    if (it == cached_.end())
        it = cached_.emplace(std::string(sql), std::make_unique<Statement>(Prepare(sql))).first;
    else
        it->second->Reset();
    return *it->second;
}

Statement Database::Prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string error;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK)
        error = sqlite3_errmsg(db_);
    return Statement(db_, stmt, std::move(error));
}

bool Database::Exec(std::string_view sql, std::string& error) {
    Statement s = Prepare(sql);
    if (!s.Run()) {
        error = s.error();
        return false;
    }
    return true;
}

Database::Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock at the start, so a busy database shows in began() and not
    // halfway through the work.
    began_ = db_.Exec("BEGIN IMMEDIATE", error_);
}

Database::Transaction::~Transaction() {
    if (!began_ || done_) return;
    std::string ignored;
    db_.Exec("ROLLBACK", ignored);
}

bool Database::Transaction::Commit() {
    if (!began_ || done_) return false;
    // A failed commit leaves done_ false, so the destructor still rolls back.
    done_ = db_.Exec("COMMIT", error_);
    return done_;
}

int Database::AreaVersion(std::string_view area) {
    Statement s = Prepare("SELECT version FROM migrations WHERE area = ?1");
    s.Bind(1, area);
    return s.Next() ? static_cast<int>(s.Int(0)) : 0;
}

bool Database::Migrate(const AreaMigrations& area, std::string& error) {
    int done = AreaVersion(area.area);
    if (done > static_cast<int>(area.steps.size())) {
        error = "written by newer services (version " + std::to_string(done) + ")";
        return false;
    }
    // The number of steps applied is also the index of the next one: with 2 of 3 applied, the loop
    // starts at index 2 and records 3. New steps must therefore go at the end, since a change to
    // an applied step would not be run.
    for (size_t i = static_cast<size_t>(done); i < area.steps.size(); ++i) {
        // Each step and its bookkeeping land together or not at all.
        Transaction step(*this);
        if (!step.began()) {
            error = step.error();
            return false;
        }
        // Declared after the transaction, so on an early return this statement is finalised before
        // the rollback runs.
        Statement record = Prepare(
            "INSERT INTO migrations (area, version) VALUES (?1, ?2) "
            "ON CONFLICT(area) DO UPDATE SET version = excluded.version");
        record.Bind(1, area.area).Bind(2, static_cast<int64_t>(i + 1));
        if (!Exec(area.steps[i], error) || !record.Run()) {
            // The text is still empty when the step itself ran and only its bookkeeping failed.
            if (error.empty()) error = record.error();
            return false;
        }
        if (!step.Commit()) {
            error = step.error();
            return false;
        }
    }
    return true;
}

}  // namespace services
