#include "launcher/language.h"

#include <nlohmann/json.hpp>

namespace launcher {

bool ReadLanguageTable(std::string_view text, LanguageTable& out, std::string& error) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "MainLanguage: not a JSON object";
    return false;
  }
  LanguageTable table;
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_object()) {
      error = "MainLanguage: /" + key + ": expected an object";
      return false;
    }
    MainLanguageData entry;
    const std::pair<const char*, std::optional<std::string>*> members[] = {
        {"zh_CN", &entry.zh_CN}, {"zh_Wei", &entry.zh_Wei}, {"zh_Russia", &entry.zh_Russia}};
    for (const auto& [name, field] : members) {
      auto it = value.find(name);
      if (it == value.end() || it->is_null()) continue;
      if (!it->is_string()) {
        error = "MainLanguage: /" + key + "/" + name + ": expected a string";
        return false;
      }
      *field = it->get<std::string>();
    }
    table.emplace(key, std::move(entry));
  }
  out = std::move(table);
  return true;
}

const std::optional<std::string>& LanguageText(const MainLanguageData& entry, int playerLanguage) {
  if (playerLanguage == 2) return entry.zh_Russia;
  if (playerLanguage == 1) return entry.zh_Wei;
  return entry.zh_CN;
}

}  // namespace launcher
