#pragma once
// The service's own token-signing key (Ed25519, JWS algorithm "EdDSA"). It is made at first
// start in a file readable by its owner only; every instance that shares the file issues
// tokens the others accept.
#include <memory>
#include <string>
#include <string_view>

namespace tivrel::server {

class SigningKey {
 public:
  /// Loads the key from this PEM file, creating it (mode 0600) when it does not exist yet.
  /// Throws std::runtime_error when the file cannot be made or read, or others may read it.
  static SigningKey loadOrCreate(const std::string& path);
  /// A key that lives only in memory (tokens die with the process).
  static SigningKey ephemeral();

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

}  // namespace tivrel::server
