#pragma once
// Where the game services are: the address a setting names, or, when the setting is
// left empty, the local services that the app started in-process.
#include <string>
#include <string_view>

namespace game {

// "http://host:port" for the setting `key` (a trailing "/" dropped); the embedded
// services' address when the setting is empty.
std::string ServiceBase(std::string_view key);
// Set by the app once it has started the embedded services ("" when they stopped).
void SetEmbeddedServiceBase(std::string base);

}  // namespace game
