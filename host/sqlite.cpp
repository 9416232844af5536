/*
 * Wraps an SQLite connection, its prepared statements and a transaction scope, turning SQLite's
 * result codes into Result errors that carry its message. A statement is used in a fixed order:
 * use(), the binds, then step() with the columns read while it answers true, or run() when no rows
 * are wanted. Each statement keeps a plain pointer to its connection for error messages.
 * Transaction sends its commands through Database::exec().
 */
#include "host/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace host::sql {

Statement::~Statement() {
  if (m_stmt != nullptr) sqlite3_finalize(m_stmt);
}

// The source is left with null pointers, so its destructor finalizes nothing and the statement is
// finalized once.
Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (m_stmt != nullptr) sqlite3_finalize(m_stmt);
    m_db = std::exchange(other.m_db, nullptr);
    m_stmt = std::exchange(other.m_stmt, nullptr);
  }
  return *this;
}

Statement& Statement::use() {
  sqlite3_reset(m_stmt);
  // A reset alone keeps the old values; after clearing, a parameter not bound this time reads as
  // NULL instead of the last use's value.
  sqlite3_clear_bindings(m_stmt);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(m_stmt, index, value);
  return *this;
}

Statement& Statement::bind_text(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
  // away before step().
  sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
  // A zero-length blob still binds as a blob (not NULL): pass a valid pointer.
  sqlite3_bind_blob64(m_stmt, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  return *this;
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    // Resetting at once ends the finished query, so it does not hold a read lock until its next
    // use.
    sqlite3_reset(m_stmt);
    return false;
  }
  // The message is copied before the reset, because later calls on the connection may replace it.
  Error error{std::string("Catalogue: ") + sqlite3_errmsg(m_db)};
  sqlite3_reset(m_stmt);
  return error;
}

Result<void> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return row.error();
    if (!*row) return {};
  }
}

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string Statement::text(int column) const {
  // Read as a blob, the bytes come back with embedded zeros intact. The size is asked for after
  // the pointer, the order SQLite advises. NULL and zero-length values give a null pointer and so
  // an empty string.
  const void* data = sqlite3_column_blob(m_stmt, column);
  const int size = sqlite3_column_bytes(m_stmt, column);
  return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

// The v2 close waits for the remaining statements to be finalized, so a Statement may be destroyed
// after its Database.
void Database::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Result<Database> Database::open(const std::string& path) {
  sqlite3* raw = nullptr;
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking: two threads must not use this connection
  // at the same time.
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  Database db;
  // Taken over before rc is checked, because a failed open usually still returns a handle that has
  // to be closed. It is null when SQLite could not allocate one, hence sqlite3_errstr below.
  db.m_db.reset(raw);
  if (rc != SQLITE_OK) {
    return Error{"Cannot open the catalogue \"" + path + "\": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))};
  }
  sqlite3_extended_result_codes(raw, 1);
  // Waits up to 5000 ms for another connection's lock before a call fails as busy.
  sqlite3_busy_timeout(raw, 5000);
  return db;
}

Result<void> Database::exec(const char* fixed_sql) {
  char* message = nullptr;
  if (sqlite3_exec(m_db.get(), fixed_sql, nullptr, nullptr, &message) != SQLITE_OK) {
    Error error{std::string("Catalogue: ") + (message != nullptr ? message : sqlite3_errmsg(m_db.get()))};
    sqlite3_free(message);
    return error;
  }
  return {};
}

Result<Statement> Database::prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(m_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    return Error{std::string("Catalogue: ") + sqlite3_errmsg(m_db.get())};
  }
  return Statement(m_db.get(), stmt);
}

std::string Database::last_error() const { return sqlite3_errmsg(m_db.get()); }

std::int64_t Database::changes() const { return sqlite3_changes64(m_db.get()); }

Transaction::Transaction(Database& db) : m_db(&db) {
  // IMMEDIATE takes the write lock now, so a busy database shows up here and not halfway through
  // the work. A constructor cannot return a Result, so the failure is kept for error() and
  // commit().
  auto begun = db.exec("BEGIN IMMEDIATE");
  m_started = begun.ok();
  if (!begun) m_error = begun.error().message;
}

Transaction::~Transaction() {
  if (m_started && !m_done) (void)m_db->exec("ROLLBACK");
}

Result<void> Transaction::commit() {
  if (!m_started) return Error{m_error};
  if (m_done) return {};
  auto committed = m_db->exec("COMMIT");
  // After a failed COMMIT this stays false, so the destructor still rolls back.
  if (committed) m_done = true;
  return committed;
}

}  // namespace host::sql
