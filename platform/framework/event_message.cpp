/*
 * Keeps one process-wide table from message type to listeners and delivers each message through
 * it. Ids come from a single counter shared by all types, so removal needs only the id and
 * searches the lists for it; an unknown id changes nothing.
 */
#include "platform/framework/event_message.h"

#include <map>
#include <memory>

namespace platform::framework {

namespace {

struct Registered {
  ListenerId id;
  // Shared with the snapshot in SendMessage, so a listener that removes itself while running keeps
  // its function object until the send ends.
  std::shared_ptr<EventListener> fn;
};

struct Registry {
  std::map<std::type_index, std::vector<Registered>> byType;
  ListenerId next = 1;
};

Registry& registry() {
  static Registry* r = new Registry;  // lives for the whole run
  return *r;
}

}  // namespace

ListenerId UniEvent::AddListener(std::type_index messageType, EventListener listener) {
  Registry& r = registry();
  ListenerId id = r.next++;
  r.byType[messageType].push_back(Registered{id, std::make_shared<EventListener>(std::move(listener))});
  return id;
}

void UniEvent::RemoveListener(ListenerId id) {
  for (auto& [type, list] : registry().byType) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->id == id) {
        list.erase(it);
        return;
      }
    }
  }
}

void UniEvent::SendMessage(const IEventMessage& message) {
  Registry& r = registry();
  auto found = r.byType.find(std::type_index(typeid(message)));
  if (found == r.byType.end()) return;
  std::vector<std::shared_ptr<EventListener>> snapshot;
  snapshot.reserve(found->second.size());
  for (const auto& reg : found->second) snapshot.push_back(reg.fn);
  for (const auto& fn : snapshot) (*fn)(message);
}

std::size_t UniEvent::ListenerCount(std::type_index messageType) {
  auto found = registry().byType.find(messageType);
  return found == registry().byType.end() ? 0 : found->second.size();
}

void UniEvent::ResetForTests() {
  // The id counter keeps running: a group that outlives the reset still holds old ids, and they
  // must not match listeners added afterwards.
  registry().byType.clear();
}

void EventGroup::RemoveAllListener() {
  for (ListenerId id : ids_) UniEvent::RemoveListener(id);
  ids_.clear();
}

}  // namespace platform::framework
