/*
 * Turns the model's textures into GL names on demand, keeping one entry per instance id. `Sample`
 * sends render textures to `TargetOf`, so drawing into one and reading from it share the same
 * colour texture, while pictures are uploaded from their pixels. Both finish in `ApplySampling`,
 * which touches GL only when wrap or filter changed. `EndFrame` advances the frame count that
 * entries are stamped with. Every call that creates, changes or deletes a texture needs the GL
 * context current.
 */
#include "engine/backends/GlTextureCache.h"

#include "engine/backends/GlBuffers.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace Engine {

namespace {

// The lowest byte is red on a little-endian machine, so 0xFF000000 is opaque black. The filter
// must be set because GL's default minifying filter expects mipmaps, and without them the texture
// would be incomplete.
GLuint SolidTexture(std::uint32_t rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

}  // namespace

GlTextureCache::GlTextureCache() : white_(SolidTexture(0xFFFFFFFFu)), black_(SolidTexture(0xFF000000u)) {}

// The two solid textures live outside the entries, so they never age out and are deleted here by
// hand.
GlTextureCache::~GlTextureCache() {
    for (auto& [id, e] : entries_)
        Release(e);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &black_);
}

// `target.color` is the same GL name as `texture`, so it is deleted once, through `texture`. The
// reset to zeros is what tells `TargetOf` to build again.
void GlTextureCache::Release(Entry& e) {
    if (e.target.framebuffer != 0) glDeleteFramebuffers(1, &e.target.framebuffer);
    if (e.target.depth != 0) glDeleteRenderbuffers(1, &e.target.depth);
    if (e.texture != 0) glDeleteTextures(1, &e.texture);
    e = Entry{};
}

void GlTextureCache::ApplySampling(Entry& e, const Texture& texture) {
    const GLint wrap = texture.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint filter = texture.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // May return without binding anything, so callers must bind the texture they get back
    // themselves.
    if (wrap == e.wrap && filter == e.filter) return;
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    e.wrap = wrap;
    e.filter = filter;
}

GLuint GlTextureCache::Sample(const Texture* texture) {
    if (texture == nullptr || !texture->IsAlive() || texture->width() <= 0 || texture->height() <= 0)
        return white_;
    if (const auto* target = dynamic_cast<const RenderTexture*>(texture)) return TargetOf(*target).color;
    const auto* picture = dynamic_cast<const Texture2D*>(texture);
    if (picture == nullptr) return white_;

    Entry& e = entries_[texture->GetInstanceID()];
    e.lastUsed = frame_;
    if (e.texture == 0) glGenTextures(1, &e.texture);
    // A new entry has width 0, which differs from any size that passed the check above, so the
    // first upload happens even for version 0.
    if (e.version != texture->version() || e.width != texture->width() || e.height != texture->height()) {
        // Rows from the bottom, as the texture keeps them.
        glBindTexture(GL_TEXTURE_2D, e.texture);
        // RGBA rows are multiples of four bytes, such as 12 for a width of 3, so this alignment
        // reads them without padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, picture->image().pixels.data());
        e.version = texture->version();
        e.width = texture->width();
        e.height = texture->height();
        // Zero is none of the GL wrap or filter values used here, which forces `ApplySampling` to
        // set them all.
        e.wrap = e.filter = 0;
    }
    ApplySampling(e, *texture);
    return e.texture;
}

// The reference points into the map: it survives other insertions, but not the removal of its
// entry.
const GlTextureCache::Target& GlTextureCache::TargetOf(const RenderTexture& texture) {
    Entry& e = entries_[texture.GetInstanceID()];
    e.lastUsed = frame_;
    const bool wantsDepth = texture.depth() > 0;
    // Only having or lacking depth matters, not the number of bits: going from 16 to 24 keeps the
    // buffer, going to 0 rebuilds the target.
    if (e.target.framebuffer != 0 &&
        (e.width != texture.width() || e.height != texture.height() || (e.target.depth != 0) != wantsDepth))
        Release(e);
    if (e.target.framebuffer == 0) {
        e.width = texture.width();
        e.height = texture.height();
        glGenTextures(1, &e.texture);
        glBindTexture(GL_TEXTURE_2D, e.texture);
        // The null pointer reserves storage with undefined contents, which is why the clear below
        // is needed.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        e.wrap = e.filter = 0;
        glGenFramebuffers(1, &e.target.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, e.target.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
        if (wantsDepth) {
            glGenRenderbuffers(1, &e.target.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, e.target.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, e.width, e.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, e.target.depth);
        }
        // Until a camera draws into it, it reads as transparent black.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | (wantsDepth ? GL_DEPTH_BUFFER_BIT : 0));
        e.target.color = e.texture;
        e.target.width = e.width;
        e.target.height = e.height;
    }
    ApplySampling(e, texture);
    return e.target;
}

void GlTextureCache::EndFrame() {
    // Entries have no destructor that frees GL objects, so `Release` is handed along to do it.
    ForgetUnused(entries_, ++frame_, kKeepFrames, Release);
}

}  // namespace Engine
