// An ordered list of callbacks for one of the world's collision events. Raising calls every
// callback in the order of adding, all with the same record, so a change one callback makes is
// seen by the next and by the world. The list is copy-on-write: a raise walks the list as it was
// when the raise began, so a callback that adds or removes callbacks changes the next raise only.
// Removal goes by the token that adding returned. It owns the callbacks, not what they capture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace VQPhysics {

// Names one added callback; the zero token names none.
struct CallbackToken {
  std::uint64_t id = 0;
  friend bool operator==(CallbackToken a, CallbackToken b) { return a.id == b.id; }
};

template <class Record>
class CollisionEvent {
 public:
  using Callback = std::function<void(Record&)>;

  // Appends a callback; an empty callback is not added and gets the zero token.
  CallbackToken Add(Callback callback) {
    if (!callback) return CallbackToken{};
    auto next =
        entries_ ? std::make_shared<std::vector<Entry>>(*entries_) : std::make_shared<std::vector<Entry>>();
    CallbackToken token{nextId_++};
    next->push_back(Entry{token, std::move(callback)});
    entries_ = std::move(next);
    return token;
  }

  // Takes out the callback of the token; does nothing when it is absent. True when one was removed.
  bool Remove(CallbackToken token) {
    if (!entries_ || token.id == 0) return false;
    auto next = std::make_shared<std::vector<Entry>>();
    next->reserve(entries_->size());
    bool found = false;
    for (const Entry& e : *entries_) {
      if (!found && e.token == token) {
        found = true;
        continue;
      }
      next->push_back(e);
    }
    if (found) entries_ = next->empty() ? nullptr : std::move(next);
    return found;
  }

  void Clear() { entries_ = nullptr; }

  int Count() const { return entries_ ? static_cast<int>(entries_->size()) : 0; }
  bool HasCallbacks() const { return entries_ != nullptr; }

  // Calls the callbacks of the list as it is now; copying the list handle allocates nothing.
  void Raise(Record& record) const {
    std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
    if (!snapshot) return;
    for (const Entry& e : *snapshot) e.callback(record);
  }

 private:
  struct Entry {
    CallbackToken token;
    Callback callback;
  };
  // Null while the list is empty; never changed in place once shared with a raise.
  std::shared_ptr<const std::vector<Entry>> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace VQPhysics
