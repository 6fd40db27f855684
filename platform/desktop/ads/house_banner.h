#pragma once
// The house kit's banner view: a strip across the screen at its top or bottom (object
// "BannerAd") showing the banner creative. Like a phone's banner view it stays over every
// scene until it is destroyed.
#include "platform/ads.h"
#include "platform/engine/ref.h"

namespace tivrel {
class Object;
}

namespace tivrel::ads::desktop {

class HouseBannerView : public BannerView {
 public:
  HouseBannerView(AdSize size, AdPosition position) : size_(size), position_(position) {}
  /// Takes the strip down.
  ~HouseBannerView() override;
  /// Checks the creative and shows the strip, or reports why not.
  void loadAd(const AdRequest& request) override;
  /// Shows the strip again.
  void show() override;
  /// Hides the strip.
  void hide() override;
  /// Takes the strip down; later loads fail.
  void destroy() override;

 private:
  void fail(AdError error);
  Object* makeStrip();

  AdSize size_;
  AdPosition position_;
  Ref<Object> strip_;
  bool hidden_ = false;
  bool destroyed_ = false;
};

}  // namespace tivrel::ads::desktop
