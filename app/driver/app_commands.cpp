// Commands about the app around the game: pref, pause, focus, quit, log, net.
#include "app/driver/driver_commands.h"
#include "platform/app_info.h"
#include "platform/preferences.h"

namespace tivrel::driver {
namespace {

Answer pref(const std::string& key) {
  if (key.empty()) return error("pref expects a key");
  if (!preferences::has(key)) return line("none");
  // An integer reads the same whatever the fallback; text reads as the fallback.
  int number = preferences::getInt(key, 0);
  if (number == preferences::getInt(key, 1)) return line(std::to_string(number));
  return line(preferences::getString(key));
}

Answer appEvent(const std::string& name, const std::string& args,
                const std::function<void(bool)>& send) {
  auto on = readBool(args);
  if (!on) return error(name + " expects true or false");
  send(*on);
  return ok();
}

// Fixes the reachability the game sees, so the offline paths can be driven on any machine.
Answer net(const std::string& name) {
  auto reachability = appinfo::reachabilityFromName(name);
  if (!reachability) return error("net expects none, lan or mobile");
  appinfo::setReachabilityOverride(reachability);
  return ok();
}

}  // namespace

void addAppCommands(Driver& driver) {
  Engine& engine = driver.game().engine;
  driver.add("pref", [](const std::string& a) { return pref(a); });
  driver.add("pause", [&engine](const std::string& a) {
    return appEvent("pause", a, [&engine](bool on) { engine.sendAppPause(on); });
  });
  driver.add("focus", [&engine](const std::string& a) {
    return appEvent("focus", a, [&engine](bool on) { engine.sendAppFocus(on); });
  });
  driver.add("quit", [&driver, &engine](const std::string&) {
    engine.sendAppQuit();
    engine.requestQuit();
    driver.setQuitting();
    return ok();
  });
  driver.add("log", [&driver](const std::string&) { return block(driver.takeLog()); });
  driver.add("net", [](const std::string& a) { return net(a); });
}

}  // namespace tivrel::driver
