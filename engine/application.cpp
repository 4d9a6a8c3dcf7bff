/*
 * Keeps the engine's process-wide settings in one AppState behind one mutex; getters return copies
 * taken under the lock, and setters replace a value that later reads pick up. Two answers are
 * worked out on demand: the data folder, resolved on each read and created when its path is new,
 * and the device identifier, hashed from the product name and a machine id and then cached. The
 * mutex is not recursive, so code that logs or calls another accessor must release it first. The
 * quit flag and the frame settings are only stored here.
 */
#include "engine/application.h"

#include <sys/utsname.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

#include "engine/base/debug.h"
#include "engine/command_line.h"

namespace engine {
namespace {

#ifdef NDEBUG
constexpr bool kCompiledDebug = false;
#else
constexpr bool kCompiledDebug = true;
#endif

struct AppState {
  std::mutex mutex;
  std::optional<std::string> dataPath;  // set explicitly or by the flag
  std::string createdPath;              // the last folder made (or found) on read
  std::string reportedFailure;          // the last folder whose creation failed, reported once
  std::string productName = "billiards";
  std::string version = "1.0.0";
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::optional<bool> debugBuild;
  std::string deviceId;  // override
  // Cache of the computed identifier; SetProductName empties it because the name is part of the
  // hashed text.
  std::string derivedDeviceId;
  bool playing = false;
  int targetFrameRate = -1;
  bool runInBackground = false;
  std::vector<std::string> urls;
  bool quit = false;
};

// Never freed, so the settings stay usable while static objects are destroyed at exit.
AppState& State() {
  static AppState* s = new AppState;
  return *s;
}

// The size test keeps a lone "/" and covers the empty string: "/data//" gives "/data", while "/"
// stays "/".
std::string StripTrailingSeparators(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// Resolved without the lock's help: the caller holds it.
std::string ResolveDataPath(const AppState& s) {
  // An explicit or environment path is used without adding the product name. An explicit empty
  // path counts as unset.
  if (s.dataPath && !s.dataPath->empty()) return StripTrailingSeparators(*s.dataPath);
  if (const char* env = std::getenv("ENGINE_DATA_DIR"); env && *env) return StripTrailingSeparators(env);
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
  }
  // With XDG_DATA_HOME unset, HOME=/home/me and the default product name this gives
  // /home/me/.local/share/billiards; with neither variable set, /tmp/billiards.
  return StripTrailingSeparators(base) + "/" + s.productName;
}

// A file that is missing or cannot be opened gives an empty string, which the identifier code
// takes as a sign to try its next source.
std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// FNV-1a over the text, from a given offset basis; two bases give 128 bits of identifier.
std::uint64_t Fnv1a64(std::string_view text, std::uint64_t basis) {
  std::uint64_t h = basis;
  // unsigned char keeps bytes from 0x80 up from being sign-extended into the high bits; the
  // multiplication wraps modulo 2^64.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

// Fills from the last digit backwards and keeps leading zeros, so 0x2f gives fourteen zeros and
// then "2f". The fixed width makes two results join to exactly 32 digits.
std::string Hex64(std::uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = digits[v & 0xF];
    v >>= 4;
  }
  return out;
}

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::Android:
      return "Android";
  }
  return "LinuxPlayer";
}

std::string Application::persistentDataPath() {
  std::string path;
  std::string failure;
  {
    AppState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    path = ResolveDataPath(s);
    // Later reads of the same path stop here without touching the disk, until the resolved path
    // changes.
    if (path == s.createdPath) return path;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // An error counts only if no folder is there afterwards. createdPath then stays as it was, so
    // the next read tries again.
    if (ec && !std::filesystem::is_directory(path)) {
      // Only the last failing folder is remembered: failures on A, A, B, A are reported for the
      // first, third and fourth.
      if (s.reportedFailure != path) {
        s.reportedFailure = path;
        failure = "Application: cannot create the persistent data folder " + path + ": " + ec.message();
      }
    } else {
      s.createdPath = path;
    }
  }
  if (!failure.empty()) Debug::LogError(failure);  // outside the lock: subscribers may read the path
  return path;
}

void Application::SetPersistentDataPath(std::string path) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().dataPath = std::move(path);
}

void Application::ClearPersistentDataPath() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().dataPath.reset();
}

void Application::ParseCommandLine(int argc, const char* const* argv) {
  if (auto dir = CommandLineValue(argc, argv, "--data-dir")) SetPersistentDataPath(std::move(*dir));
}

std::string Application::temporaryCachePath() {
  // Called without the lock, which persistentDataPath takes itself. A failure to make the cache
  // folder is not reported, and the path is returned all the same.
  std::string path = persistentDataPath() + "/cache";
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return path;
}

std::string Application::productName() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().productName;
}

void Application::SetProductName(std::string name) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().productName = std::move(name);
  State().derivedDeviceId.clear();
}

std::string Application::version() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().version;
}

void Application::SetVersion(std::string version) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().version = std::move(version);
}

RuntimePlatform Application::platform() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().platform;
}

void Application::SetPlatform(RuntimePlatform platform) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().platform = platform;
}

bool Application::isDebugBuild() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().debugBuild.value_or(kCompiledDebug);
}

void Application::SetIsDebugBuild(bool debug) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().debugBuild = debug;
}

void Application::ClearIsDebugBuild() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().debugBuild.reset();
}

std::string Application::deviceUniqueIdentifier() {
  std::string product;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (!State().deviceId.empty()) return State().deviceId;
    if (!State().derivedDeviceId.empty()) return State().derivedDeviceId;
    // Copied so that the lock can be released: the code below reads files and may call
    // persistentDataPath, which takes the same mutex.
    product = State().productName;
  }
  std::string machine = ReadFirstLine("/etc/machine-id");
  if (machine.empty()) machine = ReadFirstLine("/var/lib/dbus/machine-id");
  if (machine.empty()) {
    // No machine id: a random one, kept so that it stays the same across starts.
    std::string file = persistentDataPath() + "/device_id";
    machine = ReadFirstLine(file.c_str());
    if (machine.empty()) {
      std::random_device rd;
      // Each rd() supplies 32 bits, one for the high half and one for the low half, so four draws
      // make 32 hex digits.
      machine = Hex64((static_cast<std::uint64_t>(rd()) << 32) ^ rd()) +
                Hex64((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
      std::ofstream out(file, std::ios::trunc);
      out << machine << '\n';
    }
  }
  // The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" give different texts to
  // hash.
  std::string seed = product + "\n" + machine;
  std::string id = Hex64(Fnv1a64(seed, 0xcbf29ce484222325ULL)) + Hex64(Fnv1a64(seed, 0x84222325cbf29ce4ULL));
  std::lock_guard<std::mutex> lock(State().mutex);
  State().derivedDeviceId = id;
  return id;
}

void Application::SetDeviceUniqueIdentifier(std::string id) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().deviceId = std::move(id);
}

std::string Application::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

std::string Application::deviceModel() {
  std::string model = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  return model.empty() ? std::string("Linux PC") : model;
}

bool Application::isPlaying() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().playing;
}

void Application::SetIsPlaying(bool playing) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().playing = playing;
}

int Application::targetFrameRate() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().targetFrameRate;
}

void Application::SetTargetFrameRate(int fps) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().targetFrameRate = fps;
}

bool Application::runInBackground() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().runInBackground;
}

void Application::SetRunInBackground(bool run) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().runInBackground = run;
}

void Application::OpenURL(const std::string& url) {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().urls.push_back(url);
  }
  // Logged after the lock is released, so a log subscriber can call openedURLs without deadlock.
  Debug::Log("Application.OpenURL: " + url);
}

std::vector<std::string> Application::openedURLs() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().urls;
}

void Application::ClearOpenedURLs() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().urls.clear();
}

void Application::Quit() {
  std::lock_guard<std::mutex> lock(State().mutex);
  // Stays set until ResetForTests; no other function here clears it.
  State().quit = true;
}

bool Application::quitRequested() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().quit;
}

// The literals repeat the initialisers of AppState and must change with them. The environment and
// files on disk are left alone, so a later identifier can still come from a saved device_id.
void Application::ResetForTests() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.dataPath.reset();
  s.createdPath.clear();
  s.reportedFailure.clear();
  s.productName = "billiards";
  s.version = "1.0.0";
  s.platform = RuntimePlatform::LinuxPlayer;
  s.debugBuild.reset();
  s.deviceId.clear();
  s.derivedDeviceId.clear();
  s.playing = false;
  s.targetFrameRate = -1;
  s.runInBackground = false;
  s.urls.clear();
  s.quit = false;
}

}  // namespace engine
