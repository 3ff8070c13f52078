#include "engine/physics/layer_table.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/scene/scene_loader.h"

namespace engine {

void RegisterPhysicsComponents() {
    Components::Register<BoxCollider>();
    Components::Register<SphereCollider>();
    SceneLoader::RegisterSection("physics", detail::ReadPhysicsSection);
    detail::PhysicsWorld::Get();  // puts the trigger pass into the frame loop
}

}  // namespace engine
