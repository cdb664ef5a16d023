#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/EngineCallScope.h"

namespace Engine {

// Multicast notification. Handlers are identified by (object, member function) or by the token returned when
// a plain callable is added; adding the same handler twice calls it twice, removing it takes the last one
// added. Raising iterates a snapshot: handlers added or removed during a raise take effect from the next
// raise. Objects a handler destroys are freed when the raise ends. Like every engine object, an event
// belongs to the main thread.
template <typename... Args>
class Event {
  public:
    using Token = std::uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <typename C, typename R, typename... P>
    void Add(C* object, R (C::*method)(P...)) {
        Insert(MakeKey(object, method), [object, method](Args... a) { (object->*method)(a...); });
    }
    template <typename C, typename R, typename... P>
    void Remove(C* object, R (C::*method)(P...)) {
        Erase(MakeKey(object, method));
    }
    // Convenience for the "remove, then add" idiom that keeps a handler attached exactly once.
    template <typename C, typename R, typename... P>
    void AddOnce(C* object, R (C::*method)(P...)) {
        Remove(object, method);
        Add(object, method);
    }

    Token Add(std::function<void(Args...)> fn) {
        Token token = ++nextToken_;
        Key key{};
        key.token = token;
        Insert(key, std::move(fn));
        return token;
    }
    void Remove(Token token) {
        if (token == 0) return;
        Key key{};
        key.token = token;
        Erase(key);
    }

    void Clear() { handlers_.reset(); }
    bool Empty() const { return !handlers_ || handlers_->empty(); }
    std::size_t Count() const { return handlers_ ? handlers_->size() : 0; }

    void Raise(Args... args) const {
        // Holding the list keeps it alive even if a handler replaces handlers_ meanwhile.
        std::shared_ptr<const List> snapshot = handlers_;
        if (!snapshot) return;
        // A raise may come from outside any engine call (the window backend's focus and pause): what a
        // handler destroys is freed only when it ends, so later handlers in the snapshot never call freed
        // memory.
        const EngineCallScope scope;
        for (const Entry& e : *snapshot)
            e.fn(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

  private:
    struct Key {
        const void* object = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        Token token = 0;
        bool operator==(const Key& o) const {
            return object == o.object && method == o.method && token == o.token;
        }
    };
    struct Entry {
        Key key;
        std::function<void(Args...)> fn;
    };
    using List = std::vector<Entry>;

    template <typename C, typename M>
    static Key MakeKey(C* object, M method) {
        static_assert(sizeof(M) <= sizeof(Key::method), "member pointer too large");
        Key key{};
        key.object = object;
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }

    void Insert(const Key& key, std::function<void(Args...)> fn) {
        auto next = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
        next->push_back(Entry{key, std::move(fn)});
        handlers_ = std::move(next);
    }
    void Erase(const Key& key) {
        if (!handlers_) return;
        for (std::size_t i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i].key == key) {
                auto next = std::make_shared<List>(*handlers_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                handlers_ = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> handlers_;
    Token nextToken_ = 0;
};

}  // namespace Engine
