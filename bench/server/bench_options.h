#pragma once
// Command line of a load driver: "--name VALUE" options with defaults, --help, and whatever
// follows "--" handed to `tivrel-server serve` unchanged (e.g. a raised connection cap).
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tivrel::bench {

class BenchOptions {
 public:
  /// `about` is the driver's one-paragraph description shown by --help.
  explicit BenchOptions(std::string about);

  /// Declares an option and its default ("" for none).
  void add(const std::string& name, const std::string& defaultValue, const std::string& help);

  /// Reads the command line. An exit code when the driver should stop at once (after --help,
  /// or an unknown option or a missing value, which are explained on stderr).
  std::optional<int> parse(int argc, char** argv);

  std::string text(const std::string& name) const;
  int number(const std::string& name) const;  // at least 1
  const std::vector<std::string>& serverArgs() const { return serverArgs_; }

 private:
  struct Option {
    std::string value;
    std::string help;
  };
  void printUsage(const std::string& program) const;

  std::string about_;
  std::map<std::string, Option> options_;
  std::vector<std::string> order_;
  std::vector<std::string> serverArgs_;
};

/// The options every driver takes: the server program and the PostgreSQL URL.
void addServerOptions(BenchOptions& options, const std::string& postgresHelp);

}  // namespace tivrel::bench
