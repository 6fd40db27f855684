#pragma once
// The services a component may reach besides the object tree, owned by its engine: the
// platform's advertising kit, gallery picker and alert dialog (the platform's own unless the
// program or a test sets another), and the game's own shared parts kept by their type (its backend
// component, the popup queue). A component asks engine().services(), never a global.
#include <map>
#include <memory>
#include <typeindex>

#include "platform/ads.h"
#include "platform/gallery.h"
#include "platform/native_dialog.h"

namespace tivrel {

class Services {
 public:
  /// The services of `engine` (the one the platform's dialog draws on where the game draws
  /// its dialogs), or of no engine.
  explicit Services(Engine* engine = nullptr) : engine_(engine) {}
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  /// The advertising kit: the one set, else the platform's own (made on first use).
  std::shared_ptr<ads::Kit> ads() { return orMade(ads_, ads::platformKit); }
  /// Sets the advertising kit (null: back to the platform's own).
  void setAds(std::shared_ptr<ads::Kit> kit) { ads_ = std::move(kit); }

  /// The image-gallery picker: the one set, else the platform's own (made on first use).
  std::shared_ptr<gallery::Picker> gallery() { return orMade(gallery_, gallery::platformPicker); }
  /// Sets the picker (null: back to the platform's own).
  void setGallery(std::shared_ptr<gallery::Picker> picker) { gallery_ = std::move(picker); }

  /// The alert dialog: the one set, else the platform's own (made on first use).
  std::shared_ptr<nativedialog::Dialog> dialog() {
    return orMade(dialog_, [this] { return nativedialog::platformDialog(engine_); });
  }
  /// Sets the alert dialog (null: back to the platform's own).
  void setDialog(std::shared_ptr<nativedialog::Dialog> dialog) { dialog_ = std::move(dialog); }

  /// The game's part of type T that this engine keeps, made on first use (T is default
  /// constructible); it lives as long as the engine.
  template <class T>
  T& kept() {
    std::shared_ptr<void>& slot = kept_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  /// The part of type T offered to the components (not owned), or null.
  template <class T>
  T* find() const {
    const auto it = offered_.find(std::type_index(typeid(T)));
    return it == offered_.end() ? nullptr : static_cast<T*>(it->second);
  }
  /// Offers a part of type T that its owner keeps alive until it withdraws it.
  template <class T>
  void offer(T* part) {
    offered_[std::type_index(typeid(T))] = part;
  }
  /// Withdraws the part when it is the one offered (a later one stays).
  template <class T>
  void withdraw(const T* part) {
    const auto it = offered_.find(std::type_index(typeid(T)));
    if (it != offered_.end() && it->second == part) offered_.erase(it);
  }

 private:
  // The service in `slot`, made by `make` when none is set.
  template <class T, class Make>
  static std::shared_ptr<T> orMade(std::shared_ptr<T>& slot, Make make) {
    if (!slot) slot = make();
    return slot;
  }

  Engine* engine_;
  std::shared_ptr<ads::Kit> ads_;
  std::shared_ptr<gallery::Picker> gallery_;
  std::shared_ptr<nativedialog::Dialog> dialog_;
  std::map<std::type_index, std::shared_ptr<void>> kept_;
  std::map<std::type_index, void*> offered_;
};

}  // namespace tivrel
