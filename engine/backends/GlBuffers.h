#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Engine {

// GL takes offsets into the bound buffer as pointers.
inline const void* GlBufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// Writes `bytes` into the buffer bound at `target`, growing it first when it is too small (by doubling, so
// the size settles and later frames only write).
inline void GlStreamUpload(GLenum target, GLsizeiptr& capacity, GLsizeiptr bytes, const void* data) {
    if (bytes > capacity) {
        capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
        glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, bytes, data);
}

// One vertex attribute of an interleaved layout.
struct GlAttribute {
    GLuint location;
    GLint components;
    GLenum type;
    GLboolean normalized;
    std::size_t offset;
};

// Binds an interleaved layout of `stride` bytes to the vertex array and buffer bound now.
inline void BindGlAttributes(GLsizei stride, std::initializer_list<GlAttribute> attributes) {
    for (const GlAttribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, a.type, a.normalized, stride,
                              GlBufferOffset(a.offset));
    }
}

// Drops the entries of a cache (a map of entries with `lastUsed` frames) not used for more than `keep`
// frames, releasing each first.
template <typename Map, typename Release>
void ForgetUnused(Map& entries, std::uint64_t frame, std::uint64_t keep, Release release) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (frame - it->second.lastUsed > keep) {
            release(it->second);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
