// Storage in PostgreSQL: documents as jsonb rows (updates and increments read the row under
// its lock and write it back in one transaction), files as bytea, the message log as a table
// whose appends notify every listening instance. Several service instances may share one
// database. Reads use the pool; writes go through this instance's group-commit writer, so
// concurrent increments of one document share a transaction instead of queueing on its row
// lock.
#include <pqxx/pqxx>

#include "server/storage/field_paths.h"
#include "server/storage/group_commit.h"
#include "server/storage/increment_combiner.h"
#include "server/storage/postgres_listener.h"
#include "server/storage/postgres_pool.h"
#include "server/storage/storage.h"

namespace tivrel::server {

namespace {

// The tables. The advisory lock keeps instances that start together from racing on the
// definitions.
const char* const kSchema = R"sql(
SELECT pg_advisory_xact_lock(7461627265);
CREATE TABLE IF NOT EXISTS documents (
  collection text NOT NULL, id text NOT NULL, data jsonb NOT NULL,
  PRIMARY KEY (collection, id));
CREATE TABLE IF NOT EXISTS files (
  path text PRIMARY KEY, content_type text NOT NULL, bytes bytea NOT NULL,
  download_token text NOT NULL);
CREATE TABLE IF NOT EXISTS messages (
  id bigserial PRIMARY KEY, title text NOT NULL, body text NOT NULL);
)sql";

const char* const kSelectDocument =
    "SELECT data::text FROM documents WHERE collection = $1 AND id = $2";
const char* const kSelectDocumentForUpdate =
    "SELECT data::text FROM documents WHERE collection = $1 AND id = $2 FOR UPDATE";
const char* const kUpsertDocument =
    "INSERT INTO documents (collection, id, data) VALUES ($1, $2, $3::jsonb) "
    "ON CONFLICT (collection, id) DO UPDATE SET data = excluded.data";
const char* const kDeleteDocument = "DELETE FROM documents WHERE collection = $1 AND id = $2";

std::optional<Json> readDocument(pqxx::transaction_base& tx, const char* select,
                                 const std::string& collection, const std::string& id) {
  const auto rows = tx.exec_params(select, collection, id);
  if (rows.empty()) return std::nullopt;
  return Json::parse(rows[0][0].c_str());
}

// Reads the document under a row lock, changes it and writes it back in the same
// transaction: one read and one write whatever the number of fields, and the size limit is
// checked on what is written. False when the document is missing.
template <class Change>
bool changeDocument(pqxx::transaction_base& tx, const std::string& collection,
                    const std::string& id, Change change) {
  auto document = readDocument(tx, kSelectDocumentForUpdate, collection, id);
  if (!document) return false;
  change(*document);
  tx.exec_params(kUpsertDocument, collection, id, storedDocumentText(*document));
  return true;
}

// Reads and writes inside a write transaction; a held row waits for its holder's commit
// (READ COMMITTED then reads the row as committed).
class PostgresTransaction final : public DocumentTransaction {
 public:
  explicit PostgresTransaction(pqxx::transaction_base& tx) : tx_(tx) {}
  std::optional<Json> get(const std::string& collection, const std::string& id) override {
    return readDocument(tx_, kSelectDocument, collection, id);
  }
  std::optional<Json> getForUpdate(const std::string& collection, const std::string& id) override {
    return readDocument(tx_, kSelectDocumentForUpdate, collection, id);
  }
  void put(const std::string& collection, const std::string& id, const Json& fields) override {
    tx_.exec_params(kUpsertDocument, collection, id, storedDocumentText(fields));
  }
  void remove(const std::string& collection, const std::string& id) override {
    tx_.exec_params(kDeleteDocument, collection, id);
  }

 private:
  pqxx::transaction_base& tx_;
};

class PostgresStorage final : public Storage {
 public:
  PostgresStorage(const std::string& url, int poolSize)
      : url_(url),
        pool_(url, poolSize),
        writerConnection_(std::make_unique<pqxx::connection>(url)),
        writer_([this](const auto& writes, auto& failures) { commitBatch(writes, failures); }) {
    pool_.with([](pqxx::connection& connection) {
      pqxx::work tx(connection);
      tx.exec(kSchema);
      tx.commit();
    });
  }

  std::optional<Json> get(const std::string& collection, const std::string& id) override {
    std::optional<Json> document;
    read([&](pqxx::nontransaction& tx) {
      document = readDocument(tx, kSelectDocument, collection, id);
    });
    return document;
  }

  void put(const std::string& collection, const std::string& id, const Json& fields) override {
    write([&](pqxx::transaction_base& tx) {
      tx.exec_params(kUpsertDocument, collection, id, storedDocumentText(fields));
    });
  }

  bool update(const std::string& collection, const std::string& id,
              const std::vector<FieldUpdate>& fields) override {
    bool found = false;
    write([&](pqxx::transaction_base& tx) {
      found = changeDocument(tx, collection, id,
                             [&](Json& document) { applyUpdates(document, fields); });
    });
    return found;
  }

  bool increment(const std::string& collection, const std::string& id,
                 const std::vector<FieldIncrement>& deltas) override {
    return increments_.increment(collection, id, deltas, [&](const IncrementCombiner::Gather& sum) {
      bool found = false;
      write([&](pqxx::transaction_base& tx) {
        found = changeDocument(tx, collection, id,
                               [&](Json& document) { applyIncrements(document, sum()); });
      });
      return found;
    });
  }

  bool createIfAbsent(const std::string& collection, const std::string& id,
                      const Json& fields) override {
    return changed(
        "INSERT INTO documents (collection, id, data) VALUES ($1, $2, $3::jsonb) "
        "ON CONFLICT (collection, id) DO NOTHING",
        collection, id, storedDocumentText(fields));
  }

  bool remove(const std::string& collection, const std::string& id) override {
    return changed(kDeleteDocument, collection, id);
  }

  // A statement of the writer's batch transaction (or, replayed, of its own).
  void transact(const std::function<void(DocumentTransaction&)>& work) override {
    write([&](pqxx::transaction_base& tx) {
      PostgresTransaction transaction(tx);
      work(transaction);
    });
  }

  void putFile(const std::string& path, const StoredFile& file) override {
    write([&](pqxx::transaction_base& tx) {
      tx.exec_params(
          "INSERT INTO files (path, content_type, bytes, download_token) "
          "VALUES ($1, $2, $3, $4) ON CONFLICT (path) DO UPDATE SET "
          "content_type = excluded.content_type, bytes = excluded.bytes, "
          "download_token = excluded.download_token",
          path, file.contentType, pqxx::binarystring(file.bytes.data(), file.bytes.size()),
          file.downloadToken);
    });
  }

  std::optional<StoredFile> getFile(const std::string& path) override {
    std::optional<StoredFile> file;
    read([&](pqxx::nontransaction& tx) {
      const auto rows = tx.exec_params(
          "SELECT content_type, bytes, download_token FROM files WHERE path = $1", path);
      if (rows.empty()) return;
      file =
          StoredFile{rows[0][0].c_str(), pqxx::binarystring(rows[0][1]).str(), rows[0][2].c_str()};
    });
    return file;
  }

  std::int64_t appendMessage(const std::string& title, const std::string& body) override {
    std::int64_t id = 0;
    write([&](pqxx::transaction_base& tx) {
      id = tx.exec_params1("INSERT INTO messages (title, body) VALUES ($1, $2) RETURNING id", title,
                           body)[0]
               .as<std::int64_t>();
      tx.exec(std::string("NOTIFY ") + kMessageChannel);  // wakes every instance at commit
    });
    return id;
  }

  std::vector<StoredMessage> messagesAfter(std::int64_t afterId, std::size_t limit) override {
    std::vector<StoredMessage> messages;
    read([&](pqxx::nontransaction& tx) {
      for (const auto& row : tx.exec_params(
               "SELECT id, title, body FROM (SELECT id, title, body FROM messages WHERE id > $1 "
               "ORDER BY id DESC LIMIT $2) AS newest ORDER BY id",
               afterId, static_cast<std::int64_t>(limit)))
        messages.push_back({row[0].as<std::int64_t>(), row[1].c_str(), row[2].c_str()});
    });
    return messages;
  }

  std::int64_t lastMessageId() override {
    std::int64_t id = 0;
    read([&](pqxx::nontransaction& tx) {
      id = tx.exec1("SELECT COALESCE(MAX(id), 0) FROM messages")[0].as<std::int64_t>();
    });
    return id;
  }

  std::unique_ptr<MessageWatch> watchMessages(std::function<void()> wake) override {
    return std::make_unique<PostgresListener>(url_, std::move(wake));
  }

 private:
  // Deadlocks with other instances' writes end a transaction early; it is tried again.
  static constexpr int kAttempts = 3;

  template <class Work>
  void write(Work work) {
    writer_.run([&] { work(*current_); });
  }

  // The whole batch in one transaction, one statement per write. Should any write fail, the
  // batch is rolled back and every write runs again alone, so only the failing one reports.
  void commitBatch(const std::vector<GroupCommit::Write*>& writes,
                   std::vector<std::exception_ptr>& failures) {
    if (!writerConnection_->is_open()) writerConnection_ = std::make_unique<pqxx::connection>(url_);
    try {
      pqxx::work batch(*writerConnection_);
      current_ = &batch;
      for (auto* write : writes) (*write)();
      batch.commit();
      return;
    } catch (const pqxx::broken_connection&) {
      throw;
    } catch (const std::exception&) {
      // Replayed one by one below.
    }
    for (std::size_t i = 0; i < writes.size(); ++i) {
      for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
          pqxx::work one(*writerConnection_);
          current_ = &one;
          (*writes[i])();
          one.commit();
          failures[i] = nullptr;
          break;
        } catch (const pqxx::transaction_rollback&) {
          failures[i] = std::current_exception();
        } catch (const pqxx::broken_connection&) {
          throw;
        } catch (...) {
          failures[i] = std::current_exception();
          break;
        }
      }
    }
  }

  template <class Work>
  void read(Work work) {
    pool_.with([&](pqxx::connection& connection) {
      pqxx::nontransaction tx(connection);
      work(tx);
    });
  }

  // Runs one statement; true when it changed a row.
  template <class... Args>
  bool changed(const char* sql, const Args&... args) {
    bool any = false;
    write([&](pqxx::transaction_base& tx) {
      any = tx.exec_params(sql, args...).affected_rows() > 0;
    });
    return any;
  }

  std::string url_;
  PostgresPool pool_;
  std::unique_ptr<pqxx::connection> writerConnection_;
  IncrementCombiner increments_;
  pqxx::transaction_base* current_ = nullptr;  // the writer's open transaction
  GroupCommit writer_;
};

}  // namespace

std::unique_ptr<Storage> openPostgresStorage(const std::string& url, int poolSize) {
  return std::make_unique<PostgresStorage>(url, poolSize);
}

}  // namespace tivrel::server
