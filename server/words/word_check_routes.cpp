// The word check stand-in: the vocalisation protocol answered from the Hebrew dictionary. It
// does not vocalise: a word the dictionary knows comes back with a mark added (so the answer's
// OutputText differs from its InputText, which is how the game tells a word), any other text
// comes back unchanged.
#include <memory>

#include "platform/log.h"
#include "server/http/json_reply.h"
#include "server/http/rate_limit.h"
#include "server/http/router.h"
#include "server/service_context.h"
#include "server/words/hebrew_word.h"
#include "server/words/hspell_checker.h"

namespace tivrel::server {
namespace {

// Largest form body accepted; a guess is a few dozen bytes.
constexpr std::size_t kMaxBodyBytes = 1024;
// Longest text that is looked up; longer texts are no word.
constexpr int kMaxLetters = 32;
// Added to a known word: U+034F COMBINING GRAPHEME JOINER, invisible, claims no vowel.
constexpr const char* kKnownWordMark = "\xCD\x8F";

// The answer keeps its fields in the protocol's order.
using OrderedJson = nlohmann::ordered_json;

// JSON text of a value; text that is not UTF-8 is written with replacement characters.
std::string jsonText(const OrderedJson& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The number of characters (UTF-8 code points) of a text.
int characterCount(const std::string& text) {
  int count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

void registerWordCheckRoutes(http::Router& router, ServiceContext& context) {
  auto checker = std::make_shared<HspellChecker>(context.config.hspellCommand);
  auto limit = std::make_shared<http::RateLimit>(context.config.wordChecksPerMinute);
  router.add(
      "POST", "/nikud/NikudText", {kMaxBodyBytes},
      http::rateLimited(limit, [checker](const http::Request& request, http::Response& response) {
        if (!request.hasParam("text"))
          return replyError(response, 400, "form field \"text\" missing");
        const std::string text = request.param("text");
        std::string output = text;
        const auto letters = hebrewLetterCount(text);
        if (letters && *letters > 0 && *letters <= kMaxLetters) {
          const auto known = checker->knows(text);
          if (!known) return replyError(response, 503, "the dictionary is not available");
          if (*known) output += kKnownWordMark;
        }
        const OrderedJson nikud{{"InputText", text}, {"OutputText", output}};
        const OrderedJson answer{{"nikud", jsonText(nikud)},
                                 {"CharsUsed", characterCount(text)},
                                 {"UserIp", request.remoteAddress}};
        response.setContent(jsonText(answer), "application/json");
      }));
}

}  // namespace tivrel::server
