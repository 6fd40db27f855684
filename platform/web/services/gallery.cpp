// The gallery in the browser: a file input for one image; the chosen file is copied into the
// page's memory file system and its path handed to the callback. Reading the player's files
// needs no permission beyond the choice itself.
#include "platform/gallery.h"

#include <emscripten.h>

#include <cctype>
#include <fstream>
#include <map>

#include "platform/log.h"
#include "platform/task.h"

namespace tivrel::gallery {
namespace {

std::map<int, PickedImage>& waiting() {
  static std::map<int, PickedImage> callbacks;
  return callbacks;
}

// clang-format off
EM_JS(void, tivrel_pick_file, (int id, const char* accept), {
  var input = document.createElement('input');
  input.type = 'file';
  input.accept = UTF8ToString(accept);
  input.style.display = 'none';
  var answered = false;
  function answer(bytes, name) {
    if (answered) return;
    answered = true;
    input.remove();
    var data = 0, n = 0;
    if (bytes) { n = bytes.length; data = _malloc(n || 1); HEAPU8.set(bytes, data); }
    var size = lengthBytesUTF8(name) + 1, text = _malloc(size);
    stringToUTF8(name, text, size);
    _tivrel_gallery_picked(id, data, n, text);
    if (data) _free(data);
    _free(text);
  }
  input.addEventListener('change', function() {
    var file = input.files && input.files[0];
    if (!file) { answer(null, String()); return; }
    file.arrayBuffer().then(function(b) { answer(new Uint8Array(b), file.name); },
                            function() { answer(null, String()); });
  });
  input.addEventListener('cancel', function() { answer(null, String()); });
  document.body.appendChild(input);
  input.click();
});
// clang-format on

// The chosen file's extension (".png") when it is a plain one; the name is the player's.
std::string safeExtension(const std::string& name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || name.size() - dot > 6) return "";
  for (size_t i = dot + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return "";
  return name.substr(dot);
}

class FileInputPicker : public Picker {
 public:
  Permission pickImage(PickedImage callback, const std::string&,
                       const std::string& mimeType) override {
    static int lastId = 0;
    const int id = ++lastId;
    waiting()[id] = std::move(callback);
    tivrel_pick_file(id, mimeType.empty() ? "image/*" : mimeType.c_str());
    return Permission::Granted;
  }
};

}  // namespace

std::shared_ptr<Picker> platformPicker() { return std::make_shared<FileInputPicker>(); }

}  // namespace tivrel::gallery

extern "C" EMSCRIPTEN_KEEPALIVE void tivrel_gallery_picked(int id, const unsigned char* bytes,
                                                           int size, const char* name) {
  using namespace tivrel;
  auto found = gallery::waiting().find(id);
  if (found == gallery::waiting().end()) return;
  gallery::PickedImage callback = std::move(found->second);
  gallery::waiting().erase(found);
  std::optional<std::string> path;
  if (bytes) {
    const std::string file = "/tmp/picked-" + std::to_string(id) + gallery::safeExtension(name);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), size);
    if (out)
      path = file;
    else
      log::warning("[Gallery] could not keep the chosen picture");
  }
  mainthread::post([callback = std::move(callback), path] { callback(path); });
}
