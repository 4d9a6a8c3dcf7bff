// Subscribable callbacks of the event bus: a callable with no parameter or one payload parameter,
// with an identity (function and target) so that the same subscription can be removed again, and
// the payload record that a publication or a queued message carries. Owns its callable; owns copies
// of value payloads.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace core {

// A handler called with the wrong number of arguments or with a payload of another type.
class EventCallError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {
template <typename F>
inline const char kCallableTag = 0;
template <auto Method>
inline const char kMethodTag = 0;

// What a handler parameter of type T receives: texts arrive as std::string, everything else as its
// own decayed type.
template <typename... A>
struct FirstOf {
  using type = void;
};
template <typename T>
struct FirstOf<T> {
  using type = T;
};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T>
using PayloadOf = std::conditional_t<std::is_same_v<std::remove_cvref_t<T>, std::string_view> ||
                                         std::is_same_v<std::decay_t<T>, const char*> ||
                                         std::is_same_v<std::decay_t<T>, char*>,
                                     std::string, std::decay_t<T>>;
}  // namespace detail

// An event name: any text, compared exactly. A null C string is refused at the call (the name is
// absent), never read.
class EventName {
 public:
  EventName(const char* name) : name_(name ? std::string_view(name) : std::string_view()) {
    if (name == nullptr) throw std::invalid_argument("Value cannot be null. (Parameter 'eventName')");
  }
  EventName(std::string_view name) : name_(name) {}
  EventName(const std::string& name) : name_(name) {}
  operator std::string_view() const { return name_; }
  std::string_view view() const { return name_; }

 private:
  std::string_view name_;
};

// Two callbacks are equal when they call the same function (a free function, a member function, or
// one lambda expression) on the same target object.
struct CallbackIdentity {
  const void* target = nullptr;
  std::uintptr_t function = 0;
  bool operator==(const CallbackIdentity&) const = default;
};

// The payload of a publication: absent (a null reference, or no payload at all) or one value.
class EventPayload {
 public:
  EventPayload() = default;

  // Null pointers, null shared pointers and null texts give an absent payload; texts are stored as
  // std::string.
  template <typename T>
  static EventPayload Of(T&& value) {
    using D = std::decay_t<T>;
    EventPayload p;
    if constexpr (std::is_same_v<D, std::nullptr_t>) {
      return p;
    } else if constexpr (std::is_array_v<std::remove_reference_t<T>>) {
      p.value_ = std::string(value);
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
      if (value != nullptr) p.value_ = std::string(value);
    } else if constexpr (std::is_same_v<D, std::string_view>) {
      p.value_ = std::string(value);
    } else if constexpr (std::is_pointer_v<D>) {
      if (value != nullptr) p.value_ = value;
    } else if constexpr (detail::IsSharedPtr<D>::value) {
      if (value != nullptr) p.value_ = D(std::forward<T>(value));
    } else {
      p.value_ = D(std::forward<T>(value));
    }
    return p;
  }

  bool absent() const { return !value_.has_value(); }
  const std::type_info& type() const { return value_.type(); }
  const std::any& value() const { return value_; }

 private:
  std::any value_;
};

// The type-erased form kept by the bus.
class EventHandler {
 public:
  EventHandler(std::function<void(const std::any*)> call, const std::type_info* parameter,
               CallbackIdentity id)
      : call_(std::move(call)), parameter_(parameter), id_(id) {}

  // nullptr: a handler without parameter.
  const std::type_info* parameter() const { return parameter_; }
  const CallbackIdentity& identity() const { return id_; }

  // Calls with the payload when there is one; throws EventCallError when the argument count or the
  // payload's type does not match the handler.
  void Invoke(const EventPayload* payload) const;

 private:
  std::function<void(const std::any*)> call_;
  const std::type_info* parameter_;
  CallbackIdentity id_;
};

// A callback with no parameter (Args empty) or one parameter.
template <typename... Args>
class Action {
  static_assert(sizeof...(Args) <= 1, "an event handler takes no parameter or one payload");
  static_assert(((!std::is_pointer_v<std::decay_t<Args>> ||
                  !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::decay_t<Args>>>, char>)&&...),
                "text payloads arrive as std::string: take const std::string& or std::string_view");

 public:
  using Function = void (*)(Args...);

  // A free function; identity: the function. A null function is refused here, not at a publication.
  Action(Function fn) : fn_([fn](Args... a) { fn(a...); }) {
    if (fn == nullptr) throw std::invalid_argument("Value cannot be null. (Parameter 'callback')");
    id_.function = reinterpret_cast<std::uintptr_t>(fn);
  }

  // A lambda or function object with the target it belongs to; identity: the lambda expression's
  // type and the target, so the same expression subscribed for the same target is removed again.
  template <typename F>
  requires std::is_invocable_v<F&, Args...> Action(const void* target, F fn) : fn_(std::move(fn)) {
    id_.target = target;
    id_.function = reinterpret_cast<std::uintptr_t>(&detail::kCallableTag<F>);
  }

  // A member function on an object: Action<int>::Bind<&Player::OnScore>(&player).
  template <auto Method, typename C>
  static Action Bind(C* target) {
    if (target == nullptr) throw std::invalid_argument("Value cannot be null. (Parameter 'target')");
    Action a(static_cast<const void*>(target), [target](Args... args) { (target->*Method)(args...); });
    a.id_.function = reinterpret_cast<std::uintptr_t>(&detail::kMethodTag<Method>);
    return a;
  }

  const CallbackIdentity& identity() const { return id_; }

  EventHandler ToHandler() const {
    if constexpr (sizeof...(Args) == 0) {
      return EventHandler([fn = fn_](const std::any*) { fn(); }, nullptr, id_);
    } else {
      using P = detail::PayloadOf<typename detail::FirstOf<Args...>::type>;
      return EventHandler([fn = fn_](const std::any* value) { fn(*std::any_cast<P>(value)); }, &typeid(P),
                          id_);
    }
  }

 private:
  std::function<void(Args...)> fn_;
  CallbackIdentity id_;
};

}  // namespace core
