#pragma once
// The snowman's seal aims at one piece size, chosen with these weights: for sizes 1
// to 4, the bag cells the placed pieces of that size cover (money bags left out).
#include <vector>

namespace game {

std::vector<float> SealSizeWeights();

}  // namespace game
