/*
 * Runs operations as small state machines: the first InternalUpdate calls OnStart, and each pass
 * calls OnUpdate until Finish settles the result and fires the callbacks. OperationSystem polls
 * the started operations and drops them when done; WaitForAsyncComplete drives a single one in a
 * blocking loop instead.
 */
#include "platform/assets/async_operation.h"

#include <chrono>
#include <limits>

#include "platform/assets/http_client.h"

namespace platform::assets {

namespace {

struct Ops {
  std::vector<std::shared_ptr<AsyncOperationBase>> running;
  std::int64_t sliceMs = std::numeric_limits<std::int64_t>::max();
};

Ops& ops() {
  static Ops* o = new Ops;
  return *o;
}

}  // namespace

void AsyncOperationBase::Completed(std::function<void(AsyncOperationBase&)> callback) {
  if (!callback) return;
  if (IsDone()) {
    callback(*this);
    return;
  }
  completed_.push_back(std::move(callback));
}

void AsyncOperationBase::Finish(bool succeeded, std::string error) {
  if (IsDone()) return;
  status_ = succeeded ? EOperationStatus::Succeed : EOperationStatus::Failed;
  error_ = std::move(error);
  if (succeeded) progress_ = 1.0f;
  // Moved out first because a callback may call Completed again; the status is already final, so
  // that one runs at once and this list stays unchanged.
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& cb : callbacks) cb(*this);
}

void AsyncOperationBase::InternalUpdate() {
  if (IsDone()) return;
  if (status_ == EOperationStatus::None) {
    status_ = EOperationStatus::Processing;
    OnStart();
    if (IsDone()) return;
  }
  OnUpdate();
}

void AsyncOperationBase::WaitForAsyncComplete() {
  // Keeps the operation alive if a callback drops the last other reference; the object must be
  // owned by a shared_ptr.
  auto keep = shared_from_this();
  while (!IsDone()) {
    InternalUpdate();
    if (!IsDone()) HttpClient::Pump(10);
  }
}

void AsyncOperationBase::Abort() {
  if (IsDone()) return;
  OnAbort();
  Finish(false, "aborted");
}

void OperationSystem::StartOperation(std::shared_ptr<AsyncOperationBase> operation) {
  if (operation) ops().running.push_back(std::move(operation));
}

void OperationSystem::Update() {
  Ops& o = ops();
  auto begin = std::chrono::steady_clock::now();
  // Operations started during this pass wait for the next one.
  auto list = o.running;
  for (auto& op : list) {
    auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    // Checked between operations, never inside one: with a 10 ms slice, a first operation taking
    // 25 ms runs through and the rest wait for the next pass.
    if (spent.count() >= o.sliceMs) break;
    op->InternalUpdate();
  }
  std::erase_if(o.running, [](const auto& op) { return op->IsDone(); });
}

void OperationSystem::SetMaxTimeSlice(std::int64_t milliseconds) {
  ops().sliceMs = milliseconds;
}
std::int64_t OperationSystem::MaxTimeSlice() {
  return ops().sliceMs;
}
std::size_t OperationSystem::RunningCount() {
  return ops().running.size();
}

void OperationSystem::DestroyAll() {
  // An operation started by an abort callback joins the emptied list, not the one being walked.
  auto list = std::move(ops().running);
  ops().running.clear();
  for (auto& op : list) op->Abort();
}

}  // namespace platform::assets
