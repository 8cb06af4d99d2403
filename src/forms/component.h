// Components: the objects a form owns, in creation order. The form translation visits them in
// exactly that order; controls add a window on top of this.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TComponent;
using TNotifyEvent = std::function<void(TComponent* sender)>;

class TComponent {
 public:
  // Registers with Owner (which then destroys this component with itself); Owner may be null.
  explicit TComponent(TComponent* owner, std::wstring name = {});
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::wstring& Name() const { return name_; }
  TComponent* Owner() const { return owner_; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // The owned components in creation order (index 0 first).
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index).get(); }

 protected:
  // Destroys the owned components, last created first; derived classes call this before they
  // tear down what those components live in.
  void DestroyComponents();

 private:
  std::wstring name_;
  TComponent* owner_;
  int tag_ = 0;
  std::vector<std::unique_ptr<TComponent>> components_;
};
