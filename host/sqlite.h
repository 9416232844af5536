// A thin RAII layer over SQLite: a connection and prepared statements whose every value is a bound
// parameter. Statements are prepared once and reset for each use.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace host::sql {

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;

  // Starts a use: resets the statement and clears its old bindings. Every use begins here.
  Statement& use();
  Statement& bind(int index, std::int64_t value);
  Statement& bind_text(int index, std::string_view text);
  Statement& bind_blob(int index, std::string_view bytes);

  // true: a row is ready; false: done. The statement resets itself when done or failed.
  Result<bool> step();
  Result<void> run();  // steps to the end

  std::int64_t int64(int column) const;
  std::string text(int column) const;  // text or blob bytes

 private:
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_stmt = nullptr;
};

class Database {
 public:
  static Result<Database> open(const std::string& path);
  Database() = default;

  // Fixed statements without values (schema, pragmas); anything carrying a value goes through prepare().
  Result<void> exec(const char* fixed_sql);
  Result<Statement> prepare(const char* sql);
  std::string last_error() const;
  std::int64_t changes() const;
  sqlite3* handle() const { return m_db.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Closer> m_db;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless commit() succeeded.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool started() const { return m_started; }
  const std::string& error() const { return m_error; }
  Result<void> commit();

 private:
  Database* m_db;
  bool m_started = false;
  bool m_done = false;
  std::string m_error;
};

}  // namespace host::sql
