#pragma once
// The analytics wrapper. Only the saved counter exists so far; the events come
// with the platform adapter.
#include <cstdint>

#include "core/singleton.h"

namespace game {

class TAManager : public Singleton<TAManager> {
public:
    // Logins counted by the login event (saved; never reset).
    int32_t loginCount = 0;
};

}  // namespace game
