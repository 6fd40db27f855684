/*
 * Turns file names and request headers into the header values and yes/no answers that serving a
 * web file needs. The functions keep no state and work on their arguments and a constant type
 * table, so the order of calls does not matter. The two list headers, Accept-Encoding and
 * If-None-Match, share one comma splitter that hands each item to a callback. The security policy
 * is built by reducing the sign-in URL to its origin and adding that origin to the directives that
 * need it.
 */
#include "server/web_files/web_headers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "server/web_files/web_paths.h"

namespace tivrel::server {
namespace {

// Keys are lower case and without the dot, because the lookup lowers the extension and compares it
// exactly. The declared size must match the rows: too few would leave empty pairs, and a name
// ending in a dot would then match one and get an empty type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"data", "application/octet-stream"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"txt", "text/plain; charset=utf-8"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"webp", "image/webp"},
    {"jpg", "image/jpeg"},
    {"ttf", "font/ttf"},
    {"woff2", "font/woff2"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"mp3", "audio/mpeg"},
    {"gz", "application/gzip"},
    {"xml", "application/xml"},
}};

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Calls visit(item) for each comma-separated item of a header, trimmed; stops when it says so.
template <typename Visit>
void forEachItem(std::string_view header, Visit visit) {
  // The last item has no comma after it: find gives npos, min turns that into the size, and the
  // next start lies past the end. "gzip, br" gives items at 0 to 4 and 5 to 8.
  for (std::size_t start = 0; start <= header.size();) {
    const std::size_t end = std::min(header.find(',', start), header.size());
    const auto item = trimmed(header.substr(start, end - start));
    if (!item.empty() && !visit(item)) return;
    start = end + 1;
  }
}

// The weight of one Accept-Encoding item ("gzip;q=0.5" gives 0.5, no weight gives 1).
double weightOf(std::string_view item) {
  const auto semicolon = item.find(';');
  if (semicolon == std::string_view::npos) return 1;
  const auto parameter = lowered(trimmed(item.substr(semicolon + 1)));
  // Only the text after the first semicolon is looked at, and a parameter other than q leaves the
  // full weight.
  if (parameter.rfind("q=", 0) != 0) return 1;
  try {
    return std::stod(parameter.substr(2));
  } catch (const std::exception&) {
    return 0;  // a weight that cannot be read accepts nothing
  }
}

std::string_view withoutWeakPrefix(std::string_view tag) {
  return tag.rfind("W/", 0) == 0 ? tag.substr(2) : tag;
}

// "https://host:port" of a URL; "" when it is not an http(s) URL.
std::string originOf(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return "";
  const auto name = lowered(url.substr(0, scheme));
  if (name != "https" && name != "http") return "";
  const auto hostEnd = std::min(url.find_first_of("/?#", scheme + 3), url.size());
  const auto host = url.substr(scheme + 3, hostEnd - scheme - 3);
  // The host is pasted into the policy, where a space would begin another source and ";" another
  // directive, so a host with other characters than these yields no origin.
  const bool plain = !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
  return plain ? name + "://" + lowered(host) : "";
}

}  // namespace

std::string webContentType(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  if (dot != std::string_view::npos) {
    // The last dot decides, so "game.wasm.gz" is looked up as "gz".
    const std::string extension = lowered(fileName.substr(dot + 1));
    for (const auto& [name, type] : kTypes)
      if (name == extension) return std::string(type);
  }
  return "application/octet-stream";
}

std::string webCacheControl(std::string_view fileName) {
  return isHashedName(fileName) ? "public, max-age=31536000, immutable" : "no-cache";
}

bool acceptsGzip(std::string_view acceptEncoding) {
  // -1 means the header does not name the coding. A named gzip outranks "*": "gzip;q=0, *" leaves
  // gzip at 0 and any at 1, and the answer is no.
  double gzip = -1;
  double any = -1;
  forEachItem(acceptEncoding, [&](std::string_view item) {
    const auto coding = lowered(trimmed(item.substr(0, item.find(';'))));
    if (coding == "gzip" || coding == "x-gzip") gzip = weightOf(item);
    if (coding == "*") any = weightOf(item);
    return true;
  });
  return gzip >= 0 ? gzip > 0 : any > 0;
}

bool matchesEtag(std::string_view ifNoneMatch, std::string_view etag) {
  bool matched = false;
  forEachItem(ifNoneMatch, [&](std::string_view tag) {
    matched = tag == "*" || withoutWeakPrefix(tag) == withoutWeakPrefix(etag);
    // Stopping at the first match matters, since the next item would overwrite matched.
    return !matched;
  });
  return matched;
}

std::string webSecurityPolicy(std::string_view signInUrl,
                              const std::vector<std::string>& inlineSources) {
  const std::string signIn = originOf(signInUrl);
  // The leading space separates the origin from the source before it; without an origin nothing is
  // added.
  const std::string also = signIn.empty() ? "" : " " + signIn;
  std::string scripts;
  for (const auto& source : inlineSources) scripts += " " + source;
  return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" + also + scripts +
         "; connect-src 'self'" + also + "; frame-src " + (signIn.empty() ? "'none'" : signIn) +
         "; style-src 'self' 'unsafe-inline'" + also +
         "; img-src 'self' data: blob:; media-src 'self' data: blob:; font-src 'self'"
         "; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'none'"
         "; form-action 'self'; frame-ancestors 'none'";
}

}  // namespace tivrel::server
