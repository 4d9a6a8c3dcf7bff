// The language table: every text the launcher and the patch window show is a "TXT-" key whose
// texts in three languages come from the built-in text resource "MainLanguage" (a JSON object of
// key -> {"zh_CN", "zh_Wei", "zh_Russia"}); the preference "PlayerLanguage" picks one at each lookup.
// This file reads the table; the lookup itself is LoadDll::GetStr (load_dll.h). Plain data.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace launcher {

// One entry; a text the resource lacks is absent.
struct MainLanguageData {
  std::optional<std::string> zh_CN;
  std::optional<std::string> zh_Wei;
  std::optional<std::string> zh_Russia;
};

using LanguageTable = std::map<std::string, MainLanguageData>;

// Reads the resource's text. False, with `error` naming the key and the fault, when the text is
// not a JSON object of objects whose three members (each optional) are strings or null; `out` is
// then unchanged. Other members of an entry are ignored.
bool ReadLanguageTable(std::string_view text, LanguageTable& out, std::string& error);

// The entry's text for the preference value: 1 zh_Wei, 2 zh_Russia, anything else zh_CN.
const std::optional<std::string>& LanguageText(const MainLanguageData& entry, int playerLanguage);

}  // namespace launcher
