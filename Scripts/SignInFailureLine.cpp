/*
 * Turns a provider's failure text into the single line shown to the player. signInFailureLine()
 * picks the provider's function by login type, and that function compares the reason with known
 * ones and falls back to a general line.
 */
#include "Scripts/SignInFailureLine.h"

#include "Scripts/FirebaseHandler.h"
#include "platform/google_signin.h"

namespace tivrel {
namespace {

// substr() cuts at the end of the text, so a text shorter than `start` simply compares unequal.
bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

/// A provider gave its user, then the game's service or database failed.
constexpr const char* kServiceUnreachable = "אין קשר עם שרת המשחק. נסו שוב";

std::string googleLine(std::string_view why) {
  namespace errors = google_signin_errors;
  // Tested first, since an empty reason means Google succeeded and a later step failed. The next
  // three match by prefix, so details may follow the known reason.
  if (why.empty()) return kServiceUnreachable;
  if (startsWith(why, errors::kNotConfigured)) return "בגרסה הזו אי אפשר להתחבר עם גוגל";
  if (startsWith(why, errors::kCancelled)) return "הכניסה עם גוגל בוטלה";
  if (startsWith(why, errors::kDenied)) return "גוגל לא אישרה את הכניסה";
  if (why == FirebaseHandler::kGoogleAccountRefused) return "שרת המשחק לא קיבל את החשבון. נסו שוב";
  return "הכניסה עם גוגל לא הושלמה. נסו שוב";
}

// Any reason but the one above, an empty one included, gets the unreachable-service line.
std::string appleLine(std::string_view why) {
  if (why == FirebaseHandler::kAppleNotAvailable) return "בגרסה הזו אי אפשר להתחבר עם אפל";
  return kServiceUnreachable;
}

}  // namespace

std::string signInFailureLine(tivrel::loginType type, std::string_view providerFailure) {
  switch (type) {
    case tivrel::loginType::GOOGLE:
      return googleLine(providerFailure);
    case tivrel::loginType::APPLE:
      return appleLine(providerFailure);
    case tivrel::loginType::ANONYMOUS:
    case tivrel::loginType::FACEBOOK:
      break;
  }
  return {};
}

}  // namespace tivrel
