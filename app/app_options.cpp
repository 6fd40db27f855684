/*
 * Turns the argument list into an AppOptions in one pass from left to right, and supplies the help
 * text. Flags are set directly, while options with a value go through a table of setters that
 * store the value and say whether it is valid. The first argument that fails ends the pass with a
 * message, next to the options as read so far. Rules that join several options are checked after
 * the pass, and a repeated option overwrites its earlier value.
 */
#include "app/app_options.h"

#include <charconv>
#include <functional>
#include <map>

namespace tivrel::app {
namespace {

// Accepts decimal digits with an optional minus sign, and only when they fill the whole text: for
// "12px" the parse stops at "p", short of the end, so the result is false. A number too large for
// int fails through ec. On failure, out keeps its old value.
bool readInt(const std::string& text, int lo, int hi, int& out) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < lo ||
      value > hi) {
    return false;
  }
  out = value;
  return true;
}

// Splits at the first "x": "800x600" gives 800 and 600, while "800x600x2" fails because the second
// part, "600x2", is not a whole number. A good width is already stored when the height turns out
// bad.
bool readSize(const std::string& text, AppOptions& o) {
  size_t x = text.find('x');
  return x != std::string::npos && readInt(text.substr(0, x), 64, 8192, o.width) &&
         readInt(text.substr(x + 1), 64, 8192, o.height);
}

// Options that take a value: how to store it; false when the value is not valid.
using Setter = std::function<bool(const std::string&, AppOptions&)>;
const std::map<std::string, Setter>& valueOptions() {
  // In the text options the assignment yields the stored string, so one expression both stores the
  // value and refuses an empty one.
  static const std::map<std::string, Setter> options = {
      {"--drive", [](const std::string& v, AppOptions& o) { return !(o.driveFile = v).empty(); }},
      {"--data-dir", [](const std::string& v, AppOptions& o) { return !(o.dataDir = v).empty(); }},
      {"--resources",
       [](const std::string& v, AppOptions& o) { return !(o.resourcesDir = v).empty(); }},
      {"--size", readSize},
      {"--safe-area-top",
       [](const std::string& v, AppOptions& o) { return readInt(v, 0, 4096, o.safeAreaTop); }},
      {"--server", [](const std::string& v, AppOptions& o) { return !(o.serverUrl = v).empty(); }},
      {"--nikud-url",
       [](const std::string& v, AppOptions& o) { return !(o.nikudUrl = v).empty(); }},
      {"--store-host",
       [](const std::string& v, AppOptions& o) { return !(o.storeHost = v).empty(); }},
      {"--google-client-id",
       [](const std::string& v, AppOptions& o) { return !(o.googleClientId = v).empty(); }},
  };
  return options;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  AppOptions& o = parsed.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (auto it = valueOptions().find(arg); it != valueOptions().end()) {
      if (i + 1 >= args.size()) return {o, arg + " needs a value"};
      // The increment consumes the value, whatever it looks like: "--data-dir --headless" stores
      // "--headless" as the folder. The message then reads the value at the advanced index, while
      // arg still refers to the option's name.
      if (!it->second(args[++i], o)) return {o, "bad value for " + arg + ": \"" + args[i] + "\""};
    } else {
      return {o, "unknown option \"" + arg + "\""};
    }
  }
  // Checked after the loop so that the two options may come in either order. Asking for help lifts
  // only the second rule, so --drive without --headless is refused even beside --help.
  if (!o.driveFile.empty() && !o.headless) return {o, "--drive needs --headless"};
  if (o.headless && o.driveFile.empty() && !o.help) {
    return {o, "--headless needs --drive FILE (\"-\" for standard input)"};
  }
  return parsed;
}

std::string usage() {
  return "Usage: tivrel [options]\n"
         "  --headless             no window: offscreen drawing, virtual clock, silent audio\n"
         "  --drive FILE           with --headless: read automation commands from FILE\n"
         "                         (- for standard input), one answer a line on standard output\n"
         "  --data-dir DIR         keep preferences, the log and other data in DIR\n"
         "                         (one running game per folder)\n"
         "  --resources DIR        load scenes, images and sounds from DIR\n"
         "  --size WxH             screen size in pixels (default 540x1170)\n"
         "  --safe-area-top PX     simulate a notch of PX pixels at the top of the screen\n"
         "  --server URL           use the service at URL instead of the embedded one\n"
         "  --nikud-url URL        check guesses with the vocalisation service at URL\n"
         "                         (default: the service's own word check)\n"
         "  --store-host HOST      the store's web host in share texts and store links\n"
         "                         (default: play.google.com)\n"
         "  --google-client-id ID  the OAuth client id for Google sign-in (default: off)\n"
         "  --help                 show this help\n";
}

}  // namespace tivrel::app
