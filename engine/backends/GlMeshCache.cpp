/*
 * Turns meshes into interleaved vertex and index buffers on the GPU and keeps them by instance id.
 * Get stamps an entry with the current frame and uploads when the entry is new or its version is
 * stale; EndFrame advances the frame and drops old entries. The scratch vectors are shared by all
 * uploads, so their capacity is reused.
 */
#include "engine/backends/GlMeshCache.h"

#include <cstddef>

#include "engine/backends/GlBuffers.h"
#include "engine/render/Mesh.h"

namespace Engine {

// The colour bytes are normalized, so 255 reaches the shader as 1.0. The locations must match the
// inputs of the shaders drawn with this layout.
void BindGlVertexLayout() {
    BindGlAttributes(static_cast<GLsizei>(sizeof(GlVertex)),
                     {{0, 3, GL_FLOAT, GL_FALSE, offsetof(GlVertex, position)},
                      {1, 3, GL_FLOAT, GL_FALSE, offsetof(GlVertex, normal)},
                      {2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(GlVertex, color)},
                      {3, 2, GL_FLOAT, GL_FALSE, offsetof(GlVertex, uv)}});
}

GlMeshCache::~GlMeshCache() {
    for (auto& [id, e] : entries_)
        Release(e);
}

void GlMeshCache::Release(Entry& e) {
    if (e.vertexArray != 0) glDeleteVertexArrays(1, &e.vertexArray);
    if (e.vertexBuffer != 0) glDeleteBuffers(1, &e.vertexBuffer);
    if (e.indexBuffer != 0) glDeleteBuffers(1, &e.indexBuffer);
    e.vertexArray = e.vertexBuffer = e.indexBuffer = 0;
}

// The reference stays valid while other meshes are added, but not past the EndFrame that drops the
// entry.
const GlMeshCache::Entry& GlMeshCache::Get(const Mesh& mesh) {
    Entry& e = entries_[mesh.GetInstanceID()];
    e.lastUsed = frame_;
    // A new entry's version is 0, which a mesh could also have, so the missing vertex array is
    // tested as well.
    if (e.vertexArray == 0 || e.version != mesh.version()) Upload(e, mesh);
    return e;
}

void GlMeshCache::Upload(Entry& e, const Mesh& mesh) {
    if (e.vertexArray == 0) {
        glGenVertexArrays(1, &e.vertexArray);
        glGenBuffers(1, &e.vertexBuffer);
        glGenBuffers(1, &e.indexBuffer);
        glBindVertexArray(e.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, e.vertexBuffer);
        BindGlVertexLayout();
        // The vertex array records this binding, so drawing later needs only the vertex array
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indexBuffer);
    }
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& colors = mesh.colors32();
    const auto& uvs = mesh.uv();
    vertices_.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        GlVertex& v = vertices_[i];
        v.position = positions[i];
        v.normal = normals.empty() ? Vector3::zero() : normals[i];
        // A mesh without colours is white.
        v.color = colors.empty() ? Color32(255, 255, 255, 255) : colors[i];
        v.uv = uvs.empty() ? Vector2::zero() : uvs[i];
    }
    indices_.clear();
    e.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        SubMesh sub;
        // All submeshes share one index buffer; firstIndex counts indices, not bytes.
        sub.firstIndex = static_cast<std::uint32_t>(indices_.size());
        const std::vector<int>& ix = mesh.GetIndices(s);
        if (mesh.GetTopology(s) == MeshTopology::Quads) {
            for (std::size_t i = 0; i + 3 < ix.size(); i += 4) {
                // A quad 0, 1, 2, 3 becomes 0, 1, 2 and 0, 2, 3, which keeps its winding. One to
                // three leftover indices at the end are dropped.
                for (const int k : {ix[i], ix[i + 1], ix[i + 2], ix[i], ix[i + 2], ix[i + 3]})
                    indices_.push_back(static_cast<std::uint32_t>(k));
            }
        } else {
            for (const int k : ix)
                indices_.push_back(static_cast<std::uint32_t>(k));
        }
        sub.indexCount = static_cast<std::uint32_t>(indices_.size()) - sub.firstIndex;
        e.subMeshes.push_back(sub);
    }
    // The vertex array brings its index buffer with it, but the vertex buffer binding is not part
    // of it and is set separately.
    glBindVertexArray(e.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, e.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GlVertex)),
                 vertices_.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    e.hasNormals = !normals.empty();
    e.version = mesh.version();
    ++e.uploads;
    ++uploads_;
}

void GlMeshCache::EndFrame() {
    // With kKeepFrames at 600, a mesh last used in frame 10 survives frame 610 and goes when the
    // counter reaches 611.
    ForgetUnused(entries_, ++frame_, kKeepFrames, Release);
}

}  // namespace Engine
