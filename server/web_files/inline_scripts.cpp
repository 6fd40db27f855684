/*
 * Lists the CSP sources that let a page's own inline scripts and event handlers run. A first pass
 * hashes script bodies and blanks them in a copy of the page; a second looks for quoted on...
 * attributes in the tags of that copy. Both add each hash once.
 */
#include "server/web_files/inline_scripts.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "platform/crypto.h"

namespace tivrel::server {
namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// "'sha256-<base64>'" of a text, as CSP writes hashes (base64 with padding).
std::string hashSource(std::string_view text) {
  const auto digest = crypto::sha256(text);
  std::string base64 = crypto::base64UrlEncode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  std::replace(base64.begin(), base64.end(), '-', '+');
  std::replace(base64.begin(), base64.end(), '_', '/');
  // A 32-byte digest takes 43 base64 characters; 43 % 4 is 3, so one '=' is added.
  base64.append((4 - base64.size() % 4) % 4, '=');
  return "'sha256-" + base64 + "'";
}

void addOnce(std::vector<std::string>& sources, std::string source) {
  if (std::find(sources.begin(), sources.end(), source) == sources.end())
    sources.push_back(std::move(source));
}

}  // namespace

std::vector<std::string> inlineScriptSources(std::string_view html) {
  std::vector<std::string> sources;
  // Lowercasing keeps the length, so offsets found here also fit html, whose original text is what
  // gets hashed.
  const std::string lower = lowered(html);
  // The page with each script's text blanked, where the start tags are looked for next.
  std::string markup(html);
  static const std::regex kSrc(R"(\ssrc\s*=)");
  for (std::size_t at = lower.find("<script"); at != std::string::npos;
       at = lower.find("<script", at)) {
    const std::size_t tagEnd = lower.find('>', at);
    const std::size_t close = tagEnd == std::string::npos ? tagEnd : lower.find("</script", tagEnd);
    if (close == std::string::npos) break;
    // A script with src has no inline text to allow. The pattern needs whitespace before src, so
    // data-src does not count.
    if (!std::regex_search(lower.substr(at, tagEnd - at), kSrc))
      addOnce(sources, hashSource(html.substr(tagEnd + 1, close - tagEnd - 1)));
    // Keeps markup inside script strings from being taken for real tags.
    std::fill(markup.begin() + static_cast<long>(tagEnd) + 1,
              markup.begin() + static_cast<long>(close), ' ');
    at = close;
  }
  static const std::regex kTag(R"(<[a-zA-Z][^>]*>)");
  static const std::regex kHandler(R"re(\son[a-z]+\s*=\s*("([^"]*)"|'([^']*)'))re",
                                   std::regex::icase);
  bool handlers = false;
  for (auto tag = std::sregex_iterator(markup.begin(), markup.end(), kTag);
       tag != std::sregex_iterator(); ++tag) {
    const std::string tagText = tag->str();
    for (auto handler = std::sregex_iterator(tagText.begin(), tagText.end(), kHandler);
         handler != std::sregex_iterator(); ++handler) {
      handlers = true;
      const auto& value = (*handler)[2].matched ? (*handler)[2] : (*handler)[3];
      addOnce(sources, hashSource(value.str()));
    }
  }
  // Browsers apply hashes to event handlers only when this keyword is present.
  if (handlers) sources.push_back("'unsafe-hashes'");
  return sources;
}

}  // namespace tivrel::server
