#pragma once
// Makes the check scenes' controllers creatable from scene files.

namespace app {

void RegisterChecks();

}  // namespace app
