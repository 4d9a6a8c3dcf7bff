// A state machine of named nodes for game flows: nodes are added once, the machine is run from one
// of them and changed between them by type; each frame it updates the current node. Changing to a
// node runs the current node's exit and the new node's entry, also when the new node is the current
// one (so a flow can retry a step by changing to it again). It owns its nodes; it knows nothing of
// frames (its owner calls Update).
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::framework {

class StateMachine;

// The calls a node answers: once when added, then entry, per-frame update and exit.
class IStateNode {
 public:
  virtual ~IStateNode() = default;
  virtual void OnCreate(StateMachine* machine) = 0;
  virtual void OnEnter() = 0;
  virtual void OnUpdate() = 0;
  virtual void OnExit() = 0;
};

// Misuse of a machine (an unknown node, a node added twice): a typed error with the node's name.
class StateMachineError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class StateMachine {
 public:
  // `owner` is whatever object drives the machine (for the nodes to reach through Owner()).
  explicit StateMachine(void* owner) : owner_(owner) {}
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  void* Owner() const { return owner_; }

  template <class T, class... Args>
  T& AddNode(Args&&... args) {
    auto node = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *node;
    AddNode(std::type_index(typeid(T)), std::move(node));
    return ref;
  }
  void AddNode(std::type_index type, std::unique_ptr<IStateNode> node);

  // Enters the node and makes it current (no exit is run: the machine was not running).
  template <class T>
  void Run() {
    Run(std::type_index(typeid(T)));
  }
  void Run(std::type_index type);

  // Exit of the current node, then entry of the new one, also when it is the same node.
  template <class T>
  void ChangeState() {
    ChangeState(std::type_index(typeid(T)));
  }
  void ChangeState(std::type_index type);

  // The current node's per-frame update; nothing before Run.
  void Update();

  // Removes every node; the machine is then not running.
  void ClearNodes();

  // Readable name of the current node ("" before Run) and of the one before it.
  std::string CurrentNode() const;
  std::string PreviousNode() const;
  template <class T>
  bool IsCurrent() const {
    return current_ != nullptr && current_->type == std::type_index(typeid(T));
  }
  std::size_t NodeCount() const { return nodes_.size(); }

 private:
  struct Entry {
    std::type_index type;
    std::unique_ptr<IStateNode> node;
  };
  Entry* Find(std::type_index type);
  template <class F>
  void Call(F&& f) {
    ++depth_;
    try {
      f();
    } catch (...) {
      if (--depth_ == 0) retired_.clear();
      throw;
    }
    if (--depth_ == 0) retired_.clear();
  }

  void* owner_;
  std::vector<Entry> nodes_;
  Entry* current_ = nullptr;
  Entry* previous_ = nullptr;
  int depth_ = 0;
  std::vector<std::unique_ptr<IStateNode>> retired_;
};

// The demangled, namespace-free name of a type ("FsmInitialize").
std::string ShortName(const std::type_info& type);
std::string ShortName(const char* mangledName);

}  // namespace platform::framework
