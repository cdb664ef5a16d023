/*
 * Builds a complete car from bare objects for the race tests and hands back pointers to the parts
 * a test wants to move or inspect. The hierarchy is created first, then the car component, then
 * the wheels, and last the remaining parts are given to the car through its setters. The result
 * holds plain pointers, so copying it does not copy the car, and they are valid only while the
 * objects exist. A world must be alive before the car is made.
 */
#pragma once

#include <array>

#include "engine/core/CreationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/race/CarBehaviour.h"

namespace Game::Race::Test {

// A small car puppet built by hand the way a car template is laid out: a root with a rigid body, an
// out-of-control pivot, a drift pivot, a chassis resting at (0, 0.2, 0) with brake lights, four wheels of
// `radius` at (+-0.8, 0, +-1.4) under the drift pivot (the front-left and rear-right with steering parents of
// their own, the other two left for creation to give them one), the behind-the-car camera anchor, two skid
// positions, two nitro lane systems and one uber-nitro one.
struct TestCar {
    Engine::GameObject* root = nullptr;
    CarBehaviour* car = nullptr;
    Engine::GameObject* outOfControl = nullptr;
    Engine::GameObject* drift = nullptr;
    Engine::GameObject* chassis = nullptr;
    Engine::GameObject* brakeLights = nullptr;
    Engine::Transform* camera01 = nullptr;
    std::array<Engine::GameObject*, CarBehaviour::kWheelCount> wheels{};
    std::array<Engine::GameObject*, 2> ownSteers{};  // front-left, rear-right
    std::array<Engine::ParticleSystem*, 3> lane{};   // nitro, nitro, uber nitro
    std::array<Engine::Transform*, 2> skidPositions{};
};

// Emission starts switched off, so a lane system found emitting later was switched on after this.
inline Engine::ParticleSystem* LaneSystem(Engine::Transform* parent, const char* name) {
    auto* system = Engine::GameObject::Create(name, parent)->AddComponent<Engine::ParticleSystem>();
    system->SetEmissionEnabled(false);
    return system;
}

inline TestCar MakeTestCar(float radius = 0.3f) {
    using Engine::GameObject;
    using Engine::Vector3;
    // Open until the function returns, so it closes only after the last setter has given the car
    // its parts.
    const Engine::CreationBatch batch;
    TestCar t;
    t.root = GameObject::Create("Car");
    t.root->AddComponent<Engine::Rigidbody>();
    t.outOfControl = GameObject::Create("OutOfControlPivot", t.root->transform());
    t.drift = GameObject::Create("DriftPivot", t.outOfControl->transform());
    t.chassis = GameObject::Create("Chassis", t.drift->transform());
    t.chassis->transform()->SetLocalPosition(Vector3(0.0f, 0.2f, 0.0f));
    t.brakeLights = GameObject::Create("BrakeLights", t.chassis->transform());
    t.brakeLights->SetActive(false);
    t.camera01 = GameObject::Create("Camera01", t.root->transform())->transform();
    t.camera01->SetLocalPosition(Vector3(0.0f, 1.0f, -6.0f));
    t.camera01->SetLocalEulerAngles(Vector3(8.0f, 0.0f, 0.0f));
    // Not kept in the result; a test can reach it only through the car or the hierarchy.
    GameObject* front = GameObject::Create("PointCarFront", t.root->transform());
    front->transform()->SetLocalPosition(Vector3(0.0f, 0.5f, 2.0f));

    t.car = t.root->AddComponent<CarBehaviour>();
    // Listed in the numeric order of CarBehaviour::Wheel, because the loop uses the same w for the
    // slot and the hub. Changing one order without the other would put wheels in the wrong
    // corners.
    const std::array<Vector3, 4> hubs{Vector3(-0.8f, 0.0f, 1.4f), Vector3(0.8f, 0.0f, 1.4f),
                                      Vector3(-0.8f, 0.0f, -1.4f), Vector3(0.8f, 0.0f, -1.4f)};
    for (int w = 0; w < CarBehaviour::kWheelCount; ++w) {
        const auto slot = static_cast<CarBehaviour::Wheel>(w);
        Engine::Transform* parent = t.drift->transform();
        // These two slots cover both cases on each axle: one wheel with its own steering parent,
        // one without. The steering object takes the hub position, and the wheel then hangs under
        // it.
        if (slot == CarBehaviour::FrontLeft || slot == CarBehaviour::RearRight) {
            GameObject* steer = GameObject::Create("OwnSteer", parent);
            steer->transform()->SetLocalPosition(hubs[static_cast<std::size_t>(w)]);
            t.car->SetWheelSteer(slot, steer);
            t.ownSteers[slot == CarBehaviour::FrontLeft ? 0 : 1] = steer;
            parent = steer->transform();
        }
        GameObject* wheel = GameObject::Create("Wheel", parent);
        // Only a wheel directly under the drift pivot needs the hub offset. Under a steering
        // parent it stays at the local origin; setting it again would put the front-left wheel at
        // (-1.6, 0, 2.8).
        if (parent == t.drift->transform())
            wheel->transform()->SetLocalPosition(hubs[static_cast<std::size_t>(w)]);
        wheel->AddComponent<Engine::SphereCollider>()->SetRadius(radius);
        t.wheels[static_cast<std::size_t>(w)] = wheel;
        t.car->SetWheel(slot, wheel);
    }
    for (std::size_t i = 0; i < t.skidPositions.size(); ++i) {
        t.skidPositions[i] = GameObject::Create("Skid", t.drift->transform())->transform();
        // Below the two rear hubs, left first. The height of -0.3 matches the default radius and
        // does not follow another `radius` passed in.
        t.skidPositions[i]->SetLocalPosition(Vector3(i == 0 ? -0.8f : 0.8f, -0.3f, -1.4f));
    }
    // The order matters: the setters below take the first two as nitro systems and the third as
    // the uber-nitro one.
    t.lane = {LaneSystem(t.root->transform(), "Nitro A"), LaneSystem(t.root->transform(), "Nitro B"),
              LaneSystem(t.root->transform(), "Uber")};
    t.car->SetCamera01(t.camera01);
    t.car->SetCarRotateOutOfControlPivot(t.outOfControl);
    t.car->SetCarDriftPivot(t.drift);
    t.car->SetCarChassisRoot(t.chassis);
    t.car->SetBrakeLights(t.brakeLights);
    t.car->SetPointCarFront(front->transform());
    t.car->SetSkidParticleSystemPositions({t.skidPositions[0], t.skidPositions[1]});
    t.car->SetPatternLaneNitroParticleSystems({t.lane[0], t.lane[1]});
    t.car->SetPatternLaneUberNitroParticleSystems({t.lane[2]});
    return t;
}

}  // namespace Game::Race::Test
