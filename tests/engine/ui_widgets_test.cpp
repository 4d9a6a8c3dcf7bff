// The state-only widgets: a bar that keeps its value in range, button clicks with listeners
// replaced during set-up, layout rectangles from anchors, and widgets from a scene file.
#include "engine/ui_widgets.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "engine/scene_loader.h"
#include "engine/screen.h"
#include "engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;

class UiWidgetsTest : public engine_test::EngineTest {};

TEST_F(UiWidgetsTest, SliderKeepsItsValueInsideItsRange) {
  auto& s = GameObject::Create("Slider").AddComponent<engine::Slider>();
  // Raised before any value is set, because values are cut to the range in force at that moment.
  s.SetMaxValue(100.0f);
  struct Step {
    float set;
    float expected;
  };
  // In range a value is kept exactly, without rounding to whole numbers: 2.05 stays 2.05. Above
  // and below, it stops at 100 and 0. NaN compares false with both limits, so plain comparisons
  // would let it through; it has to become 0.
  const Step steps[] = {{2.0f, 2.0f}, {2.05f, 2.05f}, {150.0f, 100.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
  for (const auto& st : steps) {
    s.SetValue(st.set);
    EXPECT_EQ(s.value(), st.expected);
  }
  s.SetValue(80.0f);
  // Narrowing the range pulls the current value along: 80 becomes 50 without another SetValue.
  s.SetMaxValue(50.0f);
  EXPECT_EQ(s.value(), 50.0f);
}

TEST_F(UiWidgetsTest, ClickRunsTheListenersOfThatMomentOnlyWhenPressable) {
  GameObject& go = GameObject::Create("btn_ok");
  auto& b = go.AddComponent<engine::Button>();
  std::vector<std::string> ran;
  // Removed again before the first click, so "old" must never show up in ran.
  b.onClick.AddListener([&] { ran.push_back("old"); });
  // Set-up as dialogs do it: every listener removed, then the one handler.
  b.onClick.RemoveAllListeners();
  // This handler changes the listener list while a click is going through it. The click therefore
  // has to work on the listeners it started with: "next" must not run yet, and the running handler
  // must stay usable after its own removal.
  b.onClick.AddListener([&] {
    ran.push_back("handler");
    b.onClick.RemoveAllListeners();  // takes effect from the next click
    b.onClick.AddListener([&] { ran.push_back("next"); });
  });
  EXPECT_TRUE(b.Click());
  EXPECT_EQ(ran, (std::vector<std::string>{"handler"}));
  go.SetActive(false);
  // An inactive object or a button that is not interactable refuses the click: Click returns false
  // and no listener runs.
  EXPECT_FALSE(b.Click());
  go.SetActive(true);
  b.interactable = false;
  EXPECT_FALSE(b.Click());
  b.interactable = true;
  EXPECT_TRUE(b.Click());
  // Two accepted clicks, two entries; the two refused ones added nothing.
  EXPECT_EQ(ran, (std::vector<std::string>{"handler", "next"}));

  GameObject& copy = engine::Instantiate(go);
  EXPECT_EQ(copy.GetComponent<engine::Button>()->onClick.listenerCount(), 0u);  // listeners stay behind
}

TEST_F(UiWidgetsTest, RectanglesFromAnchorsOffsetsAndNativeSize) {
  // The window has no parent rectangle, so its anchors are taken against this screen size.
  engine::Screen::SetResolution(1080, 1920);
  GameObject& window = GameObject::Create("UIWindow");
  auto& wr = window.AddComponent<engine::RectTransform>();
  wr.anchorMin = {0.0f, 0.0f};
  wr.anchorMax = {1.0f, 1.0f};
  wr.sizeDelta = {0.0f, 0.0f};  // stretched over the screen
  GameObject& bg = GameObject::Create("bg", &window.transform());
  auto& br = bg.AddComponent<engine::RectTransform>();
  br.anchorMin = {0.0f, 0.0f};
  br.anchorMax = {1.0f, 1.0f};
  // Offsets are measured from the anchors, here the window's corners. Insets of 10 on the left and
  // right leave 1080 - 20 = 1060, and 20 at the top and bottom leave 1920 - 40 = 1880.
  br.SetOffsetMin({10.0f, 20.0f});
  br.SetOffsetMax({-10.0f, -20.0f});
  EXPECT_EQ(wr.rectSize(), Vector2(1080.0f, 1920.0f));
  EXPECT_EQ(br.rectSize(), Vector2(1060.0f, 1880.0f));
  // Both offsets are read back because setting the second one must not shift the first.
  EXPECT_EQ(br.offsetMin(), Vector2(10.0f, 20.0f));
  EXPECT_EQ(br.offsetMax(), Vector2(-10.0f, -20.0f));

  GameObject& icon = GameObject::Create("Icon", &window.transform());
  icon.AddComponent<engine::RectTransform>();
  auto& img = icon.AddComponent<engine::Image>();
  // Without a sprite the size keeps its initial 100 by 100.
  img.SetNativeSize();  // no sprite: nothing
  EXPECT_EQ(icon.GetComponent<engine::RectTransform>()->sizeDelta, Vector2(100.0f, 100.0f));
  img.sprite = engine::Sprite{"logo", {256.0f, 128.0f}};
  img.SetNativeSize();
  // The size equals the sprite's exactly, so with the initial anchors the parent's size adds
  // nothing.
  EXPECT_EQ(icon.GetComponent<engine::RectTransform>()->rectSize(), Vector2(256.0f, 128.0f));
}

TEST_F(UiWidgetsTest, WidgetsComeFromSceneFiles) {
  // The slider asks for 250 with a maximum of 100, so the range must also hold for values that
  // come from a file.
  auto r = engine::SceneManager::LoadSceneFromText(R"({"objects": [{"name": "PatchWindow", "children": [
      {"name": "Slider", "components": [{"type": "Slider", "fields": {"maxValue": 100, "value": 250}}],
       "children": [{"name": "txt_tips", "components": [{"type": "Text", "fields": {"text": "...", "fontSize": 20}}]}]},
      {"name": "Icon", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [64, 64]}},
                                      {"type": "Image", "fields": {"sprite": {"name": "icon", "size": [32, 16]}}}]},
      {"name": "btn_ok", "components": [{"type": "Button", "fields": {"interactable": false}}]}]}]})",
                                                   "window.json");
  ASSERT_TRUE(r.ok()) << r.error;
  // The 250 from the file has been cut to the maximum.
  EXPECT_EQ(GameObject::Find("PatchWindow/Slider")->GetComponent<engine::Slider>()->value(), 100.0f);
  EXPECT_EQ(GameObject::Find("PatchWindow/Slider/txt_tips")->GetComponent<engine::Text>()->fontSize, 20);
  auto* img = GameObject::Find("PatchWindow/Icon")->GetComponent<engine::Image>();
  // Stops the test if the sprite was not read, because the next line dereferences it.
  ASSERT_TRUE(img->sprite.has_value());
  EXPECT_EQ(img->sprite->name, "icon");
  EXPECT_FALSE(GameObject::Find("PatchWindow/btn_ok")->GetComponent<engine::Button>()->interactable);

  // The wrong value lies inside the nested sprite record, and the path in the error has to reach
  // down to its "name".
  auto bad = engine::SceneManager::LoadSceneFromText(
      R"({"objects": [{"name": "S", "components": [{"type": "Image", "fields": {"sprite": {"name": 3}}}]}]})",
      "bad.json");
  EXPECT_NE(bad.error.find("bad.json: /objects/0/components/0/fields/sprite/name: expected a string"),
            std::string::npos)
      << bad.error;
}

}  // namespace
