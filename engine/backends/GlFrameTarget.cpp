/*
 * Owns the off-screen framebuffers a frame is drawn into. Resize builds a plain pair of buffers
 * and, when multisampling is on, a second multisampled pair; drawing goes to the second and
 * Resolve copies its colour into the first. Both Resize and Resolve change the framebuffer
 * bindings, so callers bind what they need afterwards.
 */
#include "engine/backends/GlFrameTarget.h"

#include <algorithm>

namespace Engine {

GlFrameTarget::~GlFrameTarget() {
    Release();
}

void GlFrameTarget::Release() {
    const GLuint framebuffers[] = {multisampled_, resolved_};
    const GLuint renderbuffers[] = {multisampledColor_, multisampledDepth_, resolvedColor_, resolvedDepth_};
    // GL ignores the name 0 in deletes, so absent buffers need no test; zeroing the names makes a
    // repeated Release harmless.
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(4, renderbuffers);
    multisampled_ = multisampledColor_ = multisampledDepth_ = 0;
    resolved_ = resolvedColor_ = resolvedDepth_ = 0;
}

void GlFrameTarget::Resize(int width, int height, int samples) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compares the requested count, not the capped one: with 8 asked and 4 offered, samples_ is 4
    // and would differ from 8 on every call, rebuilding the buffers each time.
    if (width == width_ && height == height_ && samples == requestedSamples_ && resolved_ != 0) return;
    Release();
    width_ = width;
    height_ = height;
    requestedSamples_ = samples;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::min(samples, static_cast<int>(maxSamples));
    if (samples_ < 2) samples_ = 0;

    auto make = [this](GLuint& framebuffer, GLuint& color, GLuint& depth, int count) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    };
    // A count of 0 gives ordinary single-sampled storage, so one helper serves both pairs.
    make(resolved_, resolvedColor_, resolvedDepth_, 0);
    if (samples_ > 1) make(multisampled_, multisampledColor_, multisampledDepth_, samples_);
}

void GlFrameTarget::Resolve() const {
    if (samples_ < 2) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
    // Both rectangles are the same size, as GL requires of a multisample resolve. Depth is not
    // copied.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace Engine
