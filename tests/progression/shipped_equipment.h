#pragma once
// The shipped game workbook, as the build makes it, loaded the way the main scene's
// start-up loads it: the equipment tests read the real catalogue and upgrade tables.
#include <gtest/gtest.h>

#include "core/game_data_manager.h"

namespace equiptest {

inline ::testing::AssertionResult LoadShippedWorkbook() {
    game::GameDataManager* data = game::GameDataManager::Instance();
    if (data->Init()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << data->loadError();
}

}  // namespace equiptest
