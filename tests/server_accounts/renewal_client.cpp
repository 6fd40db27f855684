// A player's client for the renewal kill test: the game's own authentication client and
// session file, started again and again. It signs up anonymously when its data folder holds
// no session; then each start renews the session with the refresh token the folder keeps.
//   renewal_client SERVICE_URL DATA_FOLDER RENEWALS
// Prints "uid <uid>" once signed in and "renewed" after each renewal. Exits 0 after RENEWALS
// renewals, 3 when the service ended the session (the player is signed out), 2 on bad
// arguments. A renewal that fails for another reason (the service is down) is tried again.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/cloud/cloud_auth.h"
#include "tests/cloud/await_task.h"

using tivrel::cloud::CloudAuth;
using tivrel::cloud::ServiceEndpoint;

namespace {

constexpr int kSignedOut = 3;
// Between attempts while the service is away: short, since the test restarts it quickly.
constexpr auto kRetryPause = std::chrono::milliseconds(5);

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int renewals = 0;
  if (argc != 4 || (renewals = std::atoi(argv[3])) < 0) {
    std::fputs("usage: renewal_client SERVICE_URL DATA_FOLDER RENEWALS\n", stderr);
    return 2;
  }
  tivrel::mainthread::adoptCurrentThread();
  const ServiceEndpoint endpoint{argv[1], {std::chrono::seconds(2), std::chrono::seconds(5)}};
  const std::string folder = argv[2];
  {
    CloudAuth auth(endpoint, folder);
    while (!auth.currentUser()) {
      if (tivrel::testing::awaitTask(auth.signInAnonymously())) break;
      std::this_thread::sleep_for(kRetryPause);
    }
    say("uid " + auth.currentUser()->uid);
  }
  for (int done = 0; done < renewals;) {
    // A fresh client, as at the game's start: its first request renews the session.
    CloudAuth auth(endpoint, folder);
    if (!auth.currentUser()) return kSignedOut;
    const auto headers = tivrel::testing::awaitTask(auth.authorization());
    if (!auth.currentUser()) return kSignedOut;
    if (headers && !headers.value().empty()) {
      ++done;
      say("renewed");
    } else {
      std::this_thread::sleep_for(kRetryPause);
    }
  }
  return 0;
}
