// Asynchronous operations of the asset package: each advances in steps on the main thread, driven
// by the operation system once a frame within its time slice, or completed at once by
// WaitForAsyncComplete. An operation ends Succeed or Failed with an error text and then calls its
// completion callbacks once. The system keeps the operations it runs alive until they end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset_types.h"

namespace platform::assets {

class AsyncOperationBase : public std::enable_shared_from_this<AsyncOperationBase> {
 public:
  virtual ~AsyncOperationBase() = default;

  EOperationStatus Status() const { return status_; }
  const std::string& Error() const { return error_; }
  float Progress() const { return progress_; }
  bool IsDone() const { return status_ == EOperationStatus::Succeed || status_ == EOperationStatus::Failed; }

  // Called once when the operation ends; at once when it has already ended.
  void Completed(std::function<void(AsyncOperationBase&)> callback);
  // Drives the operation until it ends (network waits are bounded by their time-outs).
  void WaitForAsyncComplete();

  // One step (the operation system calls it); starts the operation on its first call.
  void InternalUpdate();
  // Ends a running operation as failed with "aborted" (shut-down).
  void Abort();

 protected:
  virtual void OnStart() {}
  virtual void OnUpdate() = 0;
  virtual void OnAbort() {}
  void Finish(bool succeeded, std::string error = {});
  void SetProgress(float p) { progress_ = p; }

 private:
  EOperationStatus status_ = EOperationStatus::None;
  std::string error_;
  float progress_ = 0.0f;
  std::vector<std::function<void(AsyncOperationBase&)>> completed_;
};

struct OperationSystem {
  static void StartOperation(std::shared_ptr<AsyncOperationBase> operation);
  // Steps running operations in start order until the time slice is used up.
  static void Update();
  // Milliseconds of work per frame; values below 10 are raised to 10 by the caller's facade.
  static void SetMaxTimeSlice(std::int64_t milliseconds);
  static std::int64_t MaxTimeSlice();
  static std::size_t RunningCount();
  // Aborts and drops every operation.
  static void DestroyAll();
};

}  // namespace platform::assets
