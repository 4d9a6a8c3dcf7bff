/*
 * Keeps two separate structures in one shared State: a map from event name to a handler list, and
 * a vector of queued messages. Publishing walks a snapshot of the name's list backwards, and
 * popping a queued message goes through the same Publish. Popping raises the pause flag but never
 * tests it, so the queue's consumer has to check IsPause and call Next itself.
 */
#include "core/message_manager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/debug.h"

namespace core {
namespace {

struct Subscription {
  EventHandler handler;
  bool removed = false;  // set on unsubscribe, so a publication already walking a snapshot skips it
};

// A name's handler list is replaced, never changed in place: a publication walks the list it found,
// and a handler that subscribes or unsubscribes during it builds the next list.
using HandlerList = std::vector<std::shared_ptr<Subscription>>;

struct QueueEntry {
  std::uint64_t id = 0;
  std::string name;
  EventPayload payload;
};

struct State {
  std::map<std::string, std::shared_ptr<const HandlerList>, std::less<>> events;
  std::vector<QueueEntry> queue;
  // Keeps counting through Clear and Reset, so a message pushed after a handler cleared the queue
  // cannot be mistaken for the one being published.
  std::uint64_t nextId = 1;
  bool isPause = false;
};

State& S() {
  static State* state = new State;
  return *state;
}

// Publishes under a copy of the entry's name and payload, so a handler that pops, clears or pushes
// cannot free what is being published; the entry is then removed by identity, wherever it moved.
bool PublishAndRemove(std::size_t index) {
  State& s = S();
  const std::uint64_t id = s.queue[index].id;
  const std::string name = s.queue[index].name;
  const EventPayload payload = s.queue[index].payload;
  MessageManager::Publish(name, payload);
  // The index may be out of date once the handlers have run. If one of them already removed the
  // entry, no id matches and nothing is erased.
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (it->id == id) {
      s.queue.erase(it);
      break;
    }
  }
  // Raised last, so Next has a lasting effect only when called after the pop has returned.
  s.isPause = true;
  return true;
}

}  // namespace

void MessageManager::AddHandler(std::string_view eventName, EventHandler handler) {
  State& s = S();
  auto sub = std::make_shared<Subscription>(Subscription{std::move(handler)});
  auto it = s.events.find(std::string_view(eventName));
  if (it != s.events.end()) {
    // The new list is complete before it replaces the old one, so a failed allocation leaves the
    // subscriptions as they were. A publication already under way does not see the new handler.
    auto next = std::make_shared<HandlerList>(*it->second);
    next->push_back(std::move(sub));
    it->second = std::move(next);
  } else {
    s.events.emplace(std::string(eventName),
                     std::make_shared<const HandlerList>(HandlerList{std::move(sub)}));
  }
}

void MessageManager::AddEvent(EventName eventName, const Action<>& callback) {
  AddHandler(eventName, callback.ToHandler());
}

// Logs and swallows standard exceptions from the registration itself. The caller's ToHandler has
// run before this is entered, so its failure is not caught here.
void MessageManager::AddHandlerCatching(std::string_view eventName, EventHandler handler) {
  State& s = S();
  // Read before the attempt, because it selects the error text: the first for a name already
  // present, the second for a new one.
  const bool present = s.events.find(eventName) != s.events.end();
  try {
    AddHandler(eventName, std::move(handler));
  } catch (const std::exception& e) {
    engine::Debug::Log(std::string(present ? "AddEvent Error:" : "AddEvent Error 2:") + e.what());
  }
}

void MessageManager::RemoveEvent(EventName eventName, const Action<>& callback) {
  RemoveHandler(eventName, callback.identity());
}

void MessageManager::RemoveHandler(std::string_view eventName, const CallbackIdentity& id) {
  State& s = S();
  auto it = s.events.find(std::string_view(eventName));
  if (it == s.events.end()) return;
  const HandlerList& list = *it->second;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]->handler.identity() != id) continue;
    list[i]->removed = true;
    if (list.size() == 1) {
      // Erasing the name instead of keeping an empty list makes Publish return false for it again.
      s.events.erase(it);
      return;
    }
    auto next = std::make_shared<HandlerList>();
    next->reserve(list.size() - 1);
    for (std::size_t j = 0; j < list.size(); ++j)
      if (j != i) next->push_back(list[j]);
    // The assignment may free the old list, so the reference to it must not be used afterwards.
    it->second = std::move(next);
    return;
  }
}

void MessageManager::RemoveAllEvents() {
  State& s = S();
  // Clearing the map alone would not stop a publication in progress, which holds its own snapshot;
  // the flags make it skip the remaining handlers.
  for (auto& [name, list] : s.events)
    for (auto& sub : *list) sub->removed = true;
  s.events.clear();
}

bool MessageManager::DispatchEvent(EventName eventName) {
  return Publish(eventName, EventPayload());
}

bool MessageManager::Publish(EventName eventName, const EventPayload& payload) {
  State& s = S();
  auto it = s.events.find(std::string_view(eventName));
  if (it == s.events.end()) return false;
  // Holding the snapshot keeps every handler of it alive even when a handler unsubscribes itself.
  const std::shared_ptr<const HandlerList> snapshot = it->second;
  // The test comes before the decrement, so the unsigned index never wraps: three handlers run as
  // 2, 1, 0.
  for (std::size_t i = snapshot->size(); i-- > 0;) {
    const Subscription& sub = *(*snapshot)[i];
    if (sub.removed) continue;
    sub.handler.Invoke(&payload);
  }
  return true;
}

void MessageManager::PushQueue(EventName name) {
  PushPayload(name, EventPayload());
}

void MessageManager::PushPayload(EventName name, EventPayload payload) {
  State& s = S();
  s.queue.push_back(QueueEntry{s.nextId++, std::string(name), std::move(payload)});
}

bool MessageManager::PopQueue() {
  State& s = S();
  if (s.queue.empty()) return false;
  return PublishAndRemove(s.queue.size() - 1);
}

bool MessageManager::PopQueue(EventName name) {
  State& s = S();
  // Searches from the front: with A, B, A queued, asking for A publishes index 0, while the
  // unnamed form takes index 2.
  for (std::size_t i = 0; i < s.queue.size(); ++i)
    if (s.queue[i].name == name.view()) return PublishAndRemove(i);
  return false;
}

void MessageManager::Next() {
  S().isPause = false;
}
bool MessageManager::IsPause() {
  return S().isPause;
}
void MessageManager::Clear() {
  S().queue.clear();
}

std::size_t MessageManager::HandlerCount(EventName eventName) {
  State& s = S();
  auto it = s.events.find(std::string_view(eventName));
  return it == s.events.end() ? 0 : it->second->size();
}

std::size_t MessageManager::QueueCount() {
  return S().queue.size();
}

void MessageManager::Reset() {
  RemoveAllEvents();
  Clear();
  S().isPause = false;
}

}  // namespace core
