#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {

class Mesh;

// The vertex layout meshes and particles are drawn with: position, normal, colour (bytes), texture
// coordinate, at attribute locations 0 to 3.
struct GlVertex {
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv;
};

// Binds the GlVertex layout to the vertex array and buffer bound now.
void BindGlVertexLayout();

// The window backend's GPU copies of the model's meshes, by instance id: uploaded at first use and again only
// when the mesh's version changes (quads become two triangles each); copies unused for a while go.
class GlMeshCache {
  public:
    struct SubMesh {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    struct Entry {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        std::vector<SubMesh> subMeshes;
        bool hasNormals = false;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
        std::uint64_t uploads = 0;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The uploaded copy of `mesh`, current with its version.
    const Entry& Get(const Mesh& mesh);
    void EndFrame();
    std::size_t size() const { return entries_.size(); }
    // How many uploads the cache has made (a mesh is uploaded again only after a change).
    std::uint64_t uploads() const { return uploads_; }
    static constexpr std::uint64_t kKeepFrames = 600;

  private:
    void Upload(Entry& e, const Mesh& mesh);
    static void Release(Entry& e);

    std::unordered_map<int, Entry> entries_;
    std::vector<GlVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::uint64_t frame_ = 0;
    std::uint64_t uploads_ = 0;
};

}  // namespace Engine
