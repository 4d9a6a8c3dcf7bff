// The in-process event bus: handlers subscribed under a text event name and called synchronously,
// newest subscription first, on the publisher's thread; beside it a one-at-a-time message queue with
// a pause flag for its consumer. Static, made on first use and never destroyed; main thread only,
// no locks. Owns the handler lists and the queued payloads.
#pragma once

#include <cstddef>

#include "core/event_callback.h"

namespace core {

class MessageManager {
 public:
  // Subscribe: appended at the end of the name's list; no duplicate check.
  static void AddEvent(EventName eventName, const Action<>& callback);
  template <typename T>
  static void AddEvent(EventName eventName, const Action<T>& callback) {
    AddHandlerCatching(eventName, callback.ToHandler());
  }

  // Unsubscribe the oldest registration equal to callback; a name left without handlers is removed.
  static void RemoveEvent(EventName eventName, const Action<>& callback);
  template <typename T>
  static void RemoveEvent(EventName eventName, const Action<T>& callback) {
    RemoveHandler(eventName, callback.identity());
  }
  static void RemoveAllEvents();

  // Publish. False when nobody subscribes the name. A handler's failure (its own, or an argument
  // count or payload type that does not fit it, EventCallError) ends the publication and reaches
  // the caller. A null pointer payload calls the handlers with no argument.
  static bool DispatchEvent(EventName eventName);
  template <typename T>
  static bool DispatchEvent(EventName eventName, T&& arg) {
    return Publish(eventName, EventPayload::Of(std::forward<T>(arg)));
  }
  static bool Publish(EventName eventName, const EventPayload& payload);

  static void PushQueue(EventName name);
  template <typename T>
  static void PushQueue(EventName name, T&& msg) {
    PushPayload(name, EventPayload::Of(std::forward<T>(msg)));
  }
  static void PushPayload(EventName name, EventPayload payload);
  // Publishes the newest queued message, then removes it and raises the pause flag. False on an
  // empty queue. A failed publication leaves the entry queued and the flag as it was.
  static bool PopQueue();
  // The same for the oldest queued message of that name; false when there is none.
  static bool PopQueue(EventName name);
  static void Next();
  static bool IsPause();
  static void Clear();

  // Inspection: handlers subscribed under a name (0: the name is not present), queued messages.
  static std::size_t HandlerCount(EventName eventName);
  static std::size_t QueueCount();

  // Back to the start state (no subscriptions, empty queue, not paused), for tests.
  static void Reset();

 private:
  static void AddHandler(std::string_view eventName, EventHandler handler);
  static void AddHandlerCatching(std::string_view eventName, EventHandler handler);
  static void RemoveHandler(std::string_view eventName, const CallbackIdentity& id);
};

}  // namespace core
