// The request shapes the game uses, built on send(); nothing here depends on libcurl.
#include <cctype>
#include <string>

#include "platform/http.h"

namespace tivrel::http {
namespace {

// The casts matter because std::tolower is undefined for negative values, which a plain char above
// 127 can have.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Appends without looking for an existing header of that name, so a caller that passes its own
// Content-Type ends up with two entries.
Headers with(Headers headers, std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return headers;
}

}  // namespace

// The first match wins when a header is repeated. An absent header and an empty one both give "".
std::string Response::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (sameNameIgnoringCase(key, name)) return value;
  }
  return "";
}

// Gives "HTTP 404 Not Found", or just "HTTP 404" when the answer carried no reason.
std::string Response::statusText() const {
  std::string text = "HTTP " + std::to_string(status);
  if (!reason.empty()) text += " " + reason;
  return text;
}

// Works byte by byte, so a UTF-8 character becomes several escapes: "é" is C3 A9 and turns into
// "%C3%A9".
std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three characters per byte is the worst case, so the loop never reallocates.
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      // The high half comes first: '/' is 0x2F, giving '2' and then 'F'. A space becomes "%20",
      // not '+', which suits URLs and form bodies alike.
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Testing out is enough to find the first field, since even an empty name and value leave "="
    // behind.
    if (!out.empty()) out += '&';
    out += percentEncode(name) + "=" + percentEncode(value);
  }
  return out;
}

Task<Response> get(std::string url, Headers headers) {
  // The two empty braces are the body and the default timeouts.
  return send(Request{Method::Get, std::move(url), std::move(headers), {}, {}});
}

Task<Response> download(std::string url) { return get(std::move(url)); }

Task<Response> postForm(std::string url,
                        const std::vector<std::pair<std::string, std::string>>& fields,
                        Headers headers, Timeouts timeouts) {
  return send(Request{
      Method::Post, std::move(url),
      with(std::move(headers), "Content-Type", "application/x-www-form-urlencoded; charset=utf-8"),
      formEncode(fields), timeouts});
}

// The text is sent as given, without checking that it is JSON. With Method::Get it would be
// dropped, as a GET carries no body here.
Task<Response> sendJson(Method method, std::string url, std::string json, Headers headers) {
  return send(Request{method,
                      std::move(url),
                      with(std::move(headers), "Content-Type", "application/json"),
                      std::move(json),
                      {}});
}

Task<Response> putBytes(std::string url, std::string bytes, std::string contentType,
                        Headers headers) {
  return send(Request{Method::Put,
                      std::move(url),
                      with(std::move(headers), "Content-Type", std::move(contentType)),
                      std::move(bytes),
                      {}});
}

}  // namespace tivrel::http
