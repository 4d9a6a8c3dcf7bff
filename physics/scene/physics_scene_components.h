// Registers the scene binding's component types with the engine's component registry under their
// class names ("VQPWorld", "VQPBody", "VQPShape", "VQPSphereCollider", "VQPLineCollider",
// "VQPCompositeLineCollider"), so that scene files can name them. Call once at start-up, before the
// first scene load; calling it again changes nothing.
#pragma once

namespace VQPhysics {

void RegisterPhysicsSceneComponents();

}  // namespace VQPhysics
