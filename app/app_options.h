#pragma once
// The program's command line: how to run (window or headless, driven by a command file),
// where to keep data, the screen's size and notch, and the service to use.
#include <optional>
#include <string>
#include <vector>

namespace tivrel::app {

struct AppOptions {
  /// No window: an offscreen surface, a virtual clock and the dummy audio driver.
  bool headless = false;
  /// The automation commands' file ("-": standard input); empty: not driven.
  std::string driveFile;
  /// The data folder; empty: the default one.
  std::string dataDir;
  /// The resources folder; empty: found beside the program.
  std::string resourcesDir;
  /// Screen pixels.
  int width = 540;
  int height = 1170;
  /// Pixels of a simulated notch at the top of the screen.
  int safeAreaTop = 0;
  /// The service's base address; empty: the embedded service.
  std::string serverUrl;
  /// The vocalisation service's base address; empty: the service's own word check.
  std::string nikudUrl;
  /// The host of the store's web page for the app (share texts, the store link on the
  /// desktop); empty: the default one.
  std::string storeHost;
  /// The OAuth client id Google sign-in is issued for; empty: Google sign-in is off.
  std::string googleClientId;
  /// Print the usage and stop.
  bool help = false;
};

/// The options from the arguments after the program's name; an error message when they are
/// not understood.
struct ParsedOptions {
  /// The options read (defaults where not given).
  AppOptions options;
  /// Why the arguments were refused; empty when they were understood.
  std::string error;
};
/// Reads the arguments.
ParsedOptions parseOptions(const std::vector<std::string>& args);

/// What --help prints.
std::string usage();

}  // namespace tivrel::app
