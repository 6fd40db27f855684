/*
 * Looks up request fields and decodes URL text. addUrlEncodedFields() splits on "&" and "=" before
 * it calls decodeUrl() on each piece, so an escaped separator such as %26 stays part of a name or
 * value.
 */
#include "server/http/request.h"

#include <algorithm>
#include <cctype>

namespace tivrel::server::http {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower() is undefined for negative values, which a plain char can hold for bytes above 127.
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string Request::header(std::string_view name) const {
  const auto found = headers.find(std::string(name));
  return found == headers.end() ? std::string() : found->second;
}

std::string Request::param(const std::string& name) const {
  const auto found = params.find(name);
  return found == params.end() ? std::string() : found->second;
}

std::string decodeUrl(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie inside text: "%41" gives 4 * 16 + 1 = 65, "A", while "%4" at the end is
    // copied unchanged.
    if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += plusIsSpace && c == '+' ? ' ' : c;
    }
  }
  return decoded;
}

void addUrlEncodedFields(std::string_view text, std::multimap<std::string, std::string>& params) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('&', start), text.size());
    const std::string_view field = text.substr(start, end - start);
    if (!field.empty()) {
      // Only the first "=" separates: "a=b=c" gives a the value "b=c", and a bare "a" gets an
      // empty value.
      const std::size_t equals = std::min(field.find('='), field.size());
      params.emplace(decodeUrl(field.substr(0, equals), true),
                     equals < field.size() ? decodeUrl(field.substr(equals + 1), true) : "");
    }
    // For the last field end is text.size(), so start passes it and the loop ends.
    start = end + 1;
  }
}

}  // namespace tivrel::server::http
