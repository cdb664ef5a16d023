/*
 * Draws each camera's list into an off-screen frame or a render texture, then lays the UI over the
 * frame. BeginFrame clears, Submit runs once per camera, and EndFrame draws the UI, resolves the
 * samples and ages the caches; after that PresentTo and ReadFrame read the resolved picture.
 * Submit passes items to DrawOne, which picks the program, sets blend, depth and cull state, fills
 * the uniforms and draws. GL state carries over between these steps, so each one sets what it
 * relies on, and the GL context must be current for all of them.
 */
#include "engine/backends/GlRenderBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/backends/GlBuffers.h"
#include "engine/backends/GlShaderSources.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace Engine {

namespace {

// Entry i here and in kLensAlpha fill slot i of the program's two lens arrays, so both tables must
// keep the same order.
constexpr std::array<std::string_view, 4> kLensPos{"_LensPos1", "_LensPos2", "_LensPos3", "_LensPos4"};
constexpr std::array<std::string_view, 4> kLensAlpha{"_LensAlpha1", "_LensAlpha2", "_LensAlpha3",
                                                     "_LensAlpha4"};
constexpr Color kErrorColor{1, 0, 1, 1};

// The matrix data is passed untransposed, which means GL reads it column by column.
void SetMatrix(GLint location, const Matrix4x4& m) {
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m.data);
}

void SetColor(GLint location, const Color& c) {
    if (location >= 0) glUniform4f(location, c.r, c.g, c.b, c.a);
}

// The inverse transpose of the upper 3 x 3 (normals stay square to surfaces under any scale).
std::array<float, 9> NormalMatrix(const Matrix4x4& model) {
    // `n` is filled column by column while inv.m takes (row, column), so passing (col, row) makes
    // the transpose. A model scaled by 2 along x has 0.5 there in its inverse, so normals shrink
    // along x while the surface stretches.
    const Matrix4x4 inv = model.inverse();
    std::array<float, 9> n{};
    for (std::size_t col = 0; col < 3; ++col) {
        for (std::size_t row = 0; row < 3; ++row)
            n[col * 3 + row] = inv.m(static_cast<int>(col), static_cast<int>(row));
    }
    return n;
}

// Shaders whose surfaces have a back: they drop faces turned away from the camera.
bool CullsBackFaces(const Shader& shader) {
    // Shaders not listed are drawn from both sides.
    const std::string_view name = shader.name();
    return name == Shader::kUnlitVertexColor || name == Shader::kLitDirectional ||
           name == Shader::kFloorReflection || name == Shader::kError;
}

GLint RoundPixel(float v) {
    return static_cast<GLint>(std::lround(v));
}

}  // namespace

GlRenderBackend::GlRenderBackend(World& world, const Settings& settings)
    : world_(world), settings_(settings) {}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(World& world, const Settings& settings,
                                                         std::string& error) {
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend(world, settings));
    if (!backend->Build(error)) return nullptr;
    return backend;
}

bool GlRenderBackend::Build(std::string& error) {
    struct Source {
        std::string_view name;
        const char* vertex;
        const char* fragment;
    };
    namespace S = GlShaderSources;
    // The order must follow ProgramKind, since programs_ is indexed by its values. The UI pairs
    // its own vertex shader with the unlit fragment shader, as the lens dirt does the other way
    // round.
    const std::array<Source, static_cast<std::size_t>(ProgramKind::Count)> sources{{
        {"unlit", S::kUnlitVertex, S::kUnlitFragment},
        {"lit", S::kLitVertex, S::kLitFragment},
        {"lens dirt", S::kUnlitVertex, S::kLensDirtFragment},
        {"sky", S::kSkyVertex, S::kSkyFragment},
        {"ui", S::kUiVertex, S::kUnlitFragment},
    }};
    for (const Source& s : sources) {
        auto program = std::make_unique<GlProgram>();
        if (!program->Build(s.name, s.vertex, s.fragment, error)) {
            error.insert(0, "a shader does not compile: ");
            return false;
        }
        programs_.push_back(std::move(program));
    }
    if (!glyphs_.Open(error)) return false;
    uiBuilder_.SetGlyphSource(&glyphs_);
    ui_ = std::make_unique<GlUiRenderer>(*programs_[static_cast<std::size_t>(ProgramKind::Ui)]);

    // Core OpenGL requires a vertex array to be bound for a draw even when no attribute is read,
    // as in DrawSky.
    glGenVertexArrays(1, &emptyVertexArray_);
    glGenVertexArrays(1, &particleArray_);
    glGenBuffers(1, &particleVertices_);
    glGenBuffers(1, &particleIndices_);
    glBindVertexArray(particleArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVertices_);
    BindGlVertexLayout();
    // Bound while particleArray_ is current, so the array remembers it; unbinding the array first
    // would lose the link.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndices_);
    glBindVertexArray(0);
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteVertexArrays(1, &particleArray_);
    glDeleteBuffers(1, &particleVertices_);
    glDeleteBuffers(1, &particleIndices_);
}

void GlRenderBackend::EnsureFrameTarget() {
    // Clamped because the screen can report 0, and a framebuffer needs at least one pixel each
    // way. Calls with an unchanged size and sample count do nothing.
    frame_.Resize(std::max(Screen::width(), 1), std::max(Screen::height(), 1), settings_.samples);
}

void GlRenderBackend::BeginFrame() {
    building_ = FrameStats{};
    EnsureFrameTarget();
    // Whatever no camera covers is black.
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.drawFramebuffer());
    // glClear obeys the scissor rectangle and the write masks, so anything left over from earlier
    // drawing would make the clear partial.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Shaders not named here, the error shader among them, fall to the unlit program. The sky program
// is not chosen here; DrawSky takes it directly.
GlProgram& GlRenderBackend::ProgramFor(const Material& material) {
    const std::string_view name = material.shader().name();
    ProgramKind kind = ProgramKind::Unlit;
    if (name == Shader::kLitDirectional || name == Shader::kFloorReflection) kind = ProgramKind::Lit;
    if (name == Shader::kLensDirt) kind = ProgramKind::LensDirt;
    return *programs_[static_cast<std::size_t>(kind)];
}

// Reading a texture that is attached to the framebuffer being drawn gives undefined results in GL.
GLuint GlRenderBackend::SampleTexture(const Texture* texture) {
    // A camera's own target cannot be read while it draws into it (a mirror seen in its own reflection):
    // it reads as black there.
    if (texture != nullptr && texture == currentTarget_) return textures_.black();
    return textures_.Sample(texture);
}

void GlRenderBackend::Submit(const CameraDrawList& list) {
    EnsureFrameTarget();
    GLuint framebuffer = frame_.drawFramebuffer();
    currentTarget_ = nullptr;
    currentTargetColor_ = 0;
    if (list.target != nullptr) {
        // A camera whose target is dead or has no area draws nothing at all, rather than falling
        // back to the screen.
        if (!list.target->IsAlive() || list.target->width() <= 0 || list.target->height() <= 0) return;
        const GlTextureCache::Target& t = textures_.TargetOf(*list.target);
        framebuffer = t.framebuffer;
        currentTarget_ = list.target;
        currentTargetColor_ = t.color;
    }
    const Rect& r = list.viewport;
    const GLint x = RoundPixel(r.x);
    const GLint y = RoundPixel(r.y);
    const GLint w = RoundPixel(r.width);
    const GLint h = RoundPixel(r.height);
    if (w <= 0 || h <= 0) return;
    ++building_.cameras;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(x, y, w, h);
    // The viewport does not limit glClear but the scissor does, so this keeps a camera's clear
    // inside its own rectangle when several share the screen.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    bool skyPending = Clear(list);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less, so that the sky at depth 1.0 still passes against a depth
    // buffer cleared to 1.0.
    glDepthFunc(GL_LEQUAL);
    // The sky lies on the far plane: drawn after the opaque surfaces that write over it, it shades only the
    // pixels they leave, and the picture is the same. It still comes before anything that blends.
    auto drawSky = [&] {
        if (!skyPending) return;
        DrawSky(list, *list.skybox);
        skyPending = false;
    };
    // Front faces wind clockwise here. A mirrored view reverses the winding on screen, so the test
    // is reversed with it.
    glFrontFace(list.invertCulling ? GL_CCW : GL_CW);
    for (const DrawItem& item : list.opaque) {
        // The opaque list may hold items that blend; the first of these needs the sky behind it
        // already. Later calls do nothing because skyPending is cleared.
        if (item.material->blendMode() != BlendMode::Opaque) drawSky();
        DrawOne(list, item);
    }
    // Covers the usual case where nothing in the opaque list blended, and a list with no opaque
    // items.
    drawSky();
    for (const DrawItem& item : list.transparent)
        DrawOne(list, item);
    // Left on, the scissor would also cut the clears and blits that follow.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    currentTarget_ = nullptr;
}

// Returns whether a gradient sky is still to be drawn, which Submit does later. The masks are set
// first because the last transparent material may have left depth writes off, and the depth clear
// would then do nothing.
bool GlRenderBackend::Clear(const CameraDrawList& list) {
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color& bg = list.backgroundColor;
    switch (list.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Without a gradient sky material a sky clear is the background colour.
            return list.clearFlags == CameraClearFlags::Skybox && list.skybox != nullptr &&
                   list.skybox->shader().name() == Shader::kSkyboxGradient;
        }
        case CameraClearFlags::Depth:
            // The colour stays, so this camera draws over the earlier ones without being hidden by
            // their depth.
            glClear(GL_DEPTH_BUFFER_BIT);
            return false;
        case CameraClearFlags::Nothing:
            return false;
    }
    return false;
}

void GlRenderBackend::DrawSky(const CameraDrawList& list, const Material& sky) {
    GlProgram& p = *programs_[static_cast<std::size_t>(ProgramKind::Sky)];
    // The sky turns with the camera but never moves with it.
    Matrix4x4 view = list.worldToCamera;
    // Column 3 holds the translation. With it zeroed, the inverse matrix turns screen positions
    // into view directions that do not depend on where the camera is.
    view.m(0, 3) = view.m(1, 3) = view.m(2, 3) = 0;
    glUseProgram(p.id());
    SetMatrix(p[GlUniform::InverseViewProjection], (list.projection * view).inverse());
    SetColor(p[GlUniform::Top], sky.GetColor("_TopColor"));
    SetColor(p[GlUniform::Horizon], sky.GetColor("_HorizonColor"));
    SetColor(p[GlUniform::Bottom], sky.GetColor("_BottomColor"));
    // Only where nothing has been drawn yet (the depth is still the cleared far plane).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The sky leaves the depth at the far plane, so it cannot hide anything drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVertexArray_);
    // One triangle with no vertex data bound; the vertex shader has to place the corners from the
    // vertex index alone.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++building_.drawCalls;
    building_.triangles += 1;
}

void GlRenderBackend::ApplyMaterialState(const Material& material) {
    switch (material.blendMode()) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::AlphaBlend:
            glEnable(GL_BLEND);
            // Alpha uses its own factors so that an opaque target stays opaque: source alpha 0.5
            // over 1 gives 0.5 + 1 * 0.5 = 1. The colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds the colour scaled by its alpha and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
    // Transparent surfaces are seen through: they leave the depth as it was.
    glDepthMask(material.isTransparent() ? GL_FALSE : GL_TRUE);
    if (CullsBackFaces(material.shader())) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// The program must already be in use, since glUniform writes to the current one. GL ignores
// location -1, so plain calls need no test; the tests below save the work of preparing values the
// program does not read.
void GlRenderBackend::SetMaterialUniforms(const CameraDrawList& list, GlProgram& p, const Material& material,
                                          const Matrix4x4& model, bool hasNormals) {
    const std::string_view shader = material.shader().name();
    const bool error = shader == Shader::kError;
    // Applied right to left: model to world, world to camera, camera to clip space.
    SetMatrix(p[GlUniform::Mvp], list.projection * list.worldToCamera * model);
    SetMatrix(p[GlUniform::Model], model);
    if (p[GlUniform::NormalMatrix] >= 0) {
        const std::array<float, 9> n = NormalMatrix(model);
        glUniformMatrix3fv(p[GlUniform::NormalMatrix], 1, GL_FALSE, n.data());
    }
    // The error shader ignores the material's look: fixed magenta, no vertex colour and a white
    // texture.
    SetColor(p[GlUniform::Color], error ? kErrorColor : material.color());
    glUniform1f(p[GlUniform::UseVertexColor], error ? 0.0f : 1.0f);
    glUniform1f(p[GlUniform::Opacity],
                shader == Shader::kTransparentOpacity ? material.GetFloat("_Opacity") : 1.0f);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, error ? textures_.white() : SampleTexture(material.mainTexture()));
    glUniform1i(p[GlUniform::MainTex], 0);

    // The light direction stands for the whole lighting group, so programs without it skip the
    // reflection inputs too.
    if (p[GlUniform::LightDirection] >= 0) {
        const SceneLighting& l = list.lighting;
        // A zero vector has no direction to normalize, so +z stands in for it.
        const Vector3 d = l.direction.sqrMagnitude() > 0 ? l.direction.normalized() : Vector3(0, 0, 1);
        // Without a directional light the colour is multiplied by 0, which leaves the ambient
        // term.
        const float k = l.hasDirectional ? l.intensity : 0.0f;
        glUniform3f(p[GlUniform::LightDirection], d.x, d.y, d.z);
        glUniform3f(p[GlUniform::LightColor], l.color.r * k, l.color.g * k, l.color.b * k);
        glUniform3f(p[GlUniform::Ambient], l.ambient.r, l.ambient.g, l.ambient.b);
        glUniform3f(p[GlUniform::Eye], list.position.x, list.position.y, list.position.z);
        glUniform1f(p[GlUniform::HasNormals], hasNormals ? 1.0f : 0.0f);
        // Without pixel lights (a reflection's render) the light is worked out per vertex.
        glUniform1f(p[GlUniform::PerPixel], list.pixelLightCount > 0 ? 1.0f : 0.0f);

        // Strength stays 0 and the texture black unless a living reflection texture is found that
        // is not the one being drawn into. Both are set for every lit draw, because uniforms and
        // texture bindings would otherwise keep the previous material's values.
        float strength = 0.0f;
        GLuint reflection = textures_.black();
        if (shader == Shader::kFloorReflection) {
            const Texture* mirrored = material.GetTexture("_ReflectionTex");
            if (mirrored != nullptr && mirrored != currentTarget_ && mirrored->IsAlive()) {
                reflection = textures_.Sample(mirrored);
                strength = std::clamp(material.GetFloat("_ReflectionStrength"), 0.0f, 1.0f);
            }
            SetMatrix(p[GlUniform::ProjMatrix], material.GetMatrix("_ProjMatrix"));
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, reflection);
        glUniform1i(p[GlUniform::ReflectionTex], 1);
        glUniform1f(p[GlUniform::ReflectionStrength], strength);
        // Unit 0 is made active again so that later texture binds do not replace the reflection.
        glActiveTexture(GL_TEXTURE0);
    }
    if (p[GlUniform::Viewport] >= 0) {
        const Rect& r = list.viewport;
        glUniform4f(p[GlUniform::Viewport], r.x, r.y, r.width, r.height);
        std::array<float, 16> positions{};
        std::array<float, 4> alphas{};
        for (std::size_t i = 0; i < 4; ++i) {
            const Vector4 v = material.GetVector(kLensPos[i]);
            // Packed as four floats per lens: lens 2 takes positions 8 to 11.
            positions[i * 4] = v.x;
            positions[i * 4 + 1] = v.y;
            positions[i * 4 + 2] = v.z;
            positions[i * 4 + 3] = v.w;
            alphas[i] = material.GetFloat(kLensAlpha[i]);
        }
        glUniform4fv(p[GlUniform::LensPos], 4, positions.data());
        glUniform1fv(p[GlUniform::LensAlpha], 4, alphas.data());
    }
}

// Items that cannot be drawn are skipped without an error and are not counted in the statistics.
void GlRenderBackend::DrawOne(const CameraDrawList& list, const DrawItem& item) {
    if (item.material == nullptr || !item.material->IsAlive()) return;
    const Material& material = *item.material;
    GlProgram& program = ProgramFor(material);
    glUseProgram(program.id());
    ApplyMaterialState(material);
    // Branches off before the mesh checks, since particles build their own geometry and need no
    // mesh.
    if (item.kind == DrawKind::Particles) {
        DrawParticles(list, item, program);
        return;
    }
    if (item.mesh == nullptr || !item.mesh->IsAlive()) return;
    const GlMeshCache::Entry& mesh = meshes_.Get(*item.mesh);
    // Checked against the uploaded copy, so an item naming a submesh the mesh does not have draws
    // nothing.
    if (item.subMesh < 0 || static_cast<std::size_t>(item.subMesh) >= mesh.subMeshes.size()) return;
    const GlMeshCache::SubMesh& sub = mesh.subMeshes[static_cast<std::size_t>(item.subMesh)];
    if (sub.indexCount == 0) return;
    SetMaterialUniforms(list, program, material, item.localToWorld, mesh.hasNormals);
    glBindVertexArray(mesh.vertexArray);
    // The start is given in bytes: firstIndex 6 becomes offset 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                   GlBufferOffset(sub.firstIndex * sizeof(std::uint32_t)));
    glBindVertexArray(0);
    ++building_.drawCalls;
    building_.triangles += sub.indexCount / 3;
}

void GlRenderBackend::DrawParticles(const CameraDrawList& list, const DrawItem& item, GlProgram& program) {
    const std::size_t first = item.firstParticle;
    // Clamps the range to the particles present: with 100 in the list, first 90 and count 20 leave
    // 10. The inner min keeps the unsigned subtraction from wrapping when first lies past the end,
    // so first 150 leaves 0.
    const std::size_t count =
        std::min(item.particleCount, list.particles.size() - std::min(first, list.particles.size()));
    if (count == 0) return;
    // Squares facing the camera: along its right and up axes, as the view matrix's first two rows give them.
    const Matrix4x4& v = list.worldToCamera;
    const Vector3 right = Vector3(v.m(0, 0), v.m(0, 1), v.m(0, 2)).normalized();
    const Vector3 up = Vector3(v.m(1, 0), v.m(1, 1), v.m(1, 2)).normalized();
    particleScratch_.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const RenderParticle& p = list.particles[first + i];
        // Half the size each way from the centre: a particle of size 2 reaches 1 to each side.
        const Vector3 r = right * (p.size * 0.5f);
        const Vector3 u = up * (p.size * 0.5f);
        GlVertex* q = &particleScratch_[i * 4];
        // Corners go bottom left, top left, top right, bottom right as the camera sees them, and
        // the texture coordinates follow the same order.
        q[0] = {p.position - r - u, Vector3::zero(), p.color, Vector2(0, 0)};
        q[1] = {p.position - r + u, Vector3::zero(), p.color, Vector2(0, 1)};
        q[2] = {p.position + r + u, Vector3::zero(), p.color, Vector2(1, 1)};
        q[3] = {p.position + r - u, Vector3::zero(), p.color, Vector2(1, 0)};
    }
    glBindVertexArray(particleArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVertices_);
    GlStreamUpload(GL_ARRAY_BUFFER, particleVertexCapacity_,
                   static_cast<GLsizeiptr>(particleScratch_.size() * sizeof(GlVertex)),
                   particleScratch_.data());
    // Square i uses vertices 4i to 4i + 3, so square 1 is 4, 5, 6 and 4, 6, 7. The pattern is the
    // same for every batch: after 10 squares, a batch of 4 reuses the start of the buffer, while
    // one of 12 appends two squares and uploads all 72 indices.
    if (particleIndexScratch_.size() < count * 6) {
        // The index pattern of squares only grows.
        const std::size_t from = particleIndexScratch_.size() / 6;
        for (std::size_t i = from; i < count; ++i) {
            const auto b = static_cast<std::uint32_t>(i * 4);
            particleIndexScratch_.insert(particleIndexScratch_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        GlStreamUpload(GL_ELEMENT_ARRAY_BUFFER, particleIndexCapacity_,
                       static_cast<GLsizeiptr>(particleIndexScratch_.size() * sizeof(std::uint32_t)),
                       particleIndexScratch_.data());
    }
    // Squares are seen from the front from any side.
    glDisable(GL_CULL_FACE);
    // The corners are already in world space, so the model matrix is the identity. They carry zero
    // normals, hence hasNormals is false.
    SetMaterialUniforms(list, program, *item.material, Matrix4x4::identity(), false);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++building_.drawCalls;
    building_.triangles += count * 2;
}

void GlRenderBackend::EndFrame() {
    EnsureFrameTarget();
    // The UI is built after the cameras have drawn and goes into the same framebuffer before the
    // resolve, so it lies on top, is multisampled with the scene and appears in screenshots.
    uiBuilder_.Build(world_, uiList_);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.drawFramebuffer());
    building_.uiDrawCalls = ui_->Draw(uiList_, frame_.width(), frame_.height(), textures_);
    building_.uiTriangles = uiList_.triangleCount();
    frame_.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The caches age only after the last draw, so nothing drawn in this frame is released while
    // still needed.
    textures_.EndFrame();
    meshes_.EndFrame();
    // Published in one step, so stats_ describes a finished frame even while the next is being
    // counted.
    stats_ = building_;
    ++framesDrawn_;
}

// Shows what EndFrame last resolved; drawing done since then is not in it.
void GlRenderBackend::PresentTo(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.resolvedFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = windowWidth == frame_.width() && windowHeight == frame_.height();
    if (!same) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Equal sizes copy pixel for pixel. Otherwise the frame is stretched to fill the window with
    // linear filtering, without keeping its proportions.
    glBlitFramebuffer(0, 0, frame_.width(), frame_.height(), 0, 0, windowWidth, windowHeight,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RgbaImage GlRenderBackend::ReadFrame() const {
    RgbaImage image(frame_.width(), frame_.height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.resolvedFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL delivers the bottom row first, and the rows are kept in that order here.
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Blending can leave other alpha values in the frame, which would make a saved picture partly
    // see-through.
    for (Color32& c : image.pixels)
        c.a = 255;
    return image;
}

// Reads a camera's target rather than the frame, and unlike ReadFrame keeps the alpha as drawn.
// The size comes from the GPU copy, so the image matches the framebuffer being read.
RgbaImage GlRenderBackend::ReadTexture(const RenderTexture& texture) {
    const GlTextureCache::Target& t = textures_.TargetOf(texture);
    RgbaImage image(t.width, t.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

}  // namespace Engine
