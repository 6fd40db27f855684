// Storage in one SQLite file: one JSON document per row, files as blobs, the message log as
// a table. Reads use a small pool of connections (WAL lets them run beside the writer);
// every write goes through the group-commit writer.
#include <mutex>
#include <type_traits>
#include <vector>

#include "server/storage/field_paths.h"
#include "server/storage/group_commit.h"
#include "server/storage/sqlite_connection.h"
#include "server/storage/sqlite_message_watch.h"
#include "server/storage/storage.h"

namespace tivrel::server {

namespace {

// Run on each open, so every statement leaves existing tables alone. AUTOINCREMENT keeps message
// ids rising even after rows are deleted, which matters because readers ask for ids above the last
// one they saw.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS documents (
  collection TEXT NOT NULL, id TEXT NOT NULL, data TEXT NOT NULL,
  PRIMARY KEY (collection, id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS files (
  path TEXT PRIMARY KEY, content_type TEXT NOT NULL, bytes BLOB NOT NULL,
  download_token TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, body TEXT NOT NULL);
)sql";

// The newest ?2 messages after ?1, oldest first.
const char* const kNewestMessagesAfter =
    "SELECT id, title, body FROM (SELECT id, title, body FROM messages WHERE id > ?1 "
    "ORDER BY id DESC LIMIT ?2) AS newest ORDER BY id";

const char* const kSelectDocument = "SELECT data FROM documents WHERE collection = ?1 AND id = ?2";
// A second put for the same key replaces only the data column of the row already there; excluded
// names the row that the INSERT tried to add.
const char* const kUpsertDocument =
    "INSERT INTO documents (collection, id, data) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (collection, id) DO UPDATE SET data = excluded.data";

std::optional<Json> readDocument(SqliteConnection& db, const std::string& collection,
                                 const std::string& id) {
  // The SELECT is left standing on its row after the return. commitBatch and read() call resetAll
  // afterwards, which ends it.
  auto& select = db.prepare(kSelectDocument).bind(1, collection).bind(2, id);
  if (!select.step()) return std::nullopt;
  return Json::parse(select.text(0));
}

void writeDocument(SqliteConnection& db, const std::string& collection, const std::string& id,
                   const Json& fields) {
  db.prepare(kUpsertDocument)
      .bind(1, collection)
      .bind(2, id)
      .bind(3, storedDocumentText(fields))
      .run();
}

// True when a document was there.
bool deleteDocument(SqliteConnection& db, const std::string& collection, const std::string& id) {
  db.prepare("DELETE FROM documents WHERE collection = ?1 AND id = ?2")
      .bind(1, collection)
      .bind(2, id)
      .run();
  // The key is unique, so the count is 0 or 1. It has to be read before another statement runs on
  // this connection and replaces it.
  return db.changes() == 1;
}

// A transaction on the writer's connection: the only writer, so a read already holds the
// document until the batch commits.
class SqliteTransaction final : public DocumentTransaction {
 public:
  explicit SqliteTransaction(SqliteConnection& db) : db_(db) {}
  std::optional<Json> get(const std::string& collection, const std::string& id) override {
    return readDocument(db_, collection, id);
  }
  std::optional<Json> getForUpdate(const std::string& collection, const std::string& id) override {
    return get(collection, id);
  }
  void put(const std::string& collection, const std::string& id, const Json& fields) override {
    writeDocument(db_, collection, id, fields);
  }
  void remove(const std::string& collection, const std::string& id) override {
    deleteDocument(db_, collection, id);
  }

 private:
  SqliteConnection& db_;
};

// Reads the document, changes it and writes it back inside the writer's transaction; false
// when the document is missing.
template <class Change>
bool changeDocument(SqliteConnection& db, const std::string& collection, const std::string& id,
                    Change change) {
  // The read and the write share the writer's connection and transaction, so no other write can
  // come between them and be lost. If change throws, nothing has been written yet.
  auto document = readDocument(db, collection, id);
  if (!document) return false;
  change(*document);
  writeDocument(db, collection, id, *document);
  return true;
}

// Write methods wrap their work in a lambda that the group-commit writer runs on writerDb_ through
// commitBatch, while read methods borrow a pooled connection in read(). Results leave a lambda
// through captured locals, so a write must have finished before its method reads them.
class SqliteStorage final : public Storage {
 public:
  explicit SqliteStorage(const std::string& path)
      : path_(path),
        writerDb_(path),
        writer_([this](const auto& writes, auto& failures) { commitBatch(writes, failures); }) {
    // No write is queued before the tables exist: the constructor has not returned yet.
    writerDb_.exec(kSchema);
  }

  std::optional<Json> get(const std::string& collection, const std::string& id) override {
    return read([&](SqliteConnection& db) { return readDocument(db, collection, id); });
  }

  void put(const std::string& collection, const std::string& id, const Json& fields) override {
    write([&](SqliteConnection& db) { writeDocument(db, collection, id, fields); });
  }

  bool update(const std::string& collection, const std::string& id,
              const std::vector<FieldUpdate>& fields) override {
    bool found = false;
    write([&](SqliteConnection& db) {
      found = changeDocument(db, collection, id,
                             [&](Json& document) { applyUpdates(document, fields); });
    });
    return found;
  }

  bool increment(const std::string& collection, const std::string& id,
                 const std::vector<FieldIncrement>& deltas) override {
    bool found = false;
    write([&](SqliteConnection& db) {
      found = changeDocument(db, collection, id,
                             [&](Json& document) { applyIncrements(document, deltas); });
    });
    return found;
  }

  // DO NOTHING makes the check and the insert one statement. An existing key leaves the change
  // count at 0, so created stays false and the stored data is untouched.
  bool createIfAbsent(const std::string& collection, const std::string& id,
                      const Json& fields) override {
    bool created = false;
    write([&](SqliteConnection& db) {
      db.prepare(
            "INSERT INTO documents (collection, id, data) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (collection, id) DO NOTHING")
          .bind(1, collection)
          .bind(2, id)
          .bind(3, storedDocumentText(fields))
          .run();
      created = db.changes() == 1;
    });
    return created;
  }

  bool remove(const std::string& collection, const std::string& id) override {
    bool removed = false;
    write([&](SqliteConnection& db) { removed = deleteDocument(db, collection, id); });
    return removed;
  }

  // One savepoint of the writer's batch: a throw rolls back to it.
  void transact(const std::function<void(DocumentTransaction&)>& work) override {
    // The work must read through the transaction it is given: that uses the writer's connection
    // and sees its own uncommitted puts, whereas the storage's get() reads on another connection
    // and would miss them.
    write([&](SqliteConnection& db) {
      SqliteTransaction transaction(db);
      work(transaction);
    });
  }

  void putFile(const std::string& path, const StoredFile& file) override {
    write([&](SqliteConnection& db) {
      db.prepare(
            "INSERT INTO files (path, content_type, bytes, download_token) "
            "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (path) DO UPDATE SET "
            "content_type = excluded.content_type, bytes = excluded.bytes, "
            "download_token = excluded.download_token")
          .bind(1, path)
          .bind(2, file.contentType)
          .bindBlob(3, file.bytes)
          .bind(4, file.downloadToken)
          .run();
    });
  }

  std::optional<StoredFile> getFile(const std::string& path) override {
    return read([&](SqliteConnection& db) -> std::optional<StoredFile> {
      auto& select =
          db.prepare("SELECT content_type, bytes, download_token FROM files WHERE path = ?1")
              .bind(1, path);
      if (!select.step()) return std::nullopt;
      // The column order in the SELECT has to match the member order of StoredFile, since the
      // values are assigned by position.
      return StoredFile{select.text(0), select.text(1), select.text(2)};
    });
  }

  std::int64_t appendMessage(const std::string& title, const std::string& body) override {
    std::int64_t id = 0;
    write([&](SqliteConnection& db) {
      auto& insert = db.prepare("INSERT INTO messages (title, body) VALUES (?1, ?2) RETURNING id")
                         .bind(1, title)
                         .bind(2, body);
      // RETURNING hands back the new id as a row, so it is read before run() steps past that row
      // to finish the statement.
      if (insert.step()) id = insert.integer(0);
      insert.run();
    });
    // Signalled only after the write has returned, so a woken watcher can find the message on its
    // own connection. A write that throws skips the signal.
    watches_.appended();
    return id;
  }

  // The limit drops the oldest messages, not the newest: with ids 1 to 10, afterId 4 and limit 3,
  // the inner query picks 10, 9, 8 and the caller gets 8, 9, 10. Messages 5 to 7 are left out.
  std::vector<StoredMessage> messagesAfter(std::int64_t afterId, std::size_t limit) override {
    return read([&](SqliteConnection& db) {
      std::vector<StoredMessage> messages;
      auto& select = db.prepare(kNewestMessagesAfter)
                         .bind(1, afterId)
                         .bind(2, static_cast<std::int64_t>(limit));
      while (select.step()) messages.push_back({select.integer(0), select.text(1), select.text(2)});
      return messages;
    });
  }

  // MAX over an empty table is NULL, which COALESCE turns into 0. Watches call this from their own
  // threads, which is why it takes a pooled connection like other reads.
  std::int64_t lastMessageId() override {
    return read([&](SqliteConnection& db) {
      auto& select = db.prepare("SELECT COALESCE(MAX(id), 0) FROM messages");
      return select.step() ? select.integer(0) : std::int64_t{0};
    });
  }

  // The watch keeps a reference to watches_ and a callback into this storage, so it must be
  // destroyed before the storage is.
  std::unique_ptr<MessageWatch> watchMessages(std::function<void()> wake) override {
    return std::make_unique<SqliteMessageWatch>(
        watches_, [this] { return lastMessageId(); }, std::move(wake));
  }

 private:
  template <class Work>
  void write(Work work) {
    writer_.run([&] { work(writerDb_); });
  }

  // One transaction for the batch, a savepoint for each write.
  void commitBatch(const std::vector<GroupCommit::Write*>& writes,
                   std::vector<std::exception_ptr>& failures) {
    // IMMEDIATE takes the write lock up front, so a write that first reads its document cannot
    // fail later when it turns from reading to writing. A failure here leaves the function before
    // any write has run.
    writerDb_.exec("BEGIN IMMEDIATE");
    for (std::size_t i = 0; i < writes.size(); ++i) {
      try {
        // Isolates the writes from each other: if the second of three throws, failures[1] is set
        // and its changes are undone, while the first and third still commit.
        writerDb_.exec("SAVEPOINT one_write");
        (*writes[i])();
        // Ends SELECTs left on a row, so no cached statement is still active when the savepoint is
        // released or the batch commits.
        writerDb_.resetAll();
        writerDb_.exec("RELEASE one_write");
      } catch (...) {
        failures[i] = std::current_exception();
        writerDb_.resetAll();
        try {
          writerDb_.exec("ROLLBACK TO one_write; RELEASE one_write");
        } catch (...) {
          // Nothing of this write remains to undo.
        }
      }
    }
    try {
      writerDb_.exec("COMMIT");
    } catch (...) {
      // No write of the batch has landed, so all of them get this failure, including those that
      // had succeeded in their savepoints. The ROLLBACK closes a transaction that is still open,
      // which would make the next BEGIN fail.
      const auto failure = std::current_exception();
      try {
        writerDb_.exec("ROLLBACK");
      } catch (...) {
        // The transaction is already gone.
      }
      for (auto& each : failures) each = failure;
    }
  }

  // Runs a read on a pooled connection (made when none is free).
  template <class Read>
  std::invoke_result_t<Read, SqliteConnection&> read(Read work) {
    // Held by this call alone while work runs, so reads run side by side and the lock covers just
    // the pool. If work throws, the connection is closed instead of going back.
    std::unique_ptr<SqliteConnection> db;
    {
      std::lock_guard lock(readersMutex_);
      if (!readers_.empty()) {
        db = std::move(readers_.back());
        readers_.pop_back();
      }
    }
    if (!db) db = std::make_unique<SqliteConnection>(path_);
    auto result = work(*db);
    // The result already owns its data. Without the reset, an idle connection would keep its read
    // transaction open, show the next reader an old snapshot and hold back WAL checkpoints.
    db->resetAll();
    std::lock_guard lock(readersMutex_);
    // The pool is never trimmed, so it grows to the largest number of reads that ran at once.
    readers_.push_back(std::move(db));
    return result;
  }

  std::string path_;
  // Declared before writer_, whose callback uses it: members are built in this order and destroyed
  // in reverse, so the connection outlives the writer.
  SqliteConnection writerDb_;
  GroupCommit writer_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<SqliteConnection>> readers_;
  SqliteMessageWatches watches_;
};

}  // namespace

std::unique_ptr<Storage> openSqliteStorage(const std::string& path) {
  return std::make_unique<SqliteStorage>(path);
}

}  // namespace tivrel::server
