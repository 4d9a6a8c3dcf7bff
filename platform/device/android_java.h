// The Android side as the game reaches it: Java objects called by method name with a few plain
// argument kinds, and the engine's Android player class whose static "currentActivity" is the
// running activity. There is no phone here, so an object is a table of named methods that a device
// model fills in (see vibrator_model.h); calling a name the object does not have fails like the Java
// bridge does, with AndroidJavaException. Owns its method table; knows nothing of what the methods do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform::device {

class JavaObject;

// An argument or a result: nothing (void / null), a boolean, a Java int or long, a string, an object.
using JavaValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string, std::shared_ptr<JavaObject>>;

// A failed call across the bridge: no such method, or arguments / result of the wrong kind.
class AndroidJavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JavaObject {
 public:
  using Method = std::function<JavaValue(const std::vector<JavaValue>& args)>;

  explicit JavaObject(std::string className) : className_(std::move(className)) {}

  const std::string& className() const { return className_; }

  // Adds or replaces a method.
  void SetMethod(std::string name, Method method);
  bool HasMethod(std::string_view name) const;

  // Calls the named method. Throws AndroidJavaException when the object has no such method.
  JavaValue Call(std::string_view name, std::vector<JavaValue> args = {}) const;

  // Typed calls: the result must be of kind R (an object result may be null: a null shared_ptr).
  template <typename R>
  R CallAs(std::string_view name, std::vector<JavaValue> args = {}) const {
    JavaValue v = Call(name, std::move(args));
    if constexpr (std::is_same_v<R, std::shared_ptr<JavaObject>>) {
      if (std::holds_alternative<std::monostate>(v)) return nullptr;
    }
    if (R* r = std::get_if<R>(&v)) return std::move(*r);
    throw AndroidJavaException(className_ + "." + std::string(name) + " answered a value of another kind");
  }

  // The argument at `index` as kind T, or AndroidJavaException (for method implementations).
  template <typename T>
  static const T& Arg(const std::vector<JavaValue>& args, std::size_t index, std::string_view method) {
    if (index < args.size()) {
      if (const T* t = std::get_if<T>(&args[index])) return *t;
    }
    throw AndroidJavaException(std::string(method) + ": argument " + std::to_string(index) +
                               " missing or of another kind");
  }

 private:
  std::string className_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Method>> methods_;
};

// The engine's Android player class ("com.unity3d.player.UnityPlayer" on a phone) and its static
// field "currentActivity". Null when the game is not running on a device (no model installed).
struct AndroidPlayer {
  static constexpr const char* kClassName = "com.unity3d.player.UnityPlayer";
  static std::shared_ptr<JavaObject> currentActivity();
  static void SetCurrentActivity(std::shared_ptr<JavaObject> activity);
};

}  // namespace platform::device
