#pragma once
// The service's own token-signing key (Ed25519, JWS algorithm "EdDSA"). It is made at first
// start in a file readable by its owner only; every instance that shares the file issues
// tokens the others accept.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/server_config.h"

namespace tivrel::server {

class SigningKey {
 public:
  /// Loads the key from this PEM file, creating it (mode 0600) when it does not exist yet.
  /// Throws std::runtime_error when the file cannot be made or read, or others may read it.
  static SigningKey loadOrCreate(const std::string& path);
  /// A key that lives only in memory (tokens die with the process).
  static SigningKey ephemeral();
  /// What is wrong with the key file at path when it exists and can be read but holds no
  /// Ed25519 key (empty, cut short, garbage); none otherwise (a missing or unreadable file
  /// is loadOrCreate's to report).
  static std::optional<std::string> damage(const std::string& path);

  SigningKey(SigningKey&&) noexcept;
  SigningKey& operator=(SigningKey&&) noexcept;
  ~SigningKey();

  /// The JWS "alg" of this key's signatures.
  static constexpr std::string_view kAlgorithm = "EdDSA";
  /// The signature of these bytes.
  std::string sign(std::string_view data) const;
  /// Whether the signature is this key's over these bytes.
  bool verify(std::string_view data, std::string_view signature) const;

  struct Key;

 private:
  explicit SigningKey(std::unique_ptr<Key> key);
  std::unique_ptr<Key> key_;
};

/// The key file of this configuration: the one given, else signing-key.pem in the data folder;
/// empty when there is neither (the key is then ephemeral).
std::string signingKeyPath(const ServerConfig& config);

}  // namespace tivrel::server
