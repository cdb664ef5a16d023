/*
 * Keeps the problem and the path apart and rebuilds the message after each change, so what() can
 * hand out a stored string.
 */
#include "engine/core/JsonError.h"

#include <utility>

namespace Engine {

JsonError::JsonError(std::string problem) : problem_(std::move(problem)) {
    Compose();
}

void JsonError::PrependKey(std::string_view key) {
    constexpr std::size_t kMaxKey = 64;
    std::string segment = ".";
    segment.append(key.substr(0, kMaxKey));
    if (key.size() > kMaxKey) segment += "...";
    // Inserted in front because the innermost key or index arrives first.
    path_.insert(0, segment);
    Compose();
}

void JsonError::PrependIndex(std::size_t index) {
    path_.insert(0, "[" + std::to_string(index) + "]");
    Compose();
}

void JsonError::Compose() {
    // Without a path the problem stands alone, with no "$" before it.
    message_ = path_.empty() ? problem_ : "$" + path_ + ": " + problem_;
}

}  // namespace Engine
