#pragma once
// The services' one SQLite database. Every statement is prepared and its values are
// bound, never spliced into the SQL text. The database carries a schema version (the
// layout of the bookkeeping table) and, per service area, the number of that area's
// migrations already applied, so each area grows its own tables on its own.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace services {

// The layout of the bookkeeping table "migrations" (PRAGMA user_version).
inline constexpr int kSchemaVersion = 1;

// One area's migrations, applied in order, each once.
struct AreaMigrations {
    std::string area;
    std::vector<std::string> steps;  // constant SQL texts
};

class Database;

// A prepared statement; values are bound by position (from 1).
class Statement {
  public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, int64_t value);
    // Steps once: true while a row is ready. A failure is kept in error().
    bool Next();
    // Runs a statement that returns no rows; false on failure.
    bool Run();
    std::string Text(int column) const;
    int64_t Int(int column) const;
    const std::string& error() const { return error_; }
    // Back to its first step with no values bound, for the next use.
    void Reset();

  private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt, std::string error);
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    std::string error_;
};

class Database {
  public:
    // Opens (creating when missing) and migrates every area; ":memory:" for none on disk.
    static engine::Result<std::unique_ptr<Database>> Open(const std::string& path,
                                                          const std::vector<AreaMigrations>& areas);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Handlers run on several server threads: one at a time holds the database.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }
    Statement Prepare(std::string_view sql);
    // The statement of this constant SQL text, prepared once and kept, reset for this
    // use: for the statements a busy route runs on every request. Valid while the lock
    // is held and until the next Cached call with the same text.
    Statement& Cached(std::string_view sql);
    // The migrations applied to an area (0 for none).
    int AreaVersion(std::string_view area);

    // Statements that land together or not at all, run under the caller's Lock():
    //   Database::Transaction t(db);  ...  if (!t.Commit()) ...
    // One that is not committed is rolled back when it ends.
    class Transaction {
      public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool began() const { return began_; }
        bool Commit();
        const std::string& error() const { return error_; }

      private:
        Database& db_;
        bool began_ = false;
        bool done_ = false;
        std::string error_;
    };

  private:
    explicit Database(sqlite3* db) : db_(db) {}
    bool Exec(std::string_view sql, std::string& error);
    bool Migrate(const AreaMigrations& area, std::string& error);
    sqlite3* db_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cached_;
};

}  // namespace services
