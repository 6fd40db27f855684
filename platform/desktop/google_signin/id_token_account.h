#pragma once
// The account an ID token describes, read from its claims. The signature is the
// authentication service's to verify; here the token only has to belong to this sign-in.
#include <string>
#include <string_view>

#include "platform/google_signin.h"

namespace tivrel::desktop {

/// The account of a compact JWT ID token issued by issuer (the scheme may be left out, as
/// Google does) for this sign-in's nonce; or why the token does not qualify.
Result<GoogleAccount> accountFromIdToken(std::string idToken, std::string_view expectedNonce,
                                         std::string_view issuer);

}  // namespace tivrel::desktop
