#include "component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner, std::wstring name) : name_(std::move(name)), owner_(owner) {
  if (owner_) owner_->components_.emplace_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    // Still listed when deleted by someone else than the owner: let go without a second delete.
    auto& list = owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it != list.end()) {
      it->release();
      list.erase(it);
    }
  }
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    std::unique_ptr<TComponent> last = std::move(components_.back());
    components_.pop_back();
    last->owner_ = nullptr;
    last.reset();
  }
}
