// The nine nodes of the patch manager's machine. Every node does its work on entry and in routines
// started through the framework's singleton host; updates and exits do nothing. The package is the
// one named AssetSystem::packageName. FsmInitialize carries the two services it hands to the asset
// package: the built-in file query and the bundle decryption.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/coroutine.h"
#include "platform/assets/asset_types.h"
#include "platform/framework/state_machine.h"

namespace engine {
class GameObject;
}

namespace launcher {

// A node's routine never outlives its visit: leaving the node, entering it again or removing it
// stops the routine, so a late answer of an abandoned step cannot move the machine (or reach a
// machine that was replaced for the next package).
class FsmNodeBase : public platform::framework::IStateNode {
 public:
  ~FsmNodeBase() override { StopRoutine(); }
  void OnCreate(platform::framework::StateMachine* machine) override { _machine = machine; }
  void OnUpdate() override {}
  void OnExit() override { StopRoutine(); }

 protected:
  void StartRoutine(engine::Coroutine routine);
  void StopRoutine();
  // Called by a routine past its last wait: what it does next (changing the node, sending a
  // message that changes it) must not stop the routine that is running.
  void Detach() { _routine = 0; }
  platform::framework::StateMachine* _machine = nullptr;
  engine::CoroutineId _routine = 0;
};

class FsmPatchPrepare : public FsmNodeBase {
 public:
  void OnEnter() override;
  engine::GameObject* goNow = nullptr;
};

class FsmInitialize : public FsmNodeBase {
 public:
  class GameQueryServices : public platform::assets::IBuildinQueryServices {
   public:
    bool QueryStreamingAssets(const std::string& fileName) override;
  };
  class GameDecryptionServices : public platform::assets::IDecryptionServices {
   public:
    std::uint64_t LoadFromFileOffset(const platform::assets::DecryptFileInfo& fileInfo) override;
    std::vector<std::uint8_t> LoadFromMemory(const platform::assets::DecryptFileInfo& fileInfo) override;
    std::unique_ptr<platform::assets::BundleReadStream> LoadFromStream(
        const platform::assets::DecryptFileInfo& fileInfo) override;
    std::uint32_t GetManagedReadBufferSize() override;
  };

  void OnEnter() override;

 private:
  engine::Coroutine InitPackage();
};

class FsmUpdateVersion : public FsmNodeBase {
 public:
  void OnEnter() override;

 private:
  engine::Coroutine GetStaticVersion();
};

class FsmUpdateManifest : public FsmNodeBase {
 public:
  void OnEnter() override;

 private:
  engine::Coroutine UpdateManifest();
};

class FsmCreateDownloader : public FsmNodeBase {
 public:
  void OnEnter() override;

 private:
  engine::Coroutine CreateDownloader();
};

class FsmDownloadFiles : public FsmNodeBase {
 public:
  void OnEnter() override;

 private:
  engine::Coroutine BeginDownload();
};

class FsmDownloadOver : public FsmNodeBase {
 public:
  void OnEnter() override;
};

class FsmClearCache : public FsmNodeBase {
 public:
  void OnEnter() override;
};

class FsmPatchDone : public platform::framework::IStateNode {
 public:
  void OnCreate(platform::framework::StateMachine*) override {}
  void OnEnter() override;
  void OnUpdate() override {}
  void OnExit() override {}
};

}  // namespace launcher
