#pragma once
// What the game scene talks to in these tests: the real tivrel-server on 127.0.0.1 with a
// schedule that names the tests' words, and a vocalisation peer of the tests' own that
// answers the shapes a client must cope with.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "server/server.h"
#include "tests/desktop/temp_dir.h"
#include "tests/support/local_http_server.h"

namespace tivrel::testing {

/// tivrel-server in this process, with its words scheduled around today, or (without a word
/// list) with no words for today at all.
class WordService {
 public:
  /// The word of the day's "solo" game.
  static constexpr const char* kSoloWord = "אבנים";
  /// The word of the day's "ad" game.
  static constexpr const char* kAdWord = "אגודל";

  /// Starts the server; throws when it cannot.
  explicit WordService(bool withWords = true);
  ~WordService();
  /// "http://127.0.0.1:<port>".
  std::string baseUrl() const { return server_->baseUrl(); }

 private:
  TempDir dataDir_;
  std::unique_ptr<server::Server> server_;
};

/// The base address ("http://127.0.0.1:<port>") of a port that was just closed: a service
/// that is down.
std::string closedAddress();

/// A vocalisation service of the tests' own. Base addresses under it:
/// "/known" vocalises every text of a well-formed form (and answers 400 to any other request),
/// "/unknown" returns every text unchanged, "/error" answers 500, "/malformed" answers a body that
/// is not JSON, "/badnikud" a "nikud" text that is not JSON, "/drop" closes the connection in the
/// middle of its answer, "/held" answers like
/// "/unknown" once the test releases it, "/odd" vocalises like "/known" with the fields the
/// test set put over the usual ones.
class NikudPeer {
 public:
  NikudPeer();
  ~NikudPeer();
  /// The base address of one behaviour, e.g. base("/known").
  std::string base(const std::string& behaviour) const;
  /// Makes "/held" hold its answers until releaseHeld().
  void holdAnswers();
  /// Lets the answers held back by "/held" go, and every later one at once.
  void releaseHeld();
  /// Sets the fields that "/odd" writes over its answer's usual ones (a null stays a null).
  void setOddFields(nlohmann::json fields);

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool isReleased_ = true;
  nlohmann::json oddFields_ = nlohmann::json::object();
  LocalHttpServer server_;
};

}  // namespace tivrel::testing
