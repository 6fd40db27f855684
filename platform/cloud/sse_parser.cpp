/*
 * Turns a byte stream into events, keeping every partial state in members so that a piece may end
 * in the middle of a line or of a "\r\n". feed gathers characters into line_ and passes each
 * finished line to takeLine, which collects fields until a blank line dispatches the event.
 */
#include "platform/cloud/sse_parser.h"

namespace tivrel::cloud {
namespace {
// A line longer than this is dropped whole: no message of the service comes near it.
constexpr size_t kMaxLineBytes = 1 << 20;
}  // namespace

std::vector<ServerSentEvent> SseParser::feed(std::string_view piece) {
  std::vector<ServerSentEvent> out;
  for (const char c : piece) {
    const bool lineBreak = c == '\n' || c == '\r';
    // The "\r" already ended the line; without this skip, "\r\n" would also yield a blank line and
    // dispatch the event too early.
    if (c == '\n' && afterCarriageReturn_) {  // the second half of "\r\n"
      afterCarriageReturn_ = false;
      continue;
    }
    afterCarriageReturn_ = c == '\r';
    if (lineBreak) {
      if (!overlong_) takeLine(line_, out);
      line_.clear();
      overlong_ = false;
    } else if (line_.size() < kMaxLineBytes) {
      line_ += c;
    } else {
      overlong_ = true;
    }
  }
  return out;
}

void SseParser::takeLine(std::string_view line, std::vector<ServerSentEvent>& out) {
  if (line.empty()) {
    // An event without data lines is discarded, while a bare "data:" still dispatches one with
    // empty data.
    if (hasData_) {
      // Every data line adds a break, so lines "a" and "b" give "a\nb\n"; dropping the last leaves
      // "a\nb".
      if (!data_.empty() && data_.back() == '\n') data_.pop_back();
      out.push_back({type_.empty() ? "message" : type_, data_, lastId_});
    }
    // lastId_ is not reset here, so later events without an id repeat it.
    type_.clear();
    data_.clear();
    hasData_ = false;
    return;
  }
  if (line.front() == ':') return;  // a comment, such as a keep-alive
  const size_t colon = line.find(':');
  const std::string_view field = line.substr(0, colon);
  std::string_view value =
      colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
  if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  if (field == "event") {
    type_ = value;
  } else if (field == "data") {
    data_ += value;
    data_ += '\n';
    hasData_ = true;
  } else if (field == "id" && value.find('\0') == std::string_view::npos) {
    lastId_ = value;
  }
}

}  // namespace tivrel::cloud
