/*
 * Creates, loads and uses the Ed25519 key that signs the service's tokens. Loading either reads an
 * existing PEM file after checking its mode, or generates a key and publishes it under the final
 * name by a hard link; an instance that loses that race discards its own key and reads the file
 * that won. Key owns the OpenSSL object, while the helper functions pass raw pointers that their
 * caller must free or store in a Key.
 */
#include "server/accounts/signing_key.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/log.h"
#include "server/accounts/token_text.h"
#include "server/private_files.h"

namespace tivrel::server {

struct SigningKey::Key {
  EVP_PKEY* pkey = nullptr;
  ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

// Appends the text of errno when it is not 0, so a caller whose failure is not a system error must
// clear errno first.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

EVP_PKEY* generate() {
  EVP_PKEY* pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!pkey) throw std::runtime_error("could not generate the signing key");
  return pkey;
}

std::string toPem(EVP_PKEY* pkey) {
  BIO* bio = BIO_new(BIO_s_mem());
  // The null cipher writes the key unencrypted, so the file's mode is what keeps it private.
  if (!bio || PEM_write_bio_PrivateKey(bio, pkey, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    BIO_free(bio);
    throw std::runtime_error("could not encode the signing key");
  }
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  // BIO_get_mem_data points into the BIO's own memory, so the text is copied before the BIO is
  // freed.
  std::string pem(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return pem;
}

// The Ed25519 key in this PEM text; none when it holds none.
EVP_PKEY* parsePem(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* pkey = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  // A PEM file may hold a valid key of another type, such as RSA; it is freed and treated as no
  // key.
  if (pkey && EVP_PKEY_get_base_id(pkey) != EVP_PKEY_ED25519) {
    EVP_PKEY_free(pkey);
    return nullptr;
  }
  return pkey;
}

EVP_PKEY* fromPem(const std::string& pem, const std::string& path) {
  EVP_PKEY* pkey = parsePem(pem);
  if (!pkey)
    throw std::runtime_error("the signing key file " + path + " does not hold an Ed25519 key");
  return pkey;
}

void writeAll(int fd, const std::string& bytes, const std::string& path) {
  std::size_t done = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped, and repeats
  // a call that a signal interrupted.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("could not write the signing key file " + path);
    done += static_cast<std::size_t>(n);
  }
  // Flushed before createPrivateFile links the file, so the final name is not given to contents
  // still waiting to be written.
  if (::fsync(fd) != 0) fail("could not sync the signing key file " + path);
}

// Reads an existing key file, refusing one that its group or others may read.
std::string readPrivateFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("could not open the signing key file " + path);
  struct stat info {};
  // The mask 077 covers the group and other bits: mode 0640 leaves 040 and is refused, 0600 leaves
  // 0. Checking the open descriptor rather than the path ensures that the file checked is the file
  // read.
  if (::fstat(fd, &info) != 0 || (info.st_mode & 077) != 0) {
    ::close(fd);
    errno = 0;
    fail("the signing key file " + path + " may be read by others; make it mode 0600");
  }
  std::string pem;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    pem.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  if (n < 0) fail("could not read the signing key file " + path);
  return pem;
}

// Writes a new key to a private temporary file, then links it into place: a second
// instance starting at the same moment either wins the link or reads the winner's key.
bool createPrivateFile(const std::string& path, const std::string& pem) {
  // In the same folder as the target, because a hard link cannot cross file systems.
  const std::string temporary = path + ".new-" + randomUrlSafeToken(6);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail("could not create the signing key file " + temporary);
  try {
    writeAll(fd, pem, temporary);
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  ::close(fd);
  // Unlike rename, link fails with EEXIST when the name is taken, so an existing key is never
  // overwritten.
  const bool linked = ::link(temporary.c_str(), path.c_str()) == 0;
  // Saved because the unlink below may change errno.
  const int linkError = errno;
  ::unlink(temporary.c_str());
  if (!linked && linkError != EEXIST) {
    errno = linkError;
    fail("could not create the signing key file " + path);
  }
  // False means that another file already has the name, and the caller must load that one.
  return linked;
}

}  // namespace

SigningKey::SigningKey(std::unique_ptr<Key> key) : key_(std::move(key)) {}
SigningKey::SigningKey(SigningKey&&) noexcept = default;
SigningKey& SigningKey::operator=(SigningKey&&) noexcept = default;
SigningKey::~SigningKey() = default;

SigningKey SigningKey::loadOrCreate(const std::string& path) {
  errno = 0;
  auto key = std::make_unique<Key>();
  if (::access(path.c_str(), F_OK) != 0) {
    try {
      makePrivateFolder(std::filesystem::path(path).parent_path().string());
    } catch (const std::exception&) {
      // A folder that cannot be made shows as the create failure below.
    }
    key->pkey = generate();
    if (createPrivateFile(path, toPem(key->pkey))) {
      log::info("[Accounts] Created the token signing key " + path);
      return SigningKey(std::move(key));
    }
    EVP_PKEY_free(key->pkey);
    // Reading the file may throw, and ~Key would then free the old pointer a second time if it
    // were still set.
    key->pkey = nullptr;
  }
  key->pkey = fromPem(readPrivateFile(path), path);
  return SigningKey(std::move(key));
}

std::optional<std::string> SigningKey::damage(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return std::nullopt;
  std::string pem;
  try {
    pem = readPrivateFile(path);
  } catch (const std::runtime_error&) {
    return std::nullopt;  // not readable as the owner's private file: not a damaged key
  }
  if (pem.empty()) return "it is empty";
  // parsePem reports a bad key as null, where fromPem would throw.
  EVP_PKEY* pkey = parsePem(pem);
  if (!pkey) return "it holds no Ed25519 key";
  EVP_PKEY_free(pkey);
  return std::nullopt;
}

// An empty result tells the caller that there is no place for a key file.
std::string signingKeyPath(const ServerConfig& config) {
  if (!config.signingKeyFile.empty()) return config.signingKeyFile;
  if (config.dataDir.empty()) return {};
  return config.dataDir + "/signing-key.pem";
}

SigningKey SigningKey::ephemeral() {
  auto key = std::make_unique<Key>();
  key->pkey = generate();
  return SigningKey(std::move(key));
}

std::string SigningKey::sign(std::string_view data) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // An Ed25519 signature is 64 bytes long. The digest arguments below stay null because the
  // algorithm does its own hashing and takes the data in one call.
  std::string signature(64, '\0');
  std::size_t length = signature.size();
  const bool ok =
      context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->pkey) == 1 &&
      EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_MD_CTX_free(context);
  if (!ok) throw std::runtime_error("could not sign a token");
  signature.resize(length);
  return signature;
}

bool SigningKey::verify(std::string_view data, std::string_view signature) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // Only a result of 1 means valid; a wrong signature and an OpenSSL error both give false.
  const bool ok =
      context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key_->pkey) == 1 &&
      EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                       signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) == 1;
  EVP_MD_CTX_free(context);
  return ok;
}

}  // namespace tivrel::server
