#include "platform/web/app/drive_hook.h"

#include <emscripten.h>

#include <cctype>
#include <deque>
#include <string>

#include "app/driver/driver_commands.h"
#include "platform/web/app/web_loop.h"

namespace tivrel::web {
namespace {

constexpr double kDefaultUntilSeconds = 10;
constexpr double kMostSeconds = 24 * 3600.0;

// clang-format off
EM_JS(void, tivrel_install_drive, (), {
  var waiting = {};
  var last = 0;
  Module.tivrelDriveAnswer = function(id, text) {
    var resolve = waiting[id];
    delete waiting[id];
    if (resolve) resolve(text);
  };
  window.tivrel = window.tivrel || {};
  window.tivrel.drive = function(line) {
    return new Promise(function(resolve) {
      var id = ++last;
      waiting[id] = resolve;
      var text = String(line);
      var size = lengthBytesUTF8(text) + 1, p = _malloc(size);
      stringToUTF8(text, p, size);
      _tivrel_drive_line(id, p);
      _free(p);
    });
  };
});

EM_JS(void, tivrel_drive_answer, (int id, const char* text), {
  Module.tivrelDriveAnswer(id, UTF8ToString(text));
});
// clang-format on

struct Command {
  int id;
  std::string line;
  // An `until` waiting across frames: the object's name and when the page gives up.
  std::string untilName;
  double untilDeadline = 0;
};

struct Hook {
  driver::Driver* driver = nullptr;
  std::deque<Command> commands;
};

Hook& hook() {
  static Hook h;
  return h;
}

double pageSeconds() { return emscripten_get_now() / 1000.0; }

std::string answerText(const std::optional<driver::Answer>& answer) {
  std::string text;
  if (!answer) return text;
  for (const auto& l : answer->lines) text += l + "\n";
  if (answer->block) text += ".\n";
  return text;
}

// For `until NAME [SECONDS]`: the name and the seconds; none for other commands (and for an
// `until` the driver itself should refuse).
std::optional<std::pair<std::string, double>> untilArgs(const std::string& line) {
  const std::string trimmed = driver::trim(line);
  if (trimmed.rfind("until", 0) != 0 || trimmed.size() <= 5 ||
      !std::isspace(static_cast<unsigned char>(trimmed[5])))
    return std::nullopt;
  std::string args = driver::trim(trimmed.substr(5));
  double limit = kDefaultUntilSeconds;
  if (size_t space = args.find_last_of(" \t"); space != std::string::npos) {
    if (auto seconds = driver::readSeconds(driver::trim(args.substr(space)), kMostSeconds)) {
      limit = *seconds;
      args = driver::trim(args.substr(0, space));
    }
  }
  if (args.empty()) return std::nullopt;
  return std::make_pair(args, limit);
}

// Runs the command once; true when it has answered.
bool runOnce(Command& command) {
  driver::Driver& d = *hook().driver;
  if (command.untilName.empty()) {
    tivrel_drive_answer(command.id, answerText(d.execute(command.line)).c_str());
    return true;
  }
  // The driver's own `until`, with no time of its own: it answers at once, "ok" once the
  // object is there (after the frame that shows it), "timeout" while it is not.
  const auto answer = d.execute("until " + command.untilName + " 0");
  const bool timedOut =
      answer && !answer->lines.empty() && answer->lines.front().rfind("timeout ", 0) == 0;
  if (timedOut && pageSeconds() < command.untilDeadline) return false;
  tivrel_drive_answer(command.id, answerText(answer).c_str());
  return true;
}

}  // namespace

void installDriveHook(driver::Driver& driver) {
  hook().driver = &driver;
  tivrel_install_drive();
}

bool runDriveCommands() {
  auto& commands = hook().commands;
  // One waiting `until` holds the commands after it, as the driver reads one line at a time.
  while (!commands.empty()) {
    if (!runOnce(commands.front())) return true;
    commands.pop_front();
  }
  return false;
}

}  // namespace tivrel::web

extern "C" EMSCRIPTEN_KEEPALIVE void tivrel_drive_line(int id, const char* line) {
  using namespace tivrel::web;
  Command command{id, line};
  if (auto until = untilArgs(command.line)) {
    command.untilName = until->first;
    command.untilDeadline = pageSeconds() + until->second;
  }
  hook().commands.push_back(std::move(command));
  wakeFrameLoop();
}
