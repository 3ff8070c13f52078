#pragma once
// Names shared by the desktop's local store, ad and analytics stand-ins and the
// tools that steer or read them (the headless driver): setting keys and the files
// they keep in the user data folder.
namespace game::local_services {

// The stored login, readable by the user only.
inline constexpr const char* kStoredLoginFile = "store_login.json";
// One JSON object a line per analytics service.
inline constexpr const char* kFirstAnalyticsFile = "analytics_first.jsonl";
inline constexpr const char* kSecondAnalyticsFile = "analytics_second.jsonl";
// One JSON object a line per share handed to the sharing stand-in.
inline constexpr const char* kSharesFile = "shares.jsonl";

// "stored" (a stored login exists), "none", "fail CODE" or "cancel" (no stored
// login, and the interactive login fails with CODE or is cancelled); unset: the
// stored login file decides and the login panel asks the player.
inline constexpr const char* kLoginSetting = "local_store_login";
// The union id the local store gives the player (kDefaultUnionId unless set).
inline constexpr const char* kUnionIdSetting = "local_store_union_id";
inline constexpr const char* kDefaultUnionId = "local-union-0001";
// The anti-addiction result code (500 lets the player play).
inline constexpr const char* kAntiAddictionSetting = "local_store_antiaddiction";
// "grant", "deny" or "never": how shows end; unset: the countdown panel.
inline constexpr const char* kAdAnswerSetting = "local_ad_answer";
// "fail": every video load fails.
inline constexpr const char* kAdLoadSetting = "local_ad_load";
// Seconds the countdown panel runs before the reward.
inline constexpr const char* kAdSecondsSetting = "local_ad_seconds";

}  // namespace game::local_services
