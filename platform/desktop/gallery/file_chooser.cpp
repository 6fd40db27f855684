/*
 * Turns a title and a MIME type into a chooser's argument vector, and the chooser's output back
 * into a path. chooserCommand looks up the file patterns, then lays out the arguments in the form
 * that the first program found expects. Once the caller has run that command, chosenPath reads the
 * result.
 */
#include "platform/desktop/gallery/file_chooser.h"

#include <filesystem>
#include <map>

namespace tivrel::desktop {

namespace {
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& p : parts) text += (text.empty() ? "" : " ") + p;
  return text;
}

std::vector<std::string> zenityCommand(std::string program, const std::string& title,
                                       const std::vector<std::string>& patterns) {
  std::vector<std::string> argv{std::move(program), "--file-selection"};
  if (!title.empty()) argv.push_back("--title=" + title);
  // zenity wants the label before the patterns, all in one argument: image/jpeg gives
  // "--file-filter=Images | *.jpg *.jpeg".
  if (!patterns.empty()) argv.push_back("--file-filter=Images | " + joined(patterns));
  return argv;
}

std::vector<std::string> kdialogCommand(std::string program, const std::string& title,
                                        const std::vector<std::string>& patterns) {
  std::vector<std::string> argv{std::move(program)};
  if (!title.empty()) argv.insert(argv.end(), {"--title", title});
  // kdialog takes its arguments by position: the start folder, here the current one, must come
  // before the filter, which has its label last, as in "*.jpg *.jpeg|Images".
  argv.insert(argv.end(), {"--getopenfilename", "."});
  if (!patterns.empty()) argv.push_back(joined(patterns) + "|Images");
  return argv;
}
}  // namespace

std::vector<std::string> filePatterns(const std::string& mimeType) {
  static const std::map<std::string, std::vector<std::string>> known = {
      {"image/*", {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.webp"}},
      {"image/png", {"*.png"}},
      {"image/jpeg", {"*.jpg", "*.jpeg"}},
  };
  auto found = known.find(mimeType);
  return found == known.end() ? std::vector<std::string>{} : found->second;
}

std::optional<std::vector<std::string>> chooserCommand(const std::string& title,
                                                       const std::string& mimeType) {
  const std::vector<std::string> patterns = filePatterns(mimeType);
  if (auto zenity = findProgram("zenity")) return zenityCommand(*zenity, title, patterns);
  if (auto kdialog = findProgram("kdialog")) return kdialogCommand(*kdialog, title, patterns);
  return std::nullopt;
}

std::optional<std::string> chosenPath(const ProgramOutcome& outcome) {
  if (outcome.exitCode != 0) return std::nullopt;
  // Cuts off the newline that ends the answer; without one, find gives npos and substr keeps the
  // whole text.
  std::string path = outcome.output.substr(0, outcome.output.find('\n'));
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

}  // namespace tivrel::desktop
