#pragma once
// One sign-in at a time: a mark that a scope holds while its sign-in is under way.
#include <memory>

namespace tivrel {

/// Whether a sign-in is under way. The mark is shared with every hold, so an operation that
/// outlives the component owning the guard still clears it when it ends.
class SignInGuard {
 public:
  /// Holds the mark from construction until destruction, however the sign-in ends.
  class Hold {
   public:
    explicit Hold(const SignInGuard& guard) : underWay_(guard.underWay_) { *underWay_ = true; }
    ~Hold() { *underWay_ = false; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    std::shared_ptr<bool> underWay_;
  };

  /// True while a hold of this guard lives.
  bool underWay() const { return *underWay_; }

 private:
  std::shared_ptr<bool> underWay_ = std::make_shared<bool>(false);
};

}  // namespace tivrel
