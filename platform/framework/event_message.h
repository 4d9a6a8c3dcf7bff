// Typed in-process messages: a message is a record deriving from the marker IEventMessage; sending
// one calls, before the send returns, every listener registered for its exact type, in registration
// order (a snapshot: listeners added or removed during a send count from the next send). Listeners
// are registered through an EventGroup, which removes all of its own at once. Main thread only; the
// registry owns the listener functions, the groups own nothing but their registrations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace platform::framework {

// The marker of every message record.
class IEventMessage {
 public:
  virtual ~IEventMessage() = default;
};

using EventListener = std::function<void(const IEventMessage&)>;
using ListenerId = std::uint64_t;

struct UniEvent {
  static ListenerId AddListener(std::type_index messageType, EventListener listener);
  static void RemoveListener(ListenerId id);
  // Calls every listener of the message's dynamic type.
  static void SendMessage(const IEventMessage& message);
  static std::size_t ListenerCount(std::type_index messageType);
  static void ResetForTests();
};

class EventGroup {
 public:
  EventGroup() = default;
  ~EventGroup() { RemoveAllListener(); }
  EventGroup(const EventGroup&) = delete;
  EventGroup& operator=(const EventGroup&) = delete;

  template <class T>
  void AddListener(EventListener listener) {
    ids_.push_back(UniEvent::AddListener(std::type_index(typeid(T)), std::move(listener)));
  }
  void RemoveAllListener();
  std::size_t Count() const { return ids_.size(); }

 private:
  std::vector<ListenerId> ids_;
};

}  // namespace platform::framework
