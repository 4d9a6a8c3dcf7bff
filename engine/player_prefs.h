// The player's stored preferences: integer, float and text values by key, kept in memory and
// written by Save (and at quit) to "PlayerPrefs.json" in the persistent data folder. Writes go through
// a temp file + fsync + rename, so a crash leaves the old or the new file. A file that cannot be read
// or parsed is reported on the engine log, moved aside to "PlayerPrefs.json.corrupt" (".corrupt.1", ...)
// and the store starts empty. Static; loaded on first use from the folder current at that moment.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct PlayerPrefs {
  // A key holds one value of one kind; setting another kind replaces it. A getter whose key is
  // missing or holds another kind returns its default.
  static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
  static void SetInt(const std::string& key, std::int32_t value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = {});
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes every value to the file; false (and an engine error line) when the write failed, or when
  // an unreadable file could not be moved aside (it is then never overwritten).
  static bool Save();

  // Drops the values in memory (unsaved changes included) and reads the file again, from the
  // persistent data folder current now: a restart of the process, as far as preferences go.
  static void Reload();
  // Forgets everything in memory; the next use loads from the folder current then.
  static void ResetForTests();

  // Whether the store has been read from its file in this run (it is read on first use).
  static bool IsLoaded();

  // The file used (persistent data folder + "/PlayerPrefs.json").
  static std::string FilePath();
};

}  // namespace engine
