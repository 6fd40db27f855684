/*
 * Keeps each option's value and help in a map for lookup by name, and the names in a list beside
 * it so that the help prints them in the order they were added. A driver adds its options first,
 * then calls parse, which overwrites defaults in place. The getters then return whatever value is
 * left, given or default.
 */
#include "bench_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tivrel::bench {

BenchOptions::BenchOptions(std::string about) : about_(std::move(about)) {}

void BenchOptions::add(const std::string& name, const std::string& defaultValue,
                       const std::string& help) {
  // Each name is added once: a repeat would replace the entry here but show up twice in the help.
  options_[name] = {defaultValue, help};
  order_.push_back(name);
}

void BenchOptions::printUsage(const std::string& program) const {
  std::printf("usage: %s [options] [-- serve options]\n%s\n\n", program.c_str(), about_.c_str());
  for (const auto& name : order_) {
    const Option& option = options_.at(name);
    if (option.value.empty())
      std::printf("  --%-14s %s\n", name.c_str(), option.help.c_str());
    else
      std::printf("  --%-14s %s (default %s)\n", name.c_str(), option.help.c_str(),
                  option.value.c_str());
  }
  std::printf("  --%-14s %s\n", "help", "this text");
  std::printf("Everything after \"--\" is passed to `tivrel-server serve` as it is.\n");
}

std::optional<int> BenchOptions::parse(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "driver";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") {
      serverArgs_.assign(argv + i + 1, argv + argc);
      break;
    }
    if (argument == "--help" || argument == "-h") {
      printUsage(program);
      return 0;
    }
    // A word without the leading "--" gets the end iterator too, so it is reported as an unknown
    // option.
    const auto option =
        argument.rfind("--", 0) == 0 ? options_.find(argument.substr(2)) : options_.end();
    if (option == options_.end()) {
      std::fprintf(stderr, "%s: unknown option %s (see --help)\n", program.c_str(),
                   argument.c_str());
      return 2;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s: %s wants a value\n", program.c_str(), argument.c_str());
      return 2;
    }
    // Stepping over the value keeps it from being read as the next option: for "--held 500", the
    // loop goes on after "500".
    option->second.value = argv[++i];
  }
  return std::nullopt;
}

std::string BenchOptions::text(const std::string& name) const { return options_.at(name).value; }

// atoi gives 0 for text that is not a number, so "abc", "0" and "-5" all come out as 1.
int BenchOptions::number(const std::string& name) const {
  return std::max(1, std::atoi(text(name).c_str()));
}

void addServerOptions(BenchOptions& options, const std::string& postgresHelp) {
  options.add("server", TIVREL_SERVER_COMMAND, "the tivrel-server program to run");
  options.add("postgres", "", postgresHelp);
}

}  // namespace tivrel::bench
