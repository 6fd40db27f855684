// A restart of the service on the day whose words are already stored commits no write.
#include <sqlite3.h>

#include <fstream>
#include <pqxx/pqxx>

#include "backend_test.h"
#include "server/words/daily_words.h"

namespace tivrel::server::testing {
namespace {

using namespace std::chrono;

// Tells whether anything was committed to the test database since the last look: SQLite's
// data_version on a connection of its own, PostgreSQL's row versions (xmin) of the documents.
class CommitWatch {
 public:
  explicit CommitWatch(const TestDatabase& database) : database_(database) {
    if (database.postgresUrl().empty())
      sqlite3_open_v2(database.sqliteFile().c_str(), &sqlite_, SQLITE_OPEN_READONLY, nullptr);
    last_ = mark();
  }
  ~CommitWatch() { sqlite3_close(sqlite_); }
  bool committedSinceLastLook() {
    const auto now = mark();
    const bool changed = now != last_;
    last_ = now;
    return changed;
  }

 private:
  std::string mark() {
    if (!sqlite_) {
      pqxx::connection connection(database_.postgresUrl());
      pqxx::nontransaction tx(connection);
      return tx
          .exec1(
              "SELECT coalesce(string_agg(xmin::text, ',' ORDER BY collection, id), '') "
              "FROM documents")[0]
          .as<std::string>();
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(sqlite_, "PRAGMA data_version", -1, &statement, nullptr);
    const std::string version = sqlite3_step(statement) == SQLITE_ROW
                                    ? std::to_string(sqlite3_column_int64(statement, 0))
                                    : "unreadable";
    sqlite3_finalize(statement);
    return version;
  }

  const TestDatabase& database_;
  sqlite3* sqlite_ = nullptr;
  std::string last_;
};

struct Restart {
  const char* name;
  hours later;
  bool writes;
};

class DailyWordsRestart : public BackendTest {
 protected:
  // Starts the daily words over a fresh handle on the database at that moment, and stops them.
  void startAt(sys_seconds moment) {
    ServerConfig config = database().serverConfig();
    config.wordsFile = (database().dataDir() / "words.txt").string();
    config.scheduleFile = (database().dataDir() / "schedule.txt").string();
    std::ofstream(config.wordsFile) << "שולחן\nתלמיד\nמחברת\nציפור\n";
    std::ofstream(config.scheduleFile) << "2026-09-02 אבטיח רימון\n";
    const auto storage = database().open(1);
    DailyWords words(config, *storage, [moment] { return system_clock::time_point{moment}; });
    ASSERT_TRUE(words.start());
    words.stop();
  }
};

TEST_P(DailyWordsRestart, CommitsOnlyWhenTheDaysWordsChange) {
  const sys_seconds morning = sys_days{year{2026} / 9 / 2} + hours{6};
  startAt(morning);
  CommitWatch watch(database());
  const std::vector<Restart> restarts = {{"SameDay", hours{2}, false},
                                         {"SameDayAgain", hours{5}, false},
                                         {"NextDay", hours{24}, true}};
  for (const auto& restart : restarts) {
    startAt(morning + restart.later);
    EXPECT_EQ(watch.committedSinceLastLook(), restart.writes) << restart.name;
  }
}

TIVREL_ON_EVERY_BACKEND(DailyWordsRestart);

}  // namespace
}  // namespace tivrel::server::testing
