// The two message families between the patch flow and the player: patch messages, sent by the
// flow's nodes to report a step, progress or a failure, and user messages, which carry the player's
// answer back. Each record's SendEventMessage fills it from its arguments and sends it to every
// listener of its type before returning (platform/framework/event_message.h).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/framework/event_message.h"

namespace launcher {

struct PatchEventDefine {
  struct InitializeFailed : platform::framework::IEventMessage {
    static void SendEventMessage();
  };
  struct PatchStatesChange : platform::framework::IEventMessage {
    std::string Tips;
    std::int32_t TipNum = 0;
    static void SendEventMessage(const std::string& tips, std::int32_t num);
  };
  struct FoundUpdateFiles : platform::framework::IEventMessage {
    std::int32_t TotalCount = 0;
    std::int64_t TotalSizeBytes = 0;
    static void SendEventMessage(std::int32_t totalCount, std::int64_t totalSizeBytes);
  };
  struct DownloadProgressUpdate : platform::framework::IEventMessage {
    std::int32_t TotalDownloadCount = 0;
    std::int32_t CurrentDownloadCount = 0;
    std::int64_t TotalDownloadSizeBytes = 0;
    std::int64_t CurrentDownloadSizeBytes = 0;
    static void SendEventMessage(std::int32_t totalDownloadCount, std::int32_t currentDownloadCount,
                                 std::int64_t totalDownloadSizeBytes, std::int64_t currentDownloadSizeBytes);
  };
  struct PackageVersionUpdateFailed : platform::framework::IEventMessage {
    static void SendEventMessage();
  };
  struct PatchManifestUpdateFailed : platform::framework::IEventMessage {
    static void SendEventMessage();
  };
  struct WebFileDownloadFailed : platform::framework::IEventMessage {
    std::string FileName;
    std::string Error;
    static void SendEventMessage(const std::string& fileName, const std::string& error);
  };
};

struct UserEventDefine {
  struct UserTryInitialize : platform::framework::IEventMessage {
    static void SendEventMessage();
  };
  struct UserBeginDownloadWebFiles : platform::framework::IEventMessage {
    static void SendEventMessage();
  };
  struct UserTryUpdatePackageVersion : platform::framework::IEventMessage {
    static void SendEventMessage();
  };
  struct UserTryUpdatePatchManifest : platform::framework::IEventMessage {
    static void SendEventMessage();
  };
  struct UserTryDownloadWebFiles : platform::framework::IEventMessage {
    static void SendEventMessage();
  };
};

// The not-implemented failure of a message of a type nobody handles: its text is the type's name.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace launcher
