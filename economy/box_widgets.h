#pragma once
// The reward boxes the chapter tab and the daily challenge share: a claimable closed
// box shakes, and a box not yet reached shows what it holds in a bubble.
#include "economy/money_manager.h"
#include "engine/scene/game_object.h"

namespace game::boxes {

// Stops the closed box's shake and sets it upright, then shakes it without end when asked.
void ShakeClosedBox(engine::GameObject* close, bool shake);

// The preview bubble `tip` (children "closeBtn" and "content/grid" of cells with
// "target" and "count") opened at the box, one cell per reward; its close button hides it.
void ShowRewardTip(engine::GameObject* tip, engine::GameObject* box, const RewardDic& reward);

}  // namespace game::boxes
