#pragma once
// Settings of one tivrel-server instance (command line, or the game's embedded default).
#include <string>

namespace tivrel::server {

struct ServerConfig {
  std::string listenHost = "127.0.0.1";
  int port = 0;                // 0: an ephemeral port
  std::string dataDir;         // SQLite file, signing key, logs
  std::string databaseUrl;     // "postgresql://…" for PostgreSQL; empty: SQLite in dataDir
  int databasePool = 16;       // PostgreSQL connections
  int httpThreads = 96;        // route threads: requests answered at once (open connections
                               // and message streams hold none)
  int maxConnections = 10000;  // open at once; more are answered 503 at once
  int maxConnectionsPerAddress = 256;  // from one client address; more are answered 429
  int maxStreamsPerAddress = 64;       // open message streams of one client address
  int maxStreamsPerPlayer = 4;         // open message streams of one signed-in player
  int signInsPerMinute = 300;          // anonymous sign-ups and Google sign-ins of one address
  int wordChecksPerMinute = 600;       // word checks of one address
  int requestSeconds = 10;     // to send one whole request (headers and body); later: closed
  int keepAliveSeconds = 5;    // an idle connection between requests; then closed
  std::string signingKeyFile;  // token signing key; empty: signing-key.pem in dataDir
                               // (instances sharing one database must share this file)
  std::string publicBaseUrl;   // base of download URLs; empty: the listening address
  std::string googleClientId;  // audience of Google ID tokens; empty: Google sign-in is off
  std::string googleIssuer = "https://accounts.google.com";
  std::string googleKeysUrl = "https://www.googleapis.com/oauth2/v3/certs";
  std::string hspellCommand = "hspell";
  std::string wordsFile;            // the curated word list; empty: resources/Words/words.txt
  std::string scheduleFile;         // optional date -> words schedule to import at start
  std::string webDir;               // the web game's folder, served at "/"; empty: not served
  bool repairDamagedFiles = false;  // a damaged SQLite file or signing key found at start is
                                    // kept aside and replaced; false: the start is refused
};

}  // namespace tivrel::server
