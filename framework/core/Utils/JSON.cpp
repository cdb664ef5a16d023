/*
 * Rebuilds a JSON object with its members in name order. The public entry checks the root, then
 * SortObject and SortArray call each other down the tree, each returning a new value, so the input
 * stays unchanged.
 */
#include "framework/core/Utils/JSON.h"

#include <algorithm>
#include <vector>

namespace TessaroPlatform::Utils {

namespace {

Engine::JsonValue SortObject(const Engine::JsonValue& obj);

Engine::JsonValue SortArray(const Engine::JsonValue& array) {
    Engine::JsonValue out(Engine::JsonValue::value_t::array);
    for (const auto& item : array) {
        // Dropping nested arrays shifts later items down: [1,[2],{"b":3,"a":4}] becomes
        // [1,{"a":4,"b":3}].
        if (item.is_object())
            out.push_back(SortObject(item));
        else if (!item.is_array())
            out.push_back(item);
    }
    return out;
}

Engine::JsonValue SortObject(const Engine::JsonValue& obj) {
    const auto& members = obj.get_ref<const Engine::JsonValue::object_t&>();
    // Sorting pointers avoids copying whole subtrees; they stay valid because obj is not modified
    // here.
    std::vector<const Engine::JsonValue::object_t::value_type*> sorted;
    sorted.reserve(members.size());
    for (const auto& member : members)
        sorted.push_back(&member);
    // Stable, so members whose names compare equal would keep their relative order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->first < b->first; });

    Engine::JsonValue out(Engine::JsonValue::value_t::object);
    auto& result = out.get_ref<Engine::JsonValue::object_t&>();
    result.reserve(sorted.size());
    for (const auto* member : sorted) {
        const Engine::JsonValue& value = member->second;
        if (value.is_object())
            result.emplace_back(member->first, SortObject(value));
        else if (value.is_array())
            result.emplace_back(member->first, SortArray(value));
        else
            result.emplace_back(member->first, value);
    }
    return out;
}

}  // namespace

Engine::JsonValue JSON::SortPropertiesAlphabetically(const Engine::JsonValue& obj) {
    if (!obj.is_object())
        throw Engine::JsonError("expected an object, got " + Engine::JsonDetail::Describe(obj));
    return SortObject(obj);
}

}  // namespace TessaroPlatform::Utils
