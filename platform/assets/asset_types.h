// The asset package's shared vocabulary: play modes, operation statuses, the description of an
// asset and of a bundle file, the two interfaces a game plugs in (bundle decryption and built-in
// file query), the package's logger and the initialisation parameters of each play mode. Plain
// declarations; the package (resource_package.h) does the work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::assets {

enum class EPlayMode { EditorSimulateMode = 0, OfflinePlayMode = 1, HostPlayMode = 2 };
const char* PlayModeName(EPlayMode mode);

enum class EOperationStatus { None, Processing, Succeed, Failed };

// How a cached file is checked before it counts as present: existence, size, or size and SHA-256.
enum class EVerifyLevel { Low = 0, Middle = 1, High = 2 };

enum class ESceneMode { Single = 0, Additive = 1 };

// What a bundle file's bytes go through before the package reads them.
enum class EBundleEncryption { None = 0, FileOffset = 1, Stream = 2 };

// One asset as the active manifest describes it; Error is set when the manifest lacks it.
struct AssetInfo {
  std::string Address;  // the location asked for
  std::string AssetPath;
  std::string AssetType;
  std::string BundleName;
  std::string Error;
  bool IsInvalid() const { return !Error.empty(); }
};

// The file handed to the decryption services.
struct DecryptFileInfo {
  std::string BundleName;
  std::string FileLoadPath;
};

// A readable stream of bundle bytes, read in buffers of the size the decryption services name.
class BundleReadStream {
 public:
  virtual ~BundleReadStream() = default;
  // Fills array[offset .. offset+count) as far as the data goes; returns the count read (0 at end,
  // -1 on a read error).
  virtual std::int64_t Read(std::uint8_t* array, std::int64_t offset, std::int64_t count) = 0;
};

class IDecryptionServices {
 public:
  virtual ~IDecryptionServices() = default;
  virtual std::uint64_t LoadFromFileOffset(const DecryptFileInfo& fileInfo) = 0;
  virtual std::vector<std::uint8_t> LoadFromMemory(const DecryptFileInfo& fileInfo) = 0;
  virtual std::unique_ptr<BundleReadStream> LoadFromStream(const DecryptFileInfo& fileInfo) = 0;
  virtual std::uint32_t GetManagedReadBufferSize() = 0;
};

class IBuildinQueryServices {
 public:
  virtual ~IBuildinQueryServices() = default;
  // Whether "BuildinFiles/<fileName>" ships with the application.
  virtual bool QueryStreamingAssets(const std::string& fileName) = 0;
};

class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void Log(const std::string& message) = 0;
  virtual void Warning(const std::string& message) = 0;
  virtual void Error(const std::string& message) = 0;
};

struct InitializeParameters {
  virtual ~InitializeParameters() = default;
  std::shared_ptr<IDecryptionServices> DecryptionServices;
  virtual EPlayMode Mode() const = 0;
};
struct EditorSimulateModeParameters : InitializeParameters {
  std::string SimulateManifestFilePath;
  EPlayMode Mode() const override { return EPlayMode::EditorSimulateMode; }
};
struct OfflinePlayModeParameters : InitializeParameters {
  EPlayMode Mode() const override { return EPlayMode::OfflinePlayMode; }
};
struct HostPlayModeParameters : InitializeParameters {
  std::shared_ptr<IBuildinQueryServices> BuildinQueryServices;
  std::string DefaultHostServer;
  std::string FallbackHostServer;
  EPlayMode Mode() const override { return EPlayMode::HostPlayMode; }
};

}  // namespace platform::assets
