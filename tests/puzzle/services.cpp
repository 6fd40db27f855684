/*
 * Sets up the two HTTP services that the puzzle tests talk to, each on a local port and living as
 * long as its owner object. WordService writes its schedule to a temporary directory and only then
 * starts a real server on it. NikudPeer registers one route per behaviour before its server
 * starts, and a test picks a behaviour by the base address it hands to the client. The "/held" and
 * "/odd" handlers share state with the test's thread, so both sides take the same mutex.
 */
#include "tests/puzzle/services.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/resources.h"

namespace tivrel::testing {

namespace {

/// The game day (fixed UTC+3) of a moment, as the schedule file writes it.
std::string scheduleDay(std::chrono::system_clock::time_point when) {
  // The three hours go on before rounding down to a day, so 22:30 UTC on 31 March is 01:30 on 1
  // April and gives a day ending in "-04-01".
  const std::chrono::year_month_day day{
      std::chrono::floor<std::chrono::days>(when + std::chrono::hours(3))};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

/// The service's answer shape for a text and what it made of it, with `over` written over it.
std::string nikudAnswer(const std::string& input, const std::string& output,
                        const nlohmann::json& over = nlohmann::json::object()) {
  // The inner object is dumped to text and stored as a string, so a client has to parse twice:
  // first the answer, then its "nikud" text.
  const nlohmann::json data{{"InputText", input}, {"OutputText", output}};
  nlohmann::json answer{{"nikud", data.dump()}, {"CharsUsed", 5}, {"UserIp", "127.0.0.1"}};
  // A field in `over` replaces one of the same name or is added as a new one.
  for (const auto& [name, value] : over.items()) answer[name] = value;
  return answer.dump();
}

}  // namespace

WordService::WordService(bool withWords) {
  const auto now = std::chrono::system_clock::now();
  std::string schedule;
  // Yesterday and tomorrow are scheduled too, so a run that crosses midnight still finds the
  // words.
  for (int offset : {-1, 0, 1})
    schedule +=
        scheduleDay(now + std::chrono::days(offset)) + " " + kSoloWord + " " + kAdWord + "\n";
  writeFile(dataDir_.path() / "schedule.txt", schedule);
  server::ServerConfig config;
  config.dataDir = dataDir_.file("server");
  config.httpThreads = 8;
  config.scheduleFile = dataDir_.file("schedule.txt");
  // Nothing here writes no-words.txt, so without words the server is given a path to a file this
  // constructor did not create.
  config.wordsFile =
      withWords ? resources::find("Words/words.txt").value_or("") : dataDir_.file("no-words.txt");
  server_ = std::make_unique<server::Server>(config);
  if (!server_->start()) throw std::runtime_error("tivrel-server did not start");
}

// The server is stopped before any member goes; server_ is declared after dataDir_, so it is also
// destroyed first, while its directory still exists.
WordService::~WordService() { server_->stop(); }

// The server has to run briefly to be given a port, and the address is read before stop().
std::string closedAddress() {
  LocalHttpServer gone;
  gone.start();
  const std::string address = gone.baseUrl();
  gone.stop();
  return address;
}

NikudPeer::NikudPeer() {
  httplib::Server& http = server_.http();
  const char* path = "/nikud/NikudText";
  http.Post(std::string("/known") + path, [](const httplib::Request& req, httplib::Response& res) {
    const std::string text = req.get_param_value("text");
    // The content type only has to begin with the form type, so a suffix such as "; charset=UTF-8"
    // passes.
    if (text.empty() || req.get_param_value("isLogged") != "false" ||
        req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") != 0) {
      res.status = 400;
      return;
    }
    // The added bytes make the output differ from the input, which is what sets this answer apart
    // from the one of "/unknown".
    res.set_content(nikudAnswer(text, text + "\xD6\xB0"), "application/json");
  });
  http.Post(std::string("/unknown") + path,
            [](const httplib::Request& req, httplib::Response& res) {
              const std::string text = req.get_param_value("text");
              res.set_content(nikudAnswer(text, text), "application/json");
            });
  http.Post(std::string("/held") + path,
            [this](const httplib::Request& req, httplib::Response& res) {
              std::unique_lock lock(mutex_);
              // Waiting gives up the mutex, so releaseHeld() can take it. The condition is tested
              // first, so a request that comes when nothing is held is answered at once.
              released_.wait(lock, [this] { return isReleased_; });
              const std::string text = req.get_param_value("text");
              res.set_content(nikudAnswer(text, text), "application/json");
            });
  http.Post(std::string("/odd") + path,
            [this](const httplib::Request& req, httplib::Response& res) {
              const std::string text = req.get_param_value("text");
              std::lock_guard lock(mutex_);
              res.set_content(nikudAnswer(text, text + "\xD6\xB0", oddFields_), "application/json");
            });
  http.Post(std::string("/error") + path, [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("{\"error\":\"down\"}", "application/json");
  });
  http.Post(std::string("/malformed") + path, [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>not json</html>", "text/html");
  });
  http.Post(std::string("/badnikud") + path, [](const httplib::Request&, httplib::Response& res) {
    // The outer body is valid JSON and only the text inside "nikud" breaks off, so the client's
    // second parse is the one that fails.
    res.set_content(nlohmann::json{{"nikud", "{\"InputText\": "}}.dump(), "application/json");
  });
  http.Post(std::string("/drop") + path, [](const httplib::Request&, httplib::Response& res) {
    // The response promises 100 bytes, but the provider writes 4 and returns false, which ends the
    // connection with the body incomplete.
    res.set_content_provider(100, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
      sink.write("{\"ni", 4);
      return false;
    });
  });
  server_.start();
}

void NikudPeer::holdAnswers() {
  std::lock_guard lock(mutex_);
  isReleased_ = false;
}

// The flag changes under the mutex so that a handler about to wait cannot miss it. Several
// requests may be waiting, hence notify_all.
void NikudPeer::releaseHeld() {
  {
    std::lock_guard lock(mutex_);
    isReleased_ = true;
  }
  released_.notify_all();
}

// The new fields replace the earlier set as a whole; they are not merged into it.
void NikudPeer::setOddFields(nlohmann::json fields) {
  std::lock_guard lock(mutex_);
  oddFields_ = std::move(fields);
}

// server_ is the last member and so is destroyed first, while the mutex and the condition its
// handlers use still exist.
NikudPeer::~NikudPeer() {
  // Answers still held back would keep the server from stopping.
  releaseHeld();
}

// The parts are simply joined, so the behaviour must bring its own leading slash.
std::string NikudPeer::base(const std::string& behaviour) const {
  return server_.baseUrl() + behaviour;
}

}  // namespace tivrel::testing
