// Local storage holds text: each byte is kept as one character code 0-255, so any bytes round-trip.
#include "platform/web/storage/browser_storage.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/log.h"

namespace {

// clang-format off
EM_JS(int, tivrel_storage_set, (const char* key, const unsigned char* data, int size), {
  try {
    var parts = [];
    // String.fromCharCode.apply passes every byte as a separate argument, and engines limit how
    // many a call may take, so the bytes go in pieces: 20000 bytes become 8192, 8192 and 3616.
    // Size 0 gives no piece and stores an empty text.
    for (var i = 0; i < size; i += 8192)
      parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(data + i, data + Math.min(size, i + 8192))));
    window.localStorage.setItem(UTF8ToString(key), parts.join(String()));
    return 1;
  } catch (e) {
    console.warn('[Storage] the browser refused to store ' + UTF8ToString(key) + ': ' + e);
    return 0;
  }
});

// The caller owns the returned buffer and must free it. Null means no such key or unreadable
// storage, and then size is left untouched. The extra byte keeps the request above zero, so an
// empty value still gets a buffer.
EM_JS(unsigned char*, tivrel_storage_get, (const char* key, int* size), {
  var text = null;
  try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { text = null; }
  if (text === null) return 0;
  var bytes = _malloc(text.length + 1);
  for (var i = 0; i < text.length; ++i) HEAPU8[bytes + i] = text.charCodeAt(i) & 255;
  HEAP32[size >> 2] = text.length;
  return bytes;
});

EM_JS(void, tivrel_storage_remove, (const char* key), {
  try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

// The keys with the prefix, each followed by a zero byte, in one allocation (null: none).
EM_JS(char*, tivrel_storage_keys, (const char* prefix), {
  var wanted = UTF8ToString(prefix);
  var found = String();
  try {
    for (var i = 0; i < window.localStorage.length; ++i) {
      var key = window.localStorage.key(i);
      // The zero byte ends each key: "a" and "b" become "a", 0, "b", 0, and the terminator added
      // by stringToUTF8 then reads as an empty key, which ends the caller's loop.
      if (key !== null && key.indexOf(wanted) === 0) found += key + String.fromCharCode(0);
    }
  } catch (e) {}
  if (!found) return 0;
  var size = lengthBytesUTF8(found) + 1;
  var text = _malloc(size);
  stringToUTF8(found, text, size);
  return text;
});
// clang-format on

}  // namespace

namespace tivrel::web::storage {

std::optional<std::string> get(const std::string& key) {
  int size = 0;
  unsigned char* bytes = tivrel_storage_get(key.c_str(), &size);
  if (!bytes) return std::nullopt;
  // The length comes from size, not from a terminator, so zero bytes inside the value survive.
  std::string value(reinterpret_cast<char*>(bytes), static_cast<size_t>(size));
  std::free(bytes);
  return value;
}

bool set(const std::string& key, std::string_view value) {
  return tivrel_storage_set(key.c_str(), reinterpret_cast<const unsigned char*>(value.data()),
                            static_cast<int>(value.size())) != 0;
}

void remove(const std::string& key) { tivrel_storage_remove(key.c_str()); }

// The result holds copies, so a caller may store or remove keys while walking it.
std::vector<std::string> keysWithPrefix(const std::string& prefix) {
  std::vector<std::string> keys;
  char* joined = tivrel_storage_keys(prefix.c_str());
  if (!joined) return keys;
  // Keys are separated by zero bytes, which UTF-8 keeps as they are.
  for (const char* key = joined; *key; key += std::string_view(key).size() + 1)
    keys.emplace_back(key);
  std::free(joined);
  return keys;
}

}  // namespace tivrel::web::storage
