/*
 * Keeps typed values in one map behind a lock and moves them between memory and a JSON file. The
 * getters, setters and Save go through WithStore, which loads the file on first use, runs the
 * given step under the lock and logs a load failure afterwards. Setters and deletes change memory
 * alone; Save writes the whole map. Reload and ResetForTests work on the state directly, and so
 * does IsLoaded, which must not cause a load.
 */
#include "engine/player_prefs.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <variant>

#include "engine/application.h"
#include "engine/atomic_file.h"
#include "engine/base/debug.h"

namespace engine {
namespace {

using Value = std::variant<std::int32_t, float, std::string>;

struct PrefsState {
  std::recursive_mutex mutex;
  bool loaded = false;
  // Fixed when the file is loaded, so a later change of the data folder has no effect until Reload
  // or ResetForTests.
  std::string path;
  std::map<std::string, Value> values;  // sorted keys: the file's order does not depend on history
  bool savesBlocked = false;            // an unreadable file could not be moved aside
};

// Allocated once and not deleted, so it can still be used while static objects are being destroyed
// at exit.
PrefsState& State() {
  static PrefsState* s = new PrefsState;
  return *s;
}

// Floats are written as JSON numbers, which hold no NaN or infinity: those are written as text.
nlohmann::ordered_json FloatToJson(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Widening to double is exact, so the cast back to float on load restores the same value.
  return static_cast<double>(v);
}

bool FloatFromJson(const nlohmann::json& j, float& out) {
  if (j.is_number()) {
    double d = j.get<double>();
    // A double beyond the float range, such as 1e39, is refused, because casting it to float has
    // undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
      return false;
    out = static_cast<float>(d);
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  return false;
}

// Reads the whole document; on any fault returns the reason and leaves `out` empty.
std::string Parse(const std::string& text, std::map<std::string, Value>& out) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not valid JSON";
  if (!doc.is_object()) return "the top level is not an object";
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return "no \"values\" object";
  // Each entry names its kind, as in "score": {"int": 5}, so the member name and not the number's
  // spelling tells an integer from a float. Other top-level members, "format" among them, are not
  // looked at.
  for (auto it = values->begin(); it != values->end(); ++it) {
    const nlohmann::json& e = it.value();
    if (!e.is_object() || e.size() != 1) return "entry \"" + it.key() + "\" is not a one-member object";
    auto kind = e.begin();
    if (kind.key() == "int") {
      const nlohmann::json& v = kind.value();
      // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so
      // each form has its own range test: 2147483647 passes, 2147483648 fails the unsigned test,
      // and -2147483648 passes the signed one. A number written 3.0 is a floating value and passes
      // neither.
      bool fits =
          (v.is_number_integer() && !v.is_number_unsigned() &&
           v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
           v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) ||
          (v.is_number_unsigned() &&
           v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()));
      if (!fits) return "entry \"" + it.key() + "\" is not a 32-bit integer";
      out[it.key()] = static_cast<std::int32_t>(v.get<std::int64_t>());
    } else if (kind.key() == "float") {
      float f = 0.0f;
      if (!FloatFromJson(kind.value(), f)) return "entry \"" + it.key() + "\" is not a float";
      out[it.key()] = f;
    } else if (kind.key() == "string") {
      if (!kind.value().is_string()) return "entry \"" + it.key() + "\" is not a string";
      out[it.key()] = kind.value().get<std::string>();
    } else {
      return "entry \"" + it.key() + "\" has the unknown kind \"" + kind.key() + "\"";
    }
  }
  return {};
}

// Moves an unusable file out of the way, keeping every earlier one; returns the new name or "".
std::string MoveAside(const std::string& path) {
  // Tries ".corrupt", then ".corrupt.1" up to ".corrupt.999". A name whose existence cannot be
  // checked is skipped like a taken one, and a failed rename ends the search at once.
  for (int i = 0; i < 1000; ++i) {
    std::string aside = path + ".corrupt" + (i == 0 ? std::string() : "." + std::to_string(i));
    std::error_code ec;
    if (std::filesystem::exists(aside, ec) || ec) continue;
    std::filesystem::rename(path, aside, ec);
    return ec ? std::string() : aside;
  }
  return {};
}

// Called with the lock held; reports outside it through the returned text.
std::string LoadLocked(PrefsState& s) {
  // Set before anything can fail, so a bad file is handled and reported once, not at each access.
  s.loaded = true;
  s.values.clear();
  s.savesBlocked = false;
  s.path = Application::persistentDataPath() + "/PlayerPrefs.json";
  std::error_code ec;
  // A missing file is a normal empty start. When the check itself fails, the code goes on and
  // tries to read the path.
  if (!std::filesystem::exists(s.path, ec) && !ec) return {};

  std::string reason;
  std::string text;
  if (std::filesystem::is_directory(s.path, ec)) {
    reason = "it is a folder";
  } else {
    std::ifstream in(s.path, std::ios::binary);
    if (!in) {
      reason = "it cannot be opened";
    } else {
      std::ostringstream buf;
      buf << in.rdbuf();
      if (in.bad()) reason = "it cannot be read";
      text = buf.str();
    }
  }
  if (reason.empty()) {
    reason = Parse(text, s.values);
    if (reason.empty()) return {};
    // Entries ahead of the faulty one may already be stored; they are dropped so that the store is
    // not left half filled.
    s.values.clear();
  }
  std::string aside = MoveAside(s.path);
  if (aside.empty()) {
    s.savesBlocked = true;
    return "PlayerPrefs: " + s.path + " is unusable (" + reason +
           ") and could not be moved aside; starting empty and leaving the file untouched";
  }
  return "PlayerPrefs: " + s.path + " is unusable (" + reason + "); moved to " + aside + "; starting empty";
}

// Runs `f` on the loaded store under the lock; a load failure is logged after the lock is released.
template <class F>
auto WithStore(F&& f) {
  PrefsState& s = State();
  std::string report;
  std::unique_lock<std::recursive_mutex> lock(s.mutex);
  if (!s.loaded) report = LoadLocked(s);
  // A void step has no result to carry past the unlock, hence the two branches. In the other one,
  // auto makes r a value, so a returned string does not refer into the map.
  if constexpr (std::is_void_v<decltype(f(s))>) {
    f(s);
    lock.unlock();
    if (!report.empty()) Debug::LogError(report);
  } else {
    auto r = f(s);
    lock.unlock();
    if (!report.empty()) Debug::LogError(report);
    return r;
  }
}

template <class T>
T GetAs(const std::string& key, T defaultValue) {
  return WithStore([&](PrefsState& s) -> T {
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // get_if gives null when the key holds another kind, and no conversion is tried: an int 5 read
    // as a float returns the default.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
  });
}

template <class T>
void SetAs(const std::string& key, T value) {
  WithStore([&](PrefsState& s) { s.values[key] = std::move(value); });
}

}  // namespace

std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
  return GetAs<std::int32_t>(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) {
  SetAs<std::int32_t>(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return GetAs<float>(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  SetAs<float>(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return GetAs<std::string>(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  SetAs<std::string>(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  return WithStore([&](PrefsState& s) { return s.values.count(key) != 0; });
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  WithStore([&](PrefsState& s) { s.values.erase(key); });
}

void PlayerPrefs::DeleteAll() {
  WithStore([&](PrefsState& s) { s.values.clear(); });
}

bool PlayerPrefs::Save() {
  // The lock is held through the file write, so the file matches one moment of the store. The
  // error text is handed out so that it is logged after the lock is released.
  std::string error = WithStore([&](PrefsState& s) -> std::string {
    if (s.savesBlocked) {
      return "PlayerPrefs: not saved: " + s.path + " could not be read or moved aside";
    }
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, value] : s.values) {
      nlohmann::ordered_json e = nlohmann::ordered_json::object();
      if (const auto* i = std::get_if<std::int32_t>(&value))
        e["int"] = *i;
      else if (const auto* f = std::get_if<float>(&value))
        e["float"] = FloatToJson(*f);
      else
        e["string"] = std::get<std::string>(value);
      values[key] = std::move(e);
    }
    nlohmann::ordered_json doc = {{"format", 1}, {"values", std::move(values)}};
    // Invalid UTF-8 in a text value is replaced rather than failing the whole save.
    std::string text = doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::string failure = AtomicFile::Write(s.path, text);
    return failure.empty() ? std::string() : "PlayerPrefs: not saved: " + failure;
  });
  if (!error.empty()) {
    Debug::LogError(error);
    return false;
  }
  return true;
}

void PlayerPrefs::Reload() {
  PrefsState& s = State();
  std::string report;
  {
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // Unlike WithStore, this loads even when the store is already loaded. It also gives a blocked
    // file a fresh try, since LoadLocked resets savesBlocked.
    report = LoadLocked(s);
  }
  if (!report.empty()) Debug::LogError(report);
}

void PlayerPrefs::ResetForTests() {
  PrefsState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.loaded = false;
  s.values.clear();
  s.savesBlocked = false;
  s.path.clear();
}

bool PlayerPrefs::IsLoaded() {
  std::lock_guard<std::recursive_mutex> lock(State().mutex);
  return State().loaded;
}

std::string PlayerPrefs::FilePath() {
  // Asking for the path loads the file if needed, since LoadLocked is what sets it.
  return WithStore([&](PrefsState& s) { return s.path; });
}

}  // namespace engine
