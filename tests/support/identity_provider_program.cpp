// The tests' identity provider as a program, for suites that are not C++ (the browser's):
//   local_identity_provider --client-id ID [--subject S --name N --email E --picture URL]
// prints {"issuer": ..., "keysUrl": ...} on a line once it serves its keys, then answers each
// line of claims (a JSON object, such as {"nonce": "..."}) with an ID token for the account
// and those claims, on a line of its own. It ends with its input.
#include <iostream>
#include <map>
#include <string>

#include "tests/support/local_identity_provider.h"

int main(int argc, char** argv) {
  using tivrel::testing::LocalIdentityProvider;
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if (argc % 2 == 0 || !options.count("--client-id")) {
    std::cerr << "usage: local_identity_provider --client-id ID [--subject S] [--name N] "
                 "[--email E] [--picture URL]\n";
    return 2;
  }
  const LocalIdentityProvider::Account account{options["--subject"], options["--name"],
                                               options["--email"], options["--picture"]};
  LocalIdentityProvider provider(options["--client-id"], account);
  std::cout << nlohmann::json{{"issuer", provider.issuer()}, {"keysUrl", provider.keysUrl()}}
            << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    const auto claims = nlohmann::json::parse(line, nullptr, false);
    if (!claims.is_object()) {
      std::cout << "error: not a JSON object" << std::endl;
      continue;
    }
    nlohmann::json all = {{"sub", account.subject},
                          {"name", account.name},
                          {"email", account.email},
                          {"picture", account.picture}};
    all.update(claims);
    std::cout << provider.idToken(all) << std::endl;
  }
  return 0;
}
