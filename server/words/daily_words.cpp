/*
 * Keeps the stored words of the day in step with the game's calendar. Starting loads the word
 * list, writes the default version, imports the schedule and does a first tick, then leaves a
 * thread to repeat the tick every second. A tick does its work only when the day string has
 * changed, taking the scheduled pair or else drawing one. One mutex covers the tick's state; a
 * second, with the condition variable, serves only to stop the thread.
 */
#include "server/words/daily_words.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "server/words/game_day.h"
#include "server/words/word_list.h"
#include "server/words/word_schedule.h"

namespace tivrel::server {
namespace {

constexpr std::chrono::seconds kCheckInterval{1};

// The lowest app version allowed to play, written when the service starts without one.
void writeDefaultVersion(Storage& storage) {
  // Creating only when absent keeps a version set earlier by the admin command across restarts.
  storage.createIfAbsent("settings", "currentVersion", Json{{"x", 0}, {"y", 0}, {"z", 0}});
}

}  // namespace

struct DailyWords::Impl {
  // Held by reference, as is the storage, so both must outlive this object.
  const ServerConfig& config;
  Storage& storage;
  Now now;
  std::vector<std::string> words;
  std::mutex mutex;  // guards lastDay and words
  // Empty until the first successful tick, which therefore always goes ahead.
  std::string lastDay;
  std::mutex wakeMutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;

  void importScheduleFile() {
    if (config.scheduleFile.empty()) return;
    const auto file = readScheduleFile(config.scheduleFile);
    for (const auto& error : file.errors) {
      log::error("[DailyWords] schedule file \"" + config.scheduleFile + "\" " + error);
    }
    if (!file.errors.empty()) return;
    // Only the schedule is written here; the tick that follows in start() brings today's entry
    // into play.
    for (const auto& entry : file.entries) putScheduledPair(storage, entry.day, entry.pair);
    log::info("[DailyWords] imported " + std::to_string(file.entries.size()) + " schedule entries");
  }

  void run() {
    bool failing = false;  // a failure is logged once, not every second
    std::unique_lock lock(wakeMutex);
    // wait_for returns false on a timeout, which runs a tick, and true once stopping is set, which
    // ends the loop.
    while (!wake.wait_for(lock, kCheckInterval, [this] { return stopping; })) {
      // Released during the tick so that stop() can set its flag without waiting for the storage.
      lock.unlock();
      try {
        tickNow();
        failing = false;
      } catch (const std::exception& error) {
        if (!failing) {
          log::error(std::string("[DailyWords] cannot write today's words: ") + error.what());
        }
        failing = true;
      }
      lock.lock();
    }
  }

  // Reads the word list once; false (and a log line) when it cannot be read.
  bool loadWords() {
    if (!words.empty()) return true;
    const std::string path = config.wordsFile.empty() ? findDefaultWordList() : config.wordsFile;
    if (path.empty()) {
      log::error("[DailyWords] no word list found (resources/Words/words.txt)");
      return false;
    }
    auto loaded = loadWordList(path);
    if (!loaded) return false;
    words = std::move(*loaded);
    return true;
  }

  bool tickNow() {
    const auto day = gameDay(now());
    const std::string dayString = gameDayString(day);
    // Held through the storage calls, so a tick() from outside and the thread cannot both write
    // the same day.
    std::lock_guard lock(mutex);
    if (dayString == lastDay || !loadWords()) return false;
    const auto scheduled = scheduledPair(storage, day);
    const WordPair pair = scheduled ? *scheduled : drawWordPair(words, day);
    const bool written = writeTodaysWords(storage, pair);
    // Set only after the write: if the storage throws, the day still counts as new and the next
    // tick tries again.
    lastDay = dayString;
    log::info("[DailyWords] words of " + dayString + (written ? " written" : " already in place") +
              (scheduled ? " from the schedule" : " from the word list"));
    return true;
  }
};

DailyWords::DailyWords(const ServerConfig& config, Storage& storage, Now now)
    : impl_(std::make_unique<Impl>(config, storage, std::move(now))) {}

DailyWords::~DailyWords() { stop(); }

bool DailyWords::start() {
  try {
    {
      // The inner scope frees the mutex before tickNow() locks it again; it is not recursive.
      std::lock_guard lock(impl_->mutex);
      if (!impl_->loadWords()) return false;
    }
    writeDefaultVersion(impl_->storage);
    impl_->importScheduleFile();
    impl_->tickNow();
  } catch (const std::exception& error) {
    log::error(std::string("[DailyWords] cannot start: ") + error.what());
    return false;
  }
  // A second start() keeps the running thread, while one after stop() clears the flag and launches
  // a new one.
  if (!impl_->thread.joinable()) {
    impl_->stopping = false;
    impl_->thread = std::thread([this] { impl_->run(); });
  }
  return true;
}

void DailyWords::stop() {
  {
    std::lock_guard lock(impl_->wakeMutex);
    // Set under wakeMutex so the change cannot fall between the thread's check and its wait, where
    // the notification would be lost.
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  if (impl_->thread.joinable()) impl_->thread.join();
}

bool DailyWords::tick() { return impl_->tickNow(); }

}  // namespace tivrel::server
