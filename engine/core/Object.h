#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class World;

// Shared liveness flag of one engine object; handles keep it, so they can tell that the object is gone.
struct LifeToken {
    bool alive = true;
};

// Base of every engine object (game objects and components): an instance id and a liveness token.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

  protected:
    void MarkDead() { life_->alive = false; }

  private:
    friend class World;
    std::shared_ptr<LifeToken> life_;
    int instanceId_;
};

// Weak handle to an engine object: reads as null once the object has been destroyed. Game code keeps these;
// raw pointers are only held for the duration of a call.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), life_(object ? object->lifeToken() : nullptr) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    // Dereferencing a handle whose object is gone (or that never had one) is a fault of the caller: debug
    // builds stop at it; get() and the bool test are the way to ask.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    // True for a handle that once pointed at an object that is now destroyed.
    bool IsDestroyed() const { return life_ && !life_->alive; }

    template <typename U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

  private:
    T* Checked() const {
        T* object = get();
        assert(object != nullptr && "a Ref to a destroyed object, or to none, was dereferenced");
        return object;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

// True when the pointer is non-null and its object has not been destroyed.
inline bool IsAlive(const Object* o) {
    return o != nullptr && o->IsAlive();
}

}  // namespace Engine
