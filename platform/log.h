#pragma once
// The engine log: information, warning and error lines, written to standard error and to
// a file in the data folder. Safe to call from any thread. In the browser standard error is
// the page's console.
#include <functional>
#include <string>
#include <string_view>

namespace tivrel {

enum class LogLevel { Info, Warning, Error };

namespace log {
/// Writes an information line.
void info(std::string_view line);
/// Writes a warning line.
void warning(std::string_view line);
/// Writes an error line.
void error(std::string_view line);
/// Writes a line at the given level.
void write(LogLevel level, std::string_view line);
/// Also appends every line to this file (created if needed); empty path stops the file copy.
void setFile(const std::string& path);
/// Turns the standard-error copy on or off (tests keep it on, the driver may turn it off).
void setStderr(bool on);
/// Observers receive every line after it is written (the automation driver's `log`, tests).
using Sink = std::function<void(LogLevel, std::string_view)>;
int addSink(Sink sink);
void removeSink(int id);
/// The level's name as written in the log: "info", "warning", "error".
std::string_view levelName(LogLevel level);
}  // namespace log

}  // namespace tivrel
