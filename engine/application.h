// Application-wide facts and switches of the headless engine: where persistent data lives, the
// application's version and platform, the device identity, the build kind, whether the game is
// running, the frame-rate target, running in the background, opening URLs (recorded and logged,
// as there is no browser) and the quit request. Static, thread-safe reads; it owns no scene state
// (the frame driver acts on the quit request and on the two frame settings).
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android };

// "LinuxPlayer", "Android".
const char* RuntimePlatformName(RuntimePlatform platform);

struct Application {
  // The folder for files that must outlive the process (preferences, log files), without a trailing
  // separator. Chosen, first match wins, by SetPersistentDataPath or the command-line flag
  // "--data-dir", by the environment variable ENGINE_DATA_DIR, or else $XDG_DATA_HOME/<productName>
  // (~/.local/share/<productName> when XDG_DATA_HOME is unset or relative). Created on first read;
  // a folder that cannot be created is reported once on the engine log.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // Forgets a path set by SetPersistentDataPath or the flag, so the environment and default apply.
  static void ClearPersistentDataPath();
  // Takes "--data-dir PATH" and "--data-dir=PATH" from the arguments; other arguments are left alone.
  static void ParseCommandLine(int argc, const char* const* argv);

  // A folder for disposable files (persistentDataPath + "/cache" unless set).
  static std::string temporaryCachePath();

  static std::string productName();  // "billiards" unless set
  static void SetProductName(std::string name);
  static std::string version();  // "1.0.0" unless set
  static void SetVersion(std::string version);
  static RuntimePlatform platform();  // LinuxPlayer unless set
  static void SetPlatform(RuntimePlatform platform);

  // Debug build: true when the engine layer was compiled without NDEBUG, unless set.
  static bool isDebugBuild();
  static void SetIsDebugBuild(bool debug);
  static void ClearIsDebugBuild();

  // Stable per machine and application: 32 lower-case hex digits derived from /etc/machine-id
  // (or /var/lib/dbus/machine-id) and the product name, so the raw machine id is never exposed.
  // Without a machine id a random identifier is made once and kept in the persistent data folder.
  static std::string deviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(std::string id);  // for tests; empty restores the derived one
  // "Linux <release>" from uname, and the machine's product name (or "Linux PC").
  static std::string operatingSystem();
  static std::string deviceModel();

  // Whether the game is running: set by the frame driver when play starts and cleared after quit.
  static bool isPlaying();
  static void SetIsPlaying(bool playing);

  // Frames per second the real-time driver aims at; -1 (the default) runs as fast as it can.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  // Whether frames keep running while the application has no focus (default false).
  static bool runInBackground();
  static void SetRunInBackground(bool run);

  // No browser here: the URL is recorded and written to the engine log as "Application.OpenURL: <url>".
  static void OpenURL(const std::string& url);
  static std::vector<std::string> openedURLs();
  static void ClearOpenedURLs();

  // Asks the frame driver to quit at the end of the current frame; repeated requests count once.
  static void Quit();
  static bool quitRequested();

  // Back to the start values (for tests): every setting above, the quit request, the recorded URLs.
  static void ResetForTests();
};

}  // namespace engine
