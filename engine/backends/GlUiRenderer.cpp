/*
 * Draws a finished UI list in one pass: the whole list's vertices and indices are uploaded once,
 * then each batch draws its own index range with its own texture. Batches go in list order with no
 * depth test, so later ones cover earlier ones. The target framebuffer must be bound beforehand.
 */
#include "engine/backends/GlUiRenderer.h"

#include <cstddef>

#include "engine/backends/GlBuffers.h"
#include "engine/backends/GlTextureCache.h"
#include "engine/ui/UIDrawList.h"

namespace Engine {

GlUiRenderer::GlUiRenderer(GlProgram& program) : program_(program) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    BindGlAttributes(static_cast<GLsizei>(sizeof(UIVertex)),
                     {{0, 2, GL_FLOAT, GL_FALSE, offsetof(UIVertex, position)},
                      {1, 2, GL_FLOAT, GL_FALSE, offsetof(UIVertex, uv)},
                      {2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UIVertex, color)}});
    // The vertex array remembers this binding, so it must be made while the array is bound; `Draw`
    // then gets the index buffer back with the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
}

GlUiRenderer::~GlUiRenderer() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

int GlUiRenderer::Draw(const UIDrawList& list, int width, int height, GlTextureCache& textures) {
    if (list.empty()) return 0;
    glBindVertexArray(vertexArray_);
    // Unlike the index buffer, this binding is not part of the vertex array and has to be repeated
    // before the upload.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    GlStreamUpload(GL_ARRAY_BUFFER, vertexCapacity_,
                   static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UIVertex)),
                   list.vertices().data());
    GlStreamUpload(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_,
                   static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
                   list.indices().data());

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque frame stays opaque: source 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(program_[GlUniform::ScreenSize], static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program_[GlUniform::MainTex], 0);
    // A uniform never set is 0, which would make the UI invisible.
    glUniform1f(program_[GlUniform::Opacity], 1.0f);
    // Comes before the loop because `Sample` may itself bind textures on the active unit.
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    for (const UIDrawBatch& batch : list.batches()) {
        glBindTexture(GL_TEXTURE_2D, textures.Sample(batch.texture));
        // The offset is in bytes: a first index of 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       GlBufferOffset(batch.firstIndex * sizeof(std::uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    // Depth writes come back on because the mask also blocks depth clears; blending stays on and
    // depth testing off for whoever draws next.
    glDepthMask(GL_TRUE);
    return calls;
}

}  // namespace Engine
