// Reads the fields of one JSON object of a scene or template file into C++ values: the component
// side of scene loading, reusable for any record (nested records read themselves through an ADL
// function `void ReadFields(FieldReader&, T&)`). Every read checks the JSON kind and range; a fault
// is recorded with the file name and the JSON path ("table.json: /objects/0/components/1/fields/radius:
// expected a number, got a string") and loading then keeps nothing. A member left unread is an error
// too ("unknown field"), so a misspelt name is caught. Missing members keep the C++ default.
// References to other objects are paths of names from a root of the same file, resolved once the
// whole file is built. The reader owns nothing; the load context collects errors and references.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/quaternion.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/bounds.h"

namespace engine {

class GameObject;
class Transform;
class Component;

// What one file's load collects: its name, the errors so far and the references to resolve.
struct FieldLoadContext {
  struct PendingReference {
    std::string jsonPath;
    std::string objectPath;  // empty for a JSON null
    // Takes the object at objectPath (null for a JSON null); returns an error text or "".
    std::function<std::string(GameObject*)> assign;
  };

  std::string file;
  std::vector<std::string> errors;
  std::vector<PendingReference> references;

  void AddError(std::string_view jsonPath, std::string_view message);
  bool ok() const { return errors.empty(); }
  // All errors, one a line.
  std::string ErrorText() const;
};

class FieldReader;
struct FieldLoadContext;

namespace field_detail {
bool ReadInteger(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::int64_t lo,
                 std::int64_t hi, std::int64_t& out);
}  // namespace field_detail

template <class T>
concept ReadableRecord = requires(FieldReader& r, T& t) {
  ReadFields(r, t);
};

class FieldReader {
 public:
  // `object` must outlive the reader; `jsonPath` is the object's JSON pointer within the file.
  FieldReader(const nlohmann::json& object, std::string jsonPath, FieldLoadContext& context);

  const std::string& path() const { return path_; }
  FieldLoadContext& context() const { return *context_; }
  bool Has(std::string_view name) const;

  void Field(std::string_view name, bool& value) { Read(name, value); }
  void Field(std::string_view name, std::int32_t& value) { Read(name, value); }
  void Field(std::string_view name, std::int64_t& value) { Read(name, value); }
  void Field(std::string_view name, float& value) { Read(name, value); }
  void Field(std::string_view name, double& value) { Read(name, value); }
  void Field(std::string_view name, std::string& value) { Read(name, value); }
  void Field(std::string_view name, Vector2& value) { Read(name, value); }
  void Field(std::string_view name, Vector3& value) { Read(name, value); }
  void Field(std::string_view name, Quaternion& value) { Read(name, value); }
  void Field(std::string_view name, Bounds& value) { Read(name, value); }
  // A nested record: a JSON object read by the record's own ReadFields.
  template <ReadableRecord T>
  void Field(std::string_view name, T& value) {
    Read(name, value);
  }
  // Other integer types (std::uint8_t, std::uint32_t, ...): range-checked against the type.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, std::int32_t> &&
           !std::is_same_v<T, std::int64_t>) void Field(std::string_view name, T& value) {
    Read(name, value);
  }
  // An optional value: JSON null empties it, anything else is read as the value.
  template <class T>
  void Field(std::string_view name, std::optional<T>& value) {
    Read(name, value);
  }
  // A list: a JSON array whose elements are read like single fields.
  template <class T>
  void Field(std::string_view name, std::vector<T>& value) {
    Read(name, value);
  }
  // An enumeration: the underlying integer (range-checked), or one of the given names.
  template <class E>
  requires std::is_enum_v<E>
  void Field(std::string_view name, E& value,
             std::initializer_list<std::pair<std::string_view, E>> names = {}) {
    const nlohmann::json* j = Take(name);
    if (j == nullptr) return;
    std::string at = Child(name);
    if (j->is_string()) {
      for (const auto& [text, e] : names) {
        if (*j == text) {
          value = e;
          return;
        }
      }
      context_->AddError(at, "unknown name \"" + j->get<std::string>() + "\"");
      return;
    }
    using U = std::underlying_type_t<E>;
    std::int64_t n = 0;
    if (!field_detail::ReadInteger(*j, at, *context_,
                                   static_cast<std::int64_t>(std::numeric_limits<U>::min()),
                                   static_cast<std::int64_t>(std::numeric_limits<U>::max()), n)) {
      return;
    }
    value = static_cast<E>(static_cast<U>(n));
  }

  // A reference to another object of the same file by path ("Table/Cushions/Left"), or null.
  void Reference(std::string_view name, GameObject*& value);
  void Reference(std::string_view name, Transform*& value);
  // The first component of type C on the referenced object (an error when it has none).
  template <class C>
  requires std::is_base_of_v<Component, C>
  void Reference(std::string_view name, C*& value) {
    AddReference(name, [&value](GameObject* go) -> std::string {
      value = nullptr;
      if (go == nullptr) return {};
      value = FindComponentOn<C>(*go);
      return value != nullptr ? std::string() : std::string("the referenced object has no such component");
    });
  }

  // The raw member (marked as read), or null when absent: for values no Field overload fits.
  const nlohmann::json* Raw(std::string_view name) { return Take(name); }

  // An error at this object, or at one of its members.
  void Error(std::string_view message) { context_->AddError(path_, message); }
  void FieldError(std::string_view name, std::string_view message) {
    context_->AddError(Child(name), message);
  }

  // Reports every member that no read took as an unknown field. Called by the loader after
  // ReadFields, and for nested records by the reader itself.
  void Finish();

  // Reads one JSON value of any supported type into `value`, recording errors at `at`.
  template <class T>
  static void ReadValue(const nlohmann::json& j, const std::string& at, FieldLoadContext& context, T& value);

 private:
  const nlohmann::json* Take(std::string_view name);
  std::string Child(std::string_view name) const;
  void AddReference(std::string_view name, std::function<std::string(GameObject*)> assign);
  template <class C>
  static C* FindComponentOn(GameObject& go);

  template <class T>
  void Read(std::string_view name, T& value) {
    const nlohmann::json* j = Take(name);
    if (j != nullptr) ReadValue(*j, Child(name), *context_, value);
  }

  const nlohmann::json* object_;
  std::string path_;
  FieldLoadContext* context_;
  std::vector<std::string> taken_;
};

namespace field_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The scalar and vector readers; each records an error and leaves `out` unchanged on a fault.
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, bool& out);
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::int32_t& out);
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::int64_t& out);
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, float& out);
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, double& out);
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::string& out);
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, Vector2& out);
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, Vector3& out);
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, Quaternion& out);
void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, Bounds& out);
// An integer within [lo, hi]; false (with the error recorded) otherwise.
bool ReadInteger(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::int64_t lo,
                 std::int64_t hi, std::int64_t& out);
// "a number", "a string", ... for messages.
const char* KindName(const nlohmann::json& j);
}  // namespace field_detail

template <class T>
void FieldReader::ReadValue(const nlohmann::json& j, const std::string& at, FieldLoadContext& context,
                            T& value) {
  if constexpr (ReadableRecord<T>) {
    if (!j.is_object()) {
      context.AddError(at, std::string("expected an object, got ") + field_detail::KindName(j));
      return;
    }
    FieldReader sub(j, at, context);
    ReadFields(sub, value);
    sub.Finish();
  } else if constexpr (field_detail::IsOptional<T>::value) {
    if (j.is_null()) {
      value.reset();
      return;
    }
    typename T::value_type v{};
    std::size_t before = context.errors.size();
    ReadValue(j, at, context, v);
    if (context.errors.size() == before) value = std::move(v);
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                       !std::is_same_v<T, std::int32_t> && !std::is_same_v<T, std::int64_t>) {
    std::int64_t n = 0;
    constexpr std::int64_t lo = static_cast<std::int64_t>(std::numeric_limits<T>::min());
    constexpr std::uint64_t top = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    constexpr std::int64_t hi = top > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                    ? std::numeric_limits<std::int64_t>::max()
                                    : static_cast<std::int64_t>(top);
    if (field_detail::ReadInteger(j, at, context, lo, hi, n)) value = static_cast<T>(n);
  } else if constexpr (field_detail::IsVector<T>::value) {
    if (!j.is_array()) {
      context.AddError(at, std::string("expected an array, got ") + field_detail::KindName(j));
      return;
    }
    T out;
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) ReadValue(j[i], at + "/" + std::to_string(i), context, out[i]);
    value = std::move(out);
  } else {
    field_detail::Read(j, at, context, value);
  }
}

}  // namespace engine

#include "engine/game_object.h"

namespace engine {

template <class C>
C* FieldReader::FindComponentOn(GameObject& go) {
  return go.GetComponent<C>();
}

}  // namespace engine
