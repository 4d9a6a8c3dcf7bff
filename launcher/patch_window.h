// The patch window's component: it listens to the patch messages from its creation to its
// destruction, shows each step's tip and the download progress line, keeps its progress bar
// creeping towards 100 (mirrored into the launcher's bar), starts the download as soon as files
// are found, and shows a message box for each failure whose OK sends the matching retry. Boxes are
// copies of the window's own hidden message box, kept in a pool and reused once hidden.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/sprite.h"
#include "platform/framework/event_message.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace launcher {

class PatchWindow : public engine::Component {
 public:
  class MessageBox {
   public:
    bool ActiveSelf() const;
    void Create(engine::GameObject& cloneObject);
    void Show(const std::string& content, std::function<void()> clickOK);
    void Hide();
    engine::GameObject* Object() const { return _cloneObject; }
    engine::Text* Content() const { return _content; }
    engine::Button* ButtonOK() const { return _btnOK; }

   private:
    void OnClickYes();
    engine::GameObject* _cloneObject = nullptr;
    engine::Text* _content = nullptr;
    engine::Button* _btnOK = nullptr;
    std::function<void()> _clickOK;
  };

  std::vector<engine::Sprite> bgImages;
  std::vector<engine::Sprite> bgProBgs;
  std::vector<engine::Sprite> bgProInfos;
  std::vector<engine::Sprite> bgProIconss;

  // Raises the bar to progressSet when the bar exists, is above 0 and is below progressSet.
  void SetProgress(float progressSet);

  engine::Slider* slider() const { return _slider; }
  engine::Text* tips() const { return _tips; }
  const std::vector<std::unique_ptr<MessageBox>>& messageBoxes() const { return _msgBoxList; }

  void ReadFields(engine::FieldReader& reader) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnHandleEventMessage(const platform::framework::IEventMessage& message);
  void ShowMessageBox(const std::string& content, std::function<void()> ok);

  std::unique_ptr<platform::framework::EventGroup> _eventGroup =
      std::make_unique<platform::framework::EventGroup>();
  std::vector<std::unique_ptr<MessageBox>> _msgBoxList;
  engine::GameObject* _messageBoxObj = nullptr;
  engine::Slider* _slider = nullptr;
  engine::Text* _tips = nullptr;
};

// "{0}/{1} {2}MB/{3}MB": counts, then the byte counts in megabytes (bytes * 2^-20 in single
// precision) with one decimal place.
std::string FormatDownloadProgress(int currentCount, int totalCount, std::int64_t currentBytes,
                                   std::int64_t totalBytes);

// Scales the background to cover its parent's rectangle, keeping the sprite's aspect.
void ScaleBackgroundToCover(engine::GameObject& background);

// Registers "PatchWindow" with the component registry (for the window template and scenes).
void RegisterPatchWindow();

}  // namespace launcher
