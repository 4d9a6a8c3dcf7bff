#include "launcher/patch_messages.h"

namespace launcher {

using platform::framework::UniEvent;

void PatchEventDefine::InitializeFailed::SendEventMessage() {
  UniEvent::SendMessage(InitializeFailed{});
}

void PatchEventDefine::PatchStatesChange::SendEventMessage(const std::string& tips, std::int32_t num) {
  PatchStatesChange m;
  m.Tips = tips;
  m.TipNum = num;
  UniEvent::SendMessage(m);
}

void PatchEventDefine::FoundUpdateFiles::SendEventMessage(std::int32_t totalCount,
                                                          std::int64_t totalSizeBytes) {
  FoundUpdateFiles m;
  m.TotalCount = totalCount;
  m.TotalSizeBytes = totalSizeBytes;
  UniEvent::SendMessage(m);
}

void PatchEventDefine::DownloadProgressUpdate::SendEventMessage(std::int32_t totalDownloadCount,
                                                                std::int32_t currentDownloadCount,
                                                                std::int64_t totalDownloadSizeBytes,
                                                                std::int64_t currentDownloadSizeBytes) {
  DownloadProgressUpdate m;
  m.TotalDownloadCount = totalDownloadCount;
  m.CurrentDownloadCount = currentDownloadCount;
  m.TotalDownloadSizeBytes = totalDownloadSizeBytes;
  m.CurrentDownloadSizeBytes = currentDownloadSizeBytes;
  UniEvent::SendMessage(m);
}

void PatchEventDefine::PackageVersionUpdateFailed::SendEventMessage() {
  UniEvent::SendMessage(PackageVersionUpdateFailed{});
}
void PatchEventDefine::PatchManifestUpdateFailed::SendEventMessage() {
  UniEvent::SendMessage(PatchManifestUpdateFailed{});
}

void PatchEventDefine::WebFileDownloadFailed::SendEventMessage(const std::string& fileName,
                                                               const std::string& error) {
  WebFileDownloadFailed m;
  m.FileName = fileName;
  m.Error = error;
  UniEvent::SendMessage(m);
}

void UserEventDefine::UserTryInitialize::SendEventMessage() {
  UniEvent::SendMessage(UserTryInitialize{});
}
void UserEventDefine::UserBeginDownloadWebFiles::SendEventMessage() {
  UniEvent::SendMessage(UserBeginDownloadWebFiles{});
}
void UserEventDefine::UserTryUpdatePackageVersion::SendEventMessage() {
  UniEvent::SendMessage(UserTryUpdatePackageVersion{});
}
void UserEventDefine::UserTryUpdatePatchManifest::SendEventMessage() {
  UniEvent::SendMessage(UserTryUpdatePatchManifest{});
}
void UserEventDefine::UserTryDownloadWebFiles::SendEventMessage() {
  UniEvent::SendMessage(UserTryDownloadWebFiles{});
}

}  // namespace launcher
