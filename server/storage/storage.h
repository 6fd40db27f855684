#pragma once
// Storage behind the service's routes: documents by collection and id, files, and the
// message log. SQLite and PostgreSQL implement it; routes do not know which is behind them.
// Every method is safe to call from several request threads at once. A method returns once
// its write is durable; a database failure throws std::runtime_error (or a subclass). Writes
// of documents throw DocumentRefused, changing nothing, when the result would break a limit.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tivrel::server {

using Json = nlohmann::json;

/// The largest document storage keeps: its JSON text, in bytes.
inline constexpr std::size_t kMaxDocumentSize = 1024 * 1024;

/// A document write refused for what it would make of the document, checked inside the
/// write's own transaction; nothing was changed.
class DocumentRefused : public std::runtime_error {
 public:
  enum class Reason {
    TooLarge,         ///< the document would be larger than kMaxDocumentSize
    CounterOverflow,  ///< a counter would go beyond 64 signed bits
  };
  DocumentRefused(Reason reason, const std::string& why)
      : std::runtime_error(why), reason(reason) {}
  Reason reason;
};

/// A field path ("solo.wins.regular") with the value to set there.
using FieldUpdate = std::pair<std::string, Json>;
/// A field path with the amount to add (a missing counter starts at 0).
using FieldIncrement = std::pair<std::string, std::int64_t>;

struct StoredFile {
  std::string contentType;
  std::string bytes;
  std::string downloadToken;  // the secret part of the file's download URL
};

struct StoredMessage {
  std::int64_t id = 0;
  std::string title;
  std::string body;
};

/// The reads and writes of one transaction (see Storage::transact).
class DocumentTransaction {
 public:
  virtual ~DocumentTransaction() = default;
  /// The document as this transaction sees it (its own writes included), or none.
  virtual std::optional<Json> get(const std::string& collection, const std::string& id) = 0;
  /// The same, and no other transaction changes the document (or reads it with this call)
  /// until this one ends: a read-then-write on it cannot interleave with another.
  virtual std::optional<Json> getForUpdate(const std::string& collection,
                                           const std::string& id) = 0;
  /// Writes the whole document, replacing what was there.
  virtual void put(const std::string& collection, const std::string& id, const Json& fields) = 0;
  /// Removes a document (nothing when it is missing).
  virtual void remove(const std::string& collection, const std::string& id) = 0;
};

/// Watching the message log; the watch ends when this goes.
class MessageWatch {
 public:
  virtual ~MessageWatch() = default;
};

class Storage {
 public:
  virtual ~Storage() = default;
  /// The document's fields (a JSON object in the typed encoding), or none when absent.
  virtual std::optional<Json> get(const std::string& collection, const std::string& id) = 0;
  /// Writes the whole document, replacing what was there.
  virtual void put(const std::string& collection, const std::string& id, const Json& fields) = 0;
  /// Sets dotted fields of an existing document; false when the document is missing.
  virtual bool update(const std::string& collection, const std::string& id,
                      const std::vector<FieldUpdate>& fields) = 0;
  /// Adds to counters of an existing document atomically; false when it is missing.
  virtual bool increment(const std::string& collection, const std::string& id,
                         const std::vector<FieldIncrement>& deltas) = 0;
  /// Writes the document only when absent; false when it already existed (nothing changed).
  virtual bool createIfAbsent(const std::string& collection, const std::string& id,
                              const Json& fields) = 0;
  /// Removes a document; false when it was missing.
  virtual bool remove(const std::string& collection, const std::string& id) = 0;

  /// Runs work as one transaction: every write it makes lands, or none does (a crash
  /// included). Work may run more than once (again after a conflict with another instance),
  /// so it keeps what it learns only from its last run; a throw undoes its writes.
  virtual void transact(const std::function<void(DocumentTransaction&)>& work) = 0;

  /// Stores a file at a path such as "Profiles/<uid>", replacing it.
  virtual void putFile(const std::string& path, const StoredFile& file) = 0;
  virtual std::optional<StoredFile> getFile(const std::string& path) = 0;

  /// Appends a push message to the log that every instance fans out; returns its id.
  virtual std::int64_t appendMessage(const std::string& title, const std::string& body) = 0;
  /// The newest messages with an id above afterId, at most limit of them, oldest first.
  virtual std::vector<StoredMessage> messagesAfter(std::int64_t afterId, std::size_t limit) = 0;
  /// The highest message id so far (0 when none).
  virtual std::int64_t lastMessageId() = 0;
  /// Calls wake, on a thread of the watch's own or the appending one, whenever messages may
  /// have been appended: by this storage at once, by other instances (PostgreSQL, which wakes
  /// every instance on the same database) or by another process (SQLite, seen within half a
  /// second); also after a lost connection is made again. A wake reads messagesAfter.
  virtual std::unique_ptr<MessageWatch> watchMessages(std::function<void()> wake) = 0;
};

/// SQLite (WAL, synchronous FULL) in this file.
std::unique_ptr<Storage> openSqliteStorage(const std::string& path);
/// PostgreSQL at this URL, with a pool of connections (in tivrel_server_postgres).
std::unique_ptr<Storage> openPostgresStorage(const std::string& url, int poolSize);

}  // namespace tivrel::server
