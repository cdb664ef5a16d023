#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/GlFrameTarget.h"
#include "engine/backends/GlMeshCache.h"
#include "engine/backends/GlProgram.h"
#include "engine/backends/GlTextureCache.h"
#include "engine/backends/GlUiRenderer.h"
#include "engine/backends/TtfGlyphSource.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RgbaImage.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIDrawListBuilder.h"

namespace Engine {

class Material;
class RenderTexture;
class World;

// Draws the render model with OpenGL 3.3 into the current context: every camera's list as it is submitted,
// then, at the frame's end, the world's canvases over the 3D world. It draws into its own frame buffers of
// the screen's size (multisampled where the driver offers it), which the window shows and screenshots read.
class GlRenderBackend : public IRenderBackend {
  public:
    struct Settings {
        int samples = 4;
    };
    // What the last frame drew.
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        std::uint64_t triangles = 0;
        int uiDrawCalls = 0;
        std::size_t uiTriangles = 0;
    };

    // Compiles the shader table and finds the fonts; null with a message when either fails. Needs a current
    // OpenGL 3.3 core context.
    static std::unique_ptr<GlRenderBackend> Create(World& world, const Settings& settings,
                                                   std::string& error);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    void BeginFrame() override;
    void Submit(const CameraDrawList& list) override;
    void EndFrame() override;

    // The last frame's pixels (rows from the bottom, as RgbaImage keeps them), opaque.
    RgbaImage ReadFrame() const;
    // What a camera last drew into a render texture (its pixels stay on the GPU otherwise).
    RgbaImage ReadTexture(const RenderTexture& texture);
    // Shows the last frame in the window's buffer of that size (the caller swaps).
    void PresentTo(int windowWidth, int windowHeight) const;

    const FrameStats& lastFrame() const { return stats_; }
    int samples() const { return frame_.samples(); }
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    const GlMeshCache& meshes() const { return meshes_; }
    const UIDrawList& uiList() const { return uiList_; }
    TtfGlyphSource& glyphs() { return glyphs_; }

  private:
    enum class ProgramKind { Unlit, Lit, LensDirt, Sky, Ui, Count };
    GlRenderBackend(World& world, const Settings& settings);
    bool Build(std::string& error);
    GlProgram& ProgramFor(const Material& material);
    // Clears the camera's viewport by its flags; the gradient sky it leaves to `DrawSky` (true: draw it).
    bool Clear(const CameraDrawList& list);
    void DrawSky(const CameraDrawList& list, const Material& sky);
    void DrawOne(const CameraDrawList& list, const DrawItem& item);
    void DrawParticles(const CameraDrawList& list, const DrawItem& item, GlProgram& program);
    static void ApplyMaterialState(const Material& material);
    void SetMaterialUniforms(const CameraDrawList& list, GlProgram& program, const Material& material,
                             const Matrix4x4& model, bool hasNormals);
    // The texture to sample, never the one being drawn into.
    GLuint SampleTexture(const Texture* texture);
    void EnsureFrameTarget();

    World& world_;
    Settings settings_;
    std::vector<std::unique_ptr<GlProgram>> programs_;
    GlFrameTarget frame_;
    GlTextureCache textures_;
    GlMeshCache meshes_;
    std::unique_ptr<GlUiRenderer> ui_;
    TtfGlyphSource glyphs_;
    UIDrawListBuilder uiBuilder_;
    UIDrawList uiList_;

    GLuint emptyVertexArray_ = 0;  // the sky's triangle needs no attributes
    GLuint particleArray_ = 0;
    GLuint particleVertices_ = 0;
    GLuint particleIndices_ = 0;
    GLsizeiptr particleVertexCapacity_ = 0;
    GLsizeiptr particleIndexCapacity_ = 0;
    std::vector<GlVertex> particleScratch_;
    std::vector<std::uint32_t> particleIndexScratch_;

    const RenderTexture* currentTarget_ = nullptr;
    GLuint currentTargetColor_ = 0;
    FrameStats stats_;
    FrameStats building_;
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace Engine
