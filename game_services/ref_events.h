// The event names under which the updatable game code passes the records of ref_types.h on the
// event bus, with the payload each carries. Texts are exact.
#pragma once

namespace ref_types::events {

inline constexpr const char* kApplyToShot = "ApplyToShot";  // nlohmann::json (an object)
inline constexpr const char* kOnGiveup = "OnGiveup";        // ActionEnum
inline constexpr const char* kOnAdSuc = "OnAdSuc";          // ADData
inline constexpr const char* kOnAddOrUpdateBilliardPlayer =
    "OnAddOrUpdateBilliardPlayer";                                            // shared_ptr<BilliardPlayer>
inline constexpr const char* kOnChatMessage = "OnChatMessage";                // shared_ptr<ChatRecord>
inline constexpr const char* kOnChangeSelfCurrency = "OnChangeSelfCurrency";  // std::vector<std::int32_t>
inline constexpr const char* kOnGetAwardNotice = "OnGetAwardNotice";          // std::vector<ItemAward>

}  // namespace ref_types::events
