#pragma once
// The content-delivery folders: GET "/cdn/<path>" answers the file at that path under
// a folder, for plain relative paths only.
#include <string>

#include "services/router.h"

namespace services {

void AddCdnRoutes(Router& router, std::string folder);

}  // namespace services
