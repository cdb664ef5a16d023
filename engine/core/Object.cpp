#include "engine/core/Object.h"

namespace Engine {
namespace {
int g_nextInstanceId = 0;  // main thread only, like every engine object
}  // namespace

Object::Object() : life_(std::make_shared<LifeToken>()), instanceId_(++g_nextInstanceId) {}

Object::~Object() {
    life_->alive = false;
}

}  // namespace Engine
