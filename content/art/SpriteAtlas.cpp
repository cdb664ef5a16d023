/*
 * Turns a sprite list into one packed texture and publishes its rectangles as sprites. Build makes
 * one job per frame, packs their sizes, then paints the jobs in parallel into a shared pixel
 * buffer that becomes the texture. Jobs, sizes, packed rectangles and entries share one index, so
 * position i is the same frame in all four. Register passes on what Build has set, so it belongs
 * after it; RegisterBuiltIn runs the whole path from data file to registered sprites.
 */
#include "content/art/SpriteAtlas.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <numeric>
#include <stdexcept>

#include "content/art/EdgeBleed.h"
#include "content/art/Painter.h"
#include "content/art/ParallelFor.h"
#include "content/art/RecipeBook.h"
#include "content/art/SkylinePacker.h"
#include "content/art/SpriteListReader.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace Game::Content {
namespace {

using Engine::Color32;

// The texture over the composed pixels (rows from the bottom up, as a texture keeps them).
std::shared_ptr<const Engine::Texture2D> MakeTexture(int width, int height, std::vector<Color32> pixels) {
    Engine::RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return std::make_shared<Engine::Texture2D>(std::move(image));
}

// Copies the w x h `image` to `at` (rows `stride` apart) and repeats its outermost rows and columns
// `extrude` pixels outwards.
void Blit(const std::vector<Color32>& image, int w, int h, Color32* at, std::size_t stride, int extrude) {
    // Rows outside the image clamp to its nearest row: with h 4 and extrude 1, row runs from -1 to
    // 4 and reads source rows 0, 0, 1, 2, 3, 3. The target must have `extrude` free pixels on all
    // four sides of the rectangle.
    for (int row = -extrude; row < h + extrude; ++row) {
        const Color32* from =
            image.data() + static_cast<std::size_t>(std::clamp(row, 0, h - 1)) * static_cast<std::size_t>(w);
        // Both factors are signed because row can be negative; multiplied by the unsigned stride
        // it would wrap round.
        Color32* to = at + static_cast<std::ptrdiff_t>(row) * static_cast<std::ptrdiff_t>(stride);
        // The repeated rows are widened too, which fills the corners of the border with the
        // image's corner pixels.
        for (int e = 1; e <= extrude; ++e) {
            to[-e] = from[0];
            to[w - 1 + e] = from[w - 1];
        }
        std::copy(from, from + w, to);
    }
}

}  // namespace

Bitmap SpriteAtlas::PaintSprite(const SpriteEntry& item, int frame) {
    Bitmap bitmap(item.width, item.height);
    const SpriteRecipe* recipe = RecipeBook::Find(item.kind);
    if (recipe == nullptr) throw std::logic_error("no recipe paints a " + item.kind);
    Painter painter(bitmap);
    recipe->paint(painter, item, frame);
    return bitmap;
}

std::optional<SpriteAtlas> SpriteAtlas::Build(const SpriteList& list, std::string* error, unsigned threads) {
    SpriteAtlas atlas;
    // One job per sprite or frame.
    struct Job {
        // Points into list.sprites, which has to stay unchanged until the painting is done.
        const SpriteEntry* item;
        int frame;
    };
    std::vector<Job> jobs;
    std::vector<SkylinePacker::Size> sizes;
    for (const SpriteEntry& item : list.sprites) {
        // Checked here on the calling thread, so that a missing recipe does not first show up as
        // an exception inside a painting job.
        if (RecipeBook::Find(item.kind) == nullptr) throw std::logic_error("no recipe paints a " + item.kind);
        const std::vector<std::string> paths = item.ResourcePaths();
        for (std::size_t frame = 0; frame < paths.size(); ++frame) {
            jobs.push_back({&item, static_cast<int>(frame)});
            sizes.push_back({item.width, item.height});
            // The rectangle stays empty until the packing is known; the loop after Pack fills it
            // in by index.
            atlas.entries_.push_back({paths[frame], Engine::Rect(), item.pixelsPerUnit, item.slice});
        }
    }

    const int padding = list.atlas.padding;
    const std::optional<SkylinePacker::Layout> layout = SkylinePacker::Pack(sizes, list.atlas.width, padding);
    if (!layout) {
        if (error != nullptr)
            *error = "the sprites do not fit an atlas " + std::to_string(list.atlas.width) + " pixels wide";
        return std::nullopt;
    }
    atlas.width_ = list.atlas.width;
    atlas.height_ = layout->height;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const SkylinePacker::Placed& at = layout->rects[i];
        atlas.entries_[i].rect = Engine::Rect(static_cast<float>(at.x), static_cast<float>(at.y),
                                              static_cast<float>(at.width), static_cast<float>(at.height));
    }

    // Sprites are painted side by side: each writes only its own rectangle and half the gap round it.
    std::vector<Color32> pixels(
        static_cast<std::size_t>(atlas.width_) * static_cast<std::size_t>(atlas.height_),
        Color32(0, 0, 0, 0));
    // Each sprite may use half the gap: padding 2 gives a border of 1 pixel, padding 3 also gives
    // 1, and padding 0 or 1 gives none.
    const int extrude = padding / 2;
    // Largest first, so no big sprite is left to paint alone at the end.
    std::vector<std::size_t> order(jobs.size());
    // Indices are sorted instead of the jobs, since jobs, rectangles and entries must keep
    // matching positions and the entries stay in list order.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&sizes](std::size_t a, std::size_t b) {
        return sizes[a].width * sizes[a].height > sizes[b].width * sizes[b].height;
    });
    ParallelFor(
        order.size(),
        [&](std::size_t n) {
            const std::size_t i = order[n];
            // Painted and bled apart, then copied in: neighbours in the atlas share cache lines, and
            // threads working on them at once would keep taking those lines from each other.
            thread_local std::vector<Color32> image;
            const Job& job = jobs[i];
            const SkylinePacker::Placed& at = layout->rects[i];
            // The buffer is reused by the thread's next job, and resize does not clear what the
            // last one left, so WritePixels has to fill the whole rectangle.
            image.resize(static_cast<std::size_t>(at.width) * static_cast<std::size_t>(at.height));
            PaintSprite(*job.item, job.frame).WritePixels(image.data(), static_cast<std::size_t>(at.width));
            // Comes before Blit, so the repeated border is copied from the edge pixels as they are
            // after this step.
            BleedIntoClear(image, at.width, at.height);
            const auto stride = static_cast<std::size_t>(atlas.width_);
            Blit(image, at.width, at.height,
                 pixels.data() + static_cast<std::size_t>(at.y) * stride + static_cast<std::size_t>(at.x),
                 stride, extrude);
        },
        threads);
    // The buffer is moved away here, which relies on ParallelFor returning only when its jobs are
    // finished.
    atlas.texture_ = MakeTexture(atlas.width_, atlas.height_, std::move(pixels));
    return atlas;
}

const SpriteAtlas::Entry* SpriteAtlas::Find(std::string_view path) const {
    for (const Entry& e : entries_) {
        if (e.path == path) return &e;
    }
    return nullptr;
}

void SpriteAtlas::Register() const {
    for (const Entry& e : entries_)
        Engine::Resources::RegisterSprite(e.path, texture_, e.rect, e.pixelsPerUnit, e.border);
}

const SpriteAtlas* SpriteAtlas::RegisterBuiltIn() {
    // The language runs this initialiser once, even if several threads arrive together. A failure
    // is kept as well: after an unreadable file or a list that does not fit, later calls return
    // null without trying again. An exception is not kept, so the next call would start over.
    static const std::optional<SpriteAtlas> builtIn = []() -> std::optional<SpriteAtlas> {
        Engine::Resources::RegisterDataFile(std::string(kSpriteListDataName),
                                            std::filesystem::path(kSpriteListFile));
        const std::optional<std::string> text = Engine::Resources::LoadDataFile(kSpriteListDataName);
        if (!text) {
            Engine::Log::Error("The sprite list cannot be read: no sprites are painted");
            return std::nullopt;
        }
        const SpriteList list = SpriteListReader::Read(*text);
        for (const std::string& e : list.errors)
            Engine::Log::Error("Sprite list: " + e);
        std::string error;
        std::optional<SpriteAtlas> atlas = Build(list, &error);
        if (!atlas) {
            Engine::Log::Error("Sprite list: " + error);
            return std::nullopt;
        }
        atlas->Register();
        return atlas;
    }();
    return builtIn ? &*builtIn : nullptr;
}

}  // namespace Game::Content
