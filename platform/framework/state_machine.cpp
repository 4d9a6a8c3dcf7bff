#include "platform/framework/state_machine.h"

#include <cxxabi.h>

#include <cstdlib>

namespace platform::framework {

std::string ShortName(const std::type_info& type) {
  return ShortName(type.name());
}

std::string ShortName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string full = (status == 0 && demangled != nullptr) ? demangled : mangled;
  std::free(demangled);
  // The last "::" outside a template argument list.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    char c = full[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

void StateMachine::AddNode(std::type_index type, std::unique_ptr<IStateNode> node) {
  if (node == nullptr) throw StateMachineError("State node is null");
  if (Find(type) != nullptr)
    throw StateMachineError("State node already existed : " + ShortName(type.name()));
  // Entries are kept by pointer through current_: reserve so that adding never moves them while
  // running would be an error anyway; adding after Run is allowed, so re-find the current entry.
  std::type_index cur = current_ != nullptr ? current_->type : std::type_index(typeid(void));
  std::type_index prev = previous_ != nullptr ? previous_->type : std::type_index(typeid(void));
  bool hadCurrent = current_ != nullptr;
  bool hadPrevious = previous_ != nullptr;
  nodes_.push_back(Entry{type, std::move(node)});
  current_ = hadCurrent ? Find(cur) : nullptr;
  previous_ = hadPrevious ? Find(prev) : nullptr;
  nodes_.back().node->OnCreate(this);
}

StateMachine::Entry* StateMachine::Find(std::type_index type) {
  for (auto& e : nodes_) {
    if (e.type == type) return &e;
  }
  return nullptr;
}

void StateMachine::Run(std::type_index type) {
  Entry* entry = Find(type);
  if (entry == nullptr) throw StateMachineError("Not found entry node : " + ShortName(type.name()));
  previous_ = current_;
  current_ = entry;
  Call([&] { entry->node->OnEnter(); });
}

void StateMachine::ChangeState(std::type_index type) {
  Entry* entry = Find(type);
  if (entry == nullptr) throw StateMachineError("Can not found state node : " + ShortName(type.name()));
  Call([&] {
    if (current_ != nullptr) current_->node->OnExit();
    // The exit may have emptied the machine; the entry then no longer exists.
    if (Find(type) != entry) return;
    previous_ = current_;
    current_ = entry;
    entry->node->OnEnter();
  });
}

void StateMachine::Update() {
  if (current_ != nullptr) Call([&] { current_->node->OnUpdate(); });
}

void StateMachine::ClearNodes() {
  current_ = nullptr;
  previous_ = nullptr;
  // A node may empty its own machine from its entry (a flow that starts over): keep the nodes
  // alive until the outermost call returns.
  for (auto& e : nodes_) retired_.push_back(std::move(e.node));
  nodes_.clear();
  if (depth_ == 0) retired_.clear();
}

std::string StateMachine::CurrentNode() const {
  return current_ != nullptr ? ShortName(current_->type.name()) : std::string();
}
std::string StateMachine::PreviousNode() const {
  return previous_ != nullptr ? ShortName(previous_->type.name()) : std::string();
}

}  // namespace platform::framework
