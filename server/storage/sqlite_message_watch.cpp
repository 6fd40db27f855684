/*
 * Each watch runs a thread that sleeps until an append is signalled or the check interval ends,
 * then wakes its owner if it was signalled or the log's last id has changed. One mutex guards the
 * set of watches, another each watch's flags.
 */
#include "server/storage/sqlite_message_watch.h"

#include <chrono>
#include <exception>
#include <string>

#include "platform/log.h"

namespace tivrel::server {

namespace {
constexpr std::chrono::milliseconds kOtherProcessCheck{500};
}  // namespace

void SqliteMessageWatches::appended() {
  std::lock_guard lock(mutex_);
  for (SqliteMessageWatch* watch : watches_) watch->appended();
}

SqliteMessageWatch::SqliteMessageWatch(SqliteMessageWatches& watches,
                                       std::function<std::int64_t()> lastId,
                                       std::function<void()> wake)
    : watches_(watches), lastId_(std::move(lastId)), wake_(std::move(wake)) {
  {
    std::lock_guard lock(watches_.mutex_);
    watches_.watches_.insert(this);
  }
  thread_ = std::thread([this] { loop(); });
}

SqliteMessageWatch::~SqliteMessageWatch() {
  {
    // Waits for a signal already going through the set, so none reaches this watch after the
    // erase.
    std::lock_guard lock(watches_.mutex_);
    watches_.watches_.erase(this);
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SqliteMessageWatch::appended() {
  {
    std::lock_guard lock(mutex_);
    appended_ = true;
  }
  changed_.notify_all();
}

void SqliteMessageWatch::loop() {
  std::int64_t seen = -1;  // unknown: the first check wakes
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    changed_.wait_for(lock, kOtherProcessCheck, [this] { return stopping_ || appended_; });
    if (stopping_) return;
    bool wake = appended_;
    appended_ = false;
    // Released so that appended() never waits for the read or the callback; a flag set meanwhile
    // ends the next wait at once.
    lock.unlock();
    try {
      const std::int64_t last = lastId_();
      // With seen at 7, a last id of 8 wakes once; 8 again does not.
      wake = wake || last != seen;
      seen = last;
    } catch (const std::exception& error) {
      log::warning(std::string("[Messages] Could not read the message log: ") + error.what());
    }
    if (wake) wake_();
    lock.lock();
  }
}

}  // namespace tivrel::server
