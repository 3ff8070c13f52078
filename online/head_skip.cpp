/*
 * Copies the position, rotation and scale of the rank manager's skip point onto this object at
 * each update; while the manager or either object is absent, the last placement stays.
 */
#include "online/head_skip.h"

#include "online/rank_manager.h"

namespace game {

void HeadSkip::Update() {
    RankManager* rank = RankManager::Existing();
    if (!rank || !rank->skipRoot || !rank->skip) return;
    const engine::Transform& root = rank->skipRoot->transform();
    engine::Transform& self = transform();
    engine::Vec3 at = root.localPosition();
    self.SetAnchoredPosition3D({root.anchoredPosition().x, root.anchoredPosition().y, at.z});
    self.SetRotation(root.rotation());
    engine::Vec3 scale = root.localScale();
    // The figure's horizontal scale is multiplied in: -1 there and 1 on the point give -1 here,
    // which mirrors this object too.
    float mirror = rank->skip->transform().localScale().x;
    self.SetLocalScale({mirror * scale.x, scale.y, scale.z});
}

}  // namespace game
