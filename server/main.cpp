// tivrel-server: `serve` runs the service for many players; the other commands work on its
// storage directly (SQLite under --data-dir, or PostgreSQL with --db).
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "server/admin.h"
#include "server/private_files.h"
#include "server/server.h"
#include "server/web_files/web_paths.h"

using namespace tivrel::server;

namespace {

const char* const kUsage =
    "usage: tivrel-server COMMAND [OPTIONS]\n"
    "commands:\n"
    "  serve         run the service (serve --help)\n"
    "  recover       keep a damaged SQLite file or signing key aside and go on without it\n"
    "  schedule      set, import or show the daily word schedule\n"
    "  set-version   set the minimum app version\n"
    "  send-message  send a notification to every subscriber\n"
    "  show          print a document\n"
    "storage options of every command: --data-dir DIR (SQLite) or --db postgresql://...\n";

// The defaults in this text are written by hand: the one for --listen is set in serve(), and
// numeric options that are not given leave ServerConfig's values in place. A changed default has
// to be changed here too.
const char* const kServeUsage =
    "usage: tivrel-server serve --listen HOST:PORT --data-dir DIR [options]\n"
    "  --listen HOST:PORT        address to listen on (default 127.0.0.1:8080)\n"
    "  --data-dir DIR            data folder: SQLite file, signing key, log\n"
    "  --db postgresql://...     use PostgreSQL instead of SQLite\n"
    "  --db-pool N               PostgreSQL connections (default 16)\n"
    "  --threads N               route threads: requests answered at once (default 96);\n"
    "                            open connections and message streams hold none\n"
    "  --max-connections N       connections open at once; more get 503 (default 10000)\n"
    "  --max-connections-per-address N\n"
    "                            connections from one client address; more get 429 (256)\n"
    "  --max-streams-per-address N\n"
    "                            message streams of one client address; more get 429 (64)\n"
    "  --max-streams-per-player N\n"
    "                            message streams of one signed-in player; more get 429 (4)\n"
    "  --sign-ins-per-minute N   sign-ups and sign-ins of one client address; more get\n"
    "                            429 with Retry-After (default 300)\n"
    "  --word-checks-per-minute N\n"
    "                            word checks of one client address, the same (default 600)\n"
    "  --request-seconds N       to send one whole request, else closed (default 10)\n"
    "  --keep-alive-seconds N    an idle connection is closed after (default 5)\n"
    "  --public-url URL          base of download URLs (default: the listening address)\n"
    "  --google-client-id ID     accept Google sign-in for this client id\n"
    "  --google-issuer URL       the issuer Google ID tokens name (default\n"
    "                            https://accounts.google.com)\n"
    "  --google-keys-url URL     where the issuer publishes its keys (default Google's)\n"
    "  --signing-key FILE        token signing key shared by instances on one database\n"
    "  --words FILE              the curated word list\n"
    "  --schedule FILE           a word schedule to import at start\n"
    "  --hspell COMMAND          the dictionary program (default hspell)\n"
    "  --web-dir DIR             the web game's folder, served at / (default: web beside\n"
    "                            this program, else the repository's build-web)\n";

// Pulls "--name VALUE" pairs out of args; what is left stays in args.
std::map<std::string, std::string> takeOptions(std::vector<std::string>& args,
                                               const std::vector<std::string>& names) {
  // With --db known, {"--db", "URL", "T", "B"} gives options {--db: URL} and leaves {"T", "B"} in
  // args, in their order. When a name is given twice, the later value wins.
  std::map<std::string, std::string> options;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool known = std::find(names.begin(), names.end(), args[i]) != names.end();
    // A known name that comes last has no value, so it stays in args, where serve() and recover()
    // refuse it.
    if (known && i + 1 < args.size()) {
      options[args[i]] = args[i + 1];
      ++i;
    } else {
      rest.push_back(args[i]);
    }
  }
  args = rest;
  return options;
}

// Reads a whole decimal int. stoi() throws on text without a number and on overflow, and both end
// as none; a sign is accepted, so callers check the range themselves.
std::optional<int> number(const std::string& text) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    // stoi() stops at the first character it cannot use: "80x" gives 80 with used = 2, and the
    // length of 3 shows the leftover.
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

bool wantsHelp(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--help") != args.end() ||
         std::find(args.begin(), args.end(), "-h") != args.end();
}

// Checks the whole command line before it touches the disk, then prepares the log, starts the
// server and waits for a signal. It returns 2 for a bad command line, 1 when the folder, log file
// or server cannot be set up, and 0 after help or a requested stop.
int serve(std::vector<std::string> args) {
  if (wantsHelp(args)) {
    std::cout << kServeUsage;
    return 0;
  }
  // A new option must be named here as well as read below, or it is left in args and refused as
  // unknown.
  auto options = takeOptions(args, {"--listen",
                                    "--data-dir",
                                    "--db",
                                    "--db-pool",
                                    "--threads",
                                    "--max-connections",
                                    "--max-connections-per-address",
                                    "--max-streams-per-address",
                                    "--max-streams-per-player",
                                    "--sign-ins-per-minute",
                                    "--word-checks-per-minute",
                                    "--request-seconds",
                                    "--keep-alive-seconds",
                                    "--public-url",
                                    "--google-client-id",
                                    "--google-issuer",
                                    "--google-keys-url",
                                    "--signing-key",
                                    "--words",
                                    "--schedule",
                                    "--hspell",
                                    "--web-dir"});
  if (!args.empty()) {
    std::cerr << "unknown argument: " << args.front() << "\n" << kServeUsage;
    return 2;
  }
  ServerConfig config;
  const std::string listen = options.count("--listen") ? options["--listen"] : "127.0.0.1:8080";
  // The last colon separates the port, so an IPv6 host may hold colons itself: "[::1]:8080" gives
  // the host "[::1]", brackets kept, and port 8080.
  const auto colon = listen.rfind(':');
  const auto port = colon == std::string::npos ? std::nullopt : number(listen.substr(colon + 1));
  // Port 0 is let through because listening on it means an ephemeral port. Without a colon port is
  // none, so the substr() for the host below is reached only with a real position.
  if (!port || *port < 0 || *port > 65535) {
    std::cerr << "--listen wants HOST:PORT\n";
    return 2;
  }
  config.listenHost = listen.substr(0, colon);
  config.port = *port;
  // Reading a missing name with [] gives "" and also adds the name to options. An option that is
  // tested with count() must therefore not be read this way before its test, or it would seem to
  // have been given.
  config.dataDir = options["--data-dir"];
  config.databaseUrl = options["--db"];
  // Needed with --db as well, since the log is written there whichever storage is used.
  if (config.dataDir.empty()) {
    std::cerr << "--data-dir is required (signing key and log; SQLite unless --db)\n";
    return 2;
  }
  // Pairs each option with the config field it sets. The fields must share one type, as the list's
  // elements do. An option that was not given is skipped, so its field keeps the value
  // ServerConfig gave it.
  for (const auto& [name, field] :
       {std::pair{"--db-pool", &config.databasePool}, std::pair{"--threads", &config.httpThreads},
        std::pair{"--max-connections", &config.maxConnections},
        std::pair{"--max-connections-per-address", &config.maxConnectionsPerAddress},
        std::pair{"--max-streams-per-address", &config.maxStreamsPerAddress},
        std::pair{"--max-streams-per-player", &config.maxStreamsPerPlayer},
        std::pair{"--sign-ins-per-minute", &config.signInsPerMinute},
        std::pair{"--word-checks-per-minute", &config.wordChecksPerMinute},
        std::pair{"--request-seconds", &config.requestSeconds},
        std::pair{"--keep-alive-seconds", &config.keepAliveSeconds}}) {
    if (!options.count(name)) continue;
    const auto value = number(options[name]);
    // Zero is refused along with negative numbers and text, so none of these options can be used
    // to switch a limit off.
    if (!value || *value < 1) {
      std::cerr << name << " wants a positive number\n";
      return 2;
    }
    *field = *value;
  }
  config.publicBaseUrl = options["--public-url"];
  config.googleClientId = options["--google-client-id"];
  for (const auto& [name, field] : {std::pair{"--google-issuer", &config.googleIssuer},
                                    std::pair{"--google-keys-url", &config.googleKeysUrl}}) {
    if (!options.count(name)) continue;
    const std::string& url = options[name];
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
      std::cerr << name << " wants an http or https URL\n";
      return 2;
    }
    *field = url;
  }
  config.signingKeyFile = options["--signing-key"];
  config.wordsFile = options["--words"];
  config.scheduleFile = options["--schedule"];
  // Assigned only when given, because an empty string from [] would overwrite the default command.
  if (options.count("--hspell")) config.hspellCommand = options["--hspell"];
  config.webDir = options.count("--web-dir") ? options["--web-dir"] : findDefaultWebFolder();
  // With an error code is_directory() does not throw, and a path that is missing or cannot be read
  // counts as no folder. Only a folder named on the command line is checked; the default one is
  // passed on as it was found.
  std::error_code noFolder;
  if (options.count("--web-dir") && !std::filesystem::is_directory(config.webDir, noFolder)) {
    std::cerr << "--web-dir wants a folder: " << config.webDir << "\n";
    return 2;
  }

  const std::string logFile = (std::filesystem::path(config.dataDir) / "server.log").string();
  try {
    // The folder comes first because the log file lies in it. Both are made before setFile() is
    // given the path, and a failure goes to stderr since the log is not set up yet.
    tivrel::server::makePrivateFolder(config.dataDir);
    tivrel::server::makePrivateFile(logFile);
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << "\n";
    return 1;
  }
  tivrel::log::setFile(logFile);
  // Wait for a stop signal on this thread; the server's threads do not receive it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A new thread inherits the signal mask of the thread that creates it, so this must come before
  // the Server is made. With the signals unblocked in some thread, their default action would end
  // the process without server.stop().
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  Server server(config);
  if (!server.start()) return 1;
  int received = 0;
  // A signal that came while the server was starting stays pending and is taken here at once. As
  // sigwait() returns on this ordinary thread and not in a signal handler, the code after it may
  // lock, log and join threads.
  sigwait(&stopSignals, &received);
  tivrel::log::info("[Server] stopping");
  server.stop();
  return 0;
}

const char* const kRecoverUsage =
    "usage: tivrel-server recover --data-dir DIR [--signing-key FILE]\n"
    "  keeps a damaged SQLite file (DIR/tivrel.sqlite3) or signing key aside as\n"
    "  <name>.corrupt-<time>; the storage is replaced by the rows that can still be read\n"
    "  from it, the key by a new one (tokens signed with the old key are refused and clients\n"
    "  renew them). Files that are sound are left alone. Run it while no server uses DIR.\n";

// Returns 0 both when nothing was damaged and when damaged files were kept aside; the printed
// lines tell the two apart. A failed recovery returns 1 and wrong arguments return 2.
int recover(std::vector<std::string> args) {
  if (wantsHelp(args)) {
    std::cout << kRecoverUsage;
    return 0;
  }
  auto options = takeOptions(args, {"--data-dir", "--signing-key"});
  // Takes no positional arguments, so a leftover word or an unknown option is refused before a
  // file is checked. A missing --data-dir reads as "" and is refused the same way.
  if (!args.empty() || options["--data-dir"].empty()) {
    std::cerr << kRecoverUsage;
    return 2;
  }
  ServerConfig config;
  config.dataDir = options["--data-dir"];
  config.signingKeyFile = options["--signing-key"];
  std::vector<DamagedOwnFile> found;
  try {
    checkOwnFiles(config, true, found);
  } catch (const std::exception& failure) {
    std::cerr << "recovery failed: " << failure.what() << "\n";
    return 1;
  }
  if (found.empty()) std::cout << "nothing is damaged\n";
  for (const auto& file : found)
    std::cout << file.path << ": kept as " << file.keptAs << "; " << file.outcome << "\n";
  return 0;
}

// An admin command on the storage named by --data-dir or --db.
int admin(std::vector<std::string> args,
          const std::function<int(Storage&, const AdminArgs&)>& command) {
  if (wantsHelp(args)) {
    // Help needs no real storage: a throwaway in-memory one stands in.
    const auto nothing = openSqliteStorage(":memory:");
    // Only "--help" is passed on, since adminSendMessage() shows its help when that is the sole
    // argument. The other words are dropped, so "send-message T B --help" prints help and sends
    // nothing.
    return command(*nothing, {"--help"});
  }
  // Removes just the storage options; everything else, unknown options included, stays in args for
  // the command to judge.
  auto options = takeOptions(args, {"--data-dir", "--db"});
  try {
    // Owned by this block, so the storage is closed on each way out, also when the command throws.
    std::unique_ptr<Storage> storage;
    // With both options given, --db wins and the SQLite file is not opened.
    if (!options["--db"].empty()) {
      storage = openPostgresStorage(options["--db"], 1);
    } else if (!options["--data-dir"].empty()) {
      storage = openSqliteStorage(sqliteStoragePath(options["--data-dir"]));
    } else {
      std::cerr << "give the storage: --data-dir DIR or --db postgresql://...\n";
      return 2;
    }
    // Runs inside the try, so an exception the command lets out is reported as a storage failure
    // too and gives 1.
    return command(*storage, args);
  } catch (const std::exception& failure) {
    std::cerr << "storage failed: " << failure.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help that was asked for returns 0, while a call with no command prints the same text but
  // returns 2, so a script notices the mistake.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    return args.empty() ? 2 : 0;
  }
  // Copied before the erase, which moves the next argument into args[0].
  const std::string command = args[0];
  args.erase(args.begin());
  // These two are handled apart from the table below because they build a ServerConfig from their
  // own options, while the table's commands get a storage that admin() has opened.
  if (command == "serve") return serve(args);
  if (command == "recover") return recover(args);
  // A new storage command needs an entry here and a line in kUsage.
  const std::map<std::string, std::function<int(Storage&, const AdminArgs&)>> commands = {
      {"schedule", adminSchedule},
      {"set-version", adminSetVersion},
      {"send-message", adminSendMessage},
      {"show", adminShowDocument}};
  const auto found = commands.find(command);
  if (found == commands.end()) {
    std::cerr << "unknown command: " << command << "\n" << kUsage;
    return 2;
  }
  return admin(args, found->second);
}
