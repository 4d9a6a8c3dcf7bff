/*
 * Reads members of a JSON object into C++ values and collects faults in the load context instead
 * of stopping at the first. FieldReader looks a member up with Take, which also notes its name,
 * and the Read overloads check and convert the value. Finish reports the names that were not
 * taken, so it must come after the last read. References to objects are only queued here, as
 * assign functions to be called later with the object found.
 */
#include "engine/field_reader.h"

#include <algorithm>

namespace engine {

void FieldLoadContext::AddError(std::string_view jsonPath, std::string_view message) {
  std::string line = file;
  line += ": ";
  line += jsonPath.empty() ? std::string_view("/") : jsonPath;
  line += ": ";
  line += message;
  errors.push_back(std::move(line));
}

std::string FieldLoadContext::ErrorText() const {
  std::string out;
  for (const auto& e : errors) {
    if (!out.empty()) out += '\n';
    out += e;
  }
  return out;
}

FieldReader::FieldReader(const nlohmann::json& object, std::string jsonPath, FieldLoadContext& context)
    : object_(&object), path_(std::move(jsonPath)), context_(&context) {}

// Does not mark the member as read, so one that is only tested here is still reported by Finish.
bool FieldReader::Has(std::string_view name) const {
  return object_->is_object() && object_->find(name) != object_->end();
}

const nlohmann::json* FieldReader::Take(std::string_view name) {
  // A non-object yields no members, and Finish reports nothing for it either, so the caller must
  // check the kind first, as ReadValue and the Bounds reader do.
  if (!object_->is_object()) return nullptr;
  auto it = object_->find(name);
  if (it == object_->end()) return nullptr;
  // Noted before the value is checked, so a member with a bad value gives its own error and not an
  // unknown field as well.
  if (std::find(taken_.begin(), taken_.end(), name) == taken_.end()) taken_.emplace_back(name);
  return &*it;
}

namespace {
// JSON pointer escaping of one member name: "~" as "~0", "/" as "~1".
std::string EscapePointer(std::string_view name) {
  std::string out;
  // A single pass over the input keeps the added tildes from being escaped again: "a/b~c" becomes
  // "a~1b~0c".
  for (char ch : name) {
    if (ch == '~')
      out += "~0";
    else if (ch == '/')
      out += "~1";
    else
      out += ch;
  }
  return out;
}
}  // namespace

std::string FieldReader::Child(std::string_view name) const {
  return path_ + "/" + EscapePointer(name);
}

void FieldReader::Finish() {
  if (!object_->is_object()) return;
  for (auto it = object_->begin(); it != object_->end(); ++it) {
    if (std::find(taken_.begin(), taken_.end(), it.key()) == taken_.end()) {
      context_->AddError(Child(it.key()), "unknown field \"" + it.key() + "\"");
    }
  }
}

void FieldReader::AddReference(std::string_view name, std::function<std::string(GameObject*)> assign) {
  const nlohmann::json* j = Take(name);
  if (j == nullptr) return;
  std::string at = Child(name);
  if (j->is_null()) {
    // Null is queued too, with an empty path, so that assign still runs and clears the target. An
    // empty string in the file is refused below, as it would look the same.
    context_->references.push_back({at, std::string(), std::move(assign)});
    return;
  }
  if (!j->is_string() || j->get_ref<const std::string&>().empty()) {
    context_->AddError(at, std::string("expected an object path or null, got ") + field_detail::KindName(*j));
    return;
  }
  context_->references.push_back({at, j->get<std::string>(), std::move(assign)});
}

void FieldReader::Reference(std::string_view name, GameObject*& value) {
  // value is captured by reference and written after this call returns, so the variable must stay
  // at its address until the references are resolved.
  AddReference(name, [&value](GameObject* go) -> std::string {
    value = go;
    return {};
  });
}

void FieldReader::Reference(std::string_view name, Transform*& value) {
  AddReference(name, [&value](GameObject* go) -> std::string {
    value = go != nullptr ? &go->transform() : nullptr;
    return {};
  });
}

namespace field_detail {

const char* KindName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

namespace {

void Expected(FieldLoadContext& c, const std::string& at, const char* what, const nlohmann::json& j) {
  c.AddError(at, std::string("expected ") + what + ", got " + KindName(j));
}

}  // namespace

// Both bounds are inclusive; hi must not be negative, since it is cast to unsigned below. out is
// written only on success.
bool ReadInteger(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::int64_t lo,
                 std::int64_t hi, std::int64_t& out) {
  std::int64_t v = 0;
  // Tested first because is_number_integer is true for unsigned values too. Comparing before the
  // cast keeps 18446744073709551615 from turning into -1, which a signed range would accept.
  if (j.is_number_unsigned()) {
    std::uint64_t u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) {
      c.AddError(at, "integer out of range");
      return false;
    }
    v = static_cast<std::int64_t>(u);
  } else if (j.is_number_integer()) {
    v = j.get<std::int64_t>();
  } else {
    Expected(c, at, "an integer", j);
    return false;
  }
  if (v < lo || v > hi) {
    c.AddError(at, "integer out of range");
    return false;
  }
  out = v;
  return true;
}

namespace {

// Reads a fixed-length array of floats.
bool ReadFloats(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::size_t n,
                float* out) {
  if (!j.is_array() || j.size() != n) {
    c.AddError(at, "expected an array of " + std::to_string(n) + " numbers, got " +
                       (j.is_array() ? "an array of " + std::to_string(j.size()) : std::string(KindName(j))));
    return false;
  }
  // Four slots, so n may be at most 4. All elements are read before the error count is compared,
  // so each bad one is reported with its own path, such as "/size/1", and out changes only when
  // all are good.
  float tmp[4] = {};
  std::size_t before = c.errors.size();
  for (std::size_t i = 0; i < n; ++i) Read(j[i], at + "/" + std::to_string(i), c, tmp[i]);
  if (c.errors.size() != before) return false;
  for (std::size_t i = 0; i < n; ++i) out[i] = tmp[i];
  return true;
}

}  // namespace

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, bool& out) {
  if (!j.is_boolean()) return Expected(c, at, "a boolean", j);
  out = j.get<bool>();
}

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::int32_t& out) {
  std::int64_t v = 0;
  // Read at 64 bits and narrowed only after the range check: 2147483648 is refused, not wrapped.
  if (ReadInteger(j, at, c, std::numeric_limits<std::int32_t>::min(),
                  std::numeric_limits<std::int32_t>::max(), v)) {
    out = static_cast<std::int32_t>(v);
  }
}

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::int64_t& out) {
  std::int64_t v = 0;
  if (ReadInteger(j, at, c, std::numeric_limits<std::int64_t>::min(),
                  std::numeric_limits<std::int64_t>::max(), v)) {
    out = v;
  }
}

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, float& out) {
  if (!j.is_number()) return Expected(c, at, "a number", j);
  double d = j.get<double>();
  // 1e39 is a valid double but lies above the largest float, about 3.4e38, and casting it would be
  // undefined. NaN needs the isfinite test, as it compares false with the limit.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    c.AddError(at, "number out of range for a 32-bit float");
    return;
  }
  // The nearest float to the decimal text's nearest double: the same on every build.
  out = static_cast<float>(d);
}

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, double& out) {
  if (!j.is_number()) return Expected(c, at, "a number", j);
  out = j.get<double>();
}

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, std::string& out) {
  if (!j.is_string()) return Expected(c, at, "a string", j);
  out = j.get<std::string>();
}

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, Vector2& out) {
  float f[2];
  if (ReadFloats(j, at, c, 2, f)) out = Vector2{f[0], f[1]};
}

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, Vector3& out) {
  float f[3];
  if (ReadFloats(j, at, c, 3, f)) out = Vector3{f[0], f[1], f[2]};
}

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, Quaternion& out) {
  float f[4];
  if (ReadFloats(j, at, c, 4, f)) out = Quaternion{f[0], f[1], f[2], f[3]};
}

void Read(const nlohmann::json& j, const std::string& at, FieldLoadContext& c, Bounds& out) {
  if (!j.is_object()) return Expected(c, at, "an object with \"center\" and \"size\"", j);
  FieldReader r(j, at, c);
  // Starting from the present values lets an absent member keep its own: {"center": [0, 1, 0]}
  // moves the box and leaves its size.
  Vector3 center = out.center;
  Vector3 size = out.size();
  r.Field("center", center);
  r.Field("size", size);
  r.Finish();
  out = Bounds(center, size);
}

}  // namespace field_detail
}  // namespace engine
