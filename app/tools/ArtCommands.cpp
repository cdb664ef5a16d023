// drift-tools: looking at the procedural sprites.
#include "app/tools/ToolCommand.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/art/AtlasPreview.h"
#include "content/art/RecipeBook.h"
#include "content/art/SpriteAtlas.h"
#include "content/art/SpriteListReader.h"
#include "content/cars/CarPictures.h"
#include "content/cars/CarTemplates.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "tools/CircuitArt.h"

namespace App::Tools {
namespace {

// Paints a sprite list and writes either the plain atlas or a preview of it. The arguments are
// checked in full before a file is read or written, so a mistake leaves an existing output file as
// it was.
int ArtAtlas(const std::vector<std::string>& args) {
    // args: FILE [--sprites LIST.json] [--only PATH] [--scale N] [--backdrop #RRGGBB|checker]
    std::optional<std::string> out;
    // The built-in list stands unless --sprites replaces it.
    std::string listFile = (Engine::Paths::BuiltinDataDir() / Game::Content::kSpriteListFile).string();
    std::optional<std::string> only;
    // 0 means "not given", which is told apart from an explicit 1 further down.
    int scale = 0;
    std::optional<std::string> backdrop;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--sprites" || arg == "--only" || arg == "--scale" || arg == "--backdrop") {
            if (!hasValue) return UsageError((arg + " needs a value").c_str());
            const std::string& value = args[++i];
            if (arg == "--sprites") listFile = value;
            if (arg == "--only") only = value;
            if (arg == "--backdrop") backdrop = value;
            if (arg == "--scale") {
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
                // The number has to fill the whole value: "4x" parses as 4 but stops before the
                // end and is refused.
                if (ec != std::errc() || end != value.data() + value.size() || scale < 1 || scale > 64)
                    return UsageError("--scale needs a number within 1..64");
            }
        } else if (!out && arg.rfind("--", 0) != 0) {
            // The first word without leading dashes is the output file. A second one falls through
            // to the error below.
            out = arg;
        } else {
            return UsageError(("unexpected argument " + arg).c_str());
        }
    }
    if (!out) return UsageError("art atlas needs the PNG file to write");
    // Stays empty both for "checker" and when no backdrop was asked for; the preview gets no
    // colour in either case.
    std::optional<Engine::Color> backdropColor;
    if (backdrop && *backdrop != "checker") {
        backdropColor = Game::Content::SpriteListReader::ParseHexColor(*backdrop);
        if (!backdropColor) return UsageError("--backdrop needs #RRGGBB or checker");
    }
    const std::optional<std::string> text = Engine::ReadFile(listFile);
    if (!text) {
        std::fprintf(stderr, "drift-tools: cannot read %s\n", listFile.c_str());
        return 1;
    }
    // Covers reading the entries out of the text and building the atlas, but not loading the file
    // from disk.
    const auto start = std::chrono::steady_clock::now();
    const Game::Content::SpriteList list = Game::Content::SpriteListReader::Read(*text);
    // Errors in the list are printed but do not stop the work: the atlas is still built from what
    // was read, and the exit code tells of them at the end.
    for (const std::string& e : list.errors)
        std::fprintf(stderr, "drift-tools: %s: %s\n", listFile.c_str(), e.c_str());
    std::string error;
    const std::optional<Game::Content::SpriteAtlas> atlas = Game::Content::SpriteAtlas::Build(list, &error);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!atlas) {
        std::fprintf(stderr, "drift-tools: %s: %s\n", listFile.c_str(), error.c_str());
        return 1;
    }
    // The whole atlas, or the one sprite (every frame of the one animation) asked for.
    std::vector<Engine::Rect> regions;
    for (const Game::Content::SpriteAtlas::Entry& e : atlas->Entries()) {
        // A frame's path is the animation's path, an underscore and two more characters. For
        // "fx/spark" (8 characters), "fx/spark_07" has the 11 it needs, while "fx/spark_glow" with
        // 13 is another sprite.
        const bool frame = only && e.path.size() == only->size() + 3 && e.path.rfind(*only + "_", 0) == 0;
        if (only && (e.path == *only || frame)) regions.push_back(e.rect);
    }
    // The atlas always adds its full area later, so an empty list here can only mean that the path
    // asked for matched nothing.
    if (only && regions.empty()) {
        std::fprintf(stderr, "drift-tools: no sprite %s in %s\n", only->c_str(), listFile.c_str());
        return 1;
    }
    if (!only)
        regions.emplace_back(0.0f, 0.0f, static_cast<float>(atlas->Width()),
                             static_cast<float>(atlas->Height()));
    // One of the three viewing options is enough. `--scale 1` therefore also gives a preview, with
    // its backdrop, while --sprites alone writes the atlas unchanged.
    const bool preview = only || scale > 0 || backdrop;
    // A scale that was not given is still 0 here and is raised to 1, the sprites' own size.
    const std::vector<std::uint8_t> png =
        preview ? Engine::EncodeToPNG(Game::Content::AtlasPreview::Make(atlas->Texture()->image(), regions,
                                                                        std::max(scale, 1), backdropColor))
                : Engine::EncodeToPNG(atlas->Texture()->image());
    if (!WriteOut(*out, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
        std::fprintf(stderr, "drift-tools: cannot write %s\n", out->c_str());
        return 1;
    }
    std::printf("%s: %zu sprites from %zu list entries in a %d x %d atlas, painted in %.1f ms\n",
                out->c_str(), atlas->Entries().size(), list.sprites.size(), atlas->Width(), atlas->Height(),
                ms);
    // With errors in the list the command reports failure even though the picture was written, so
    // that a script notices them.
    return list.errors.empty() ? 0 : 1;
}

// Prints the recipes straight from the recipe book, so a new recipe shows up here without a change
// to this function.
int ArtKinds(const std::vector<std::string>& args) {
    if (!args.empty()) return UsageError("art kinds takes no arguments");
    const auto hex = [](const Engine::Color& c) {
        const Engine::Color32 b(c);
        // Room for exactly the hash, eight hex digits and the closing zero. Opaque red prints as
        // "#FF0000FF", with the alpha last.
        char text[10];
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", b.r, b.g, b.b, b.a);
        return std::string(text);
    };
    for (const Game::Content::SpriteRecipe& r : Game::Content::RecipeBook::All()) {
        std::printf("%s%s\n", r.kind.c_str(), r.animated ? " (an animation: needs \"frames\")" : "");
        for (const auto& c : r.colors) {
            // A colour that follows another role by default is shown as "as" and that role's name,
            // since it has no fixed value of its own to print.
            const std::string value = c.sameAs.empty() ? hex(c.color) : "as " + c.sameAs;
            std::printf("  colour %-14s %s\n", c.role.c_str(), value.c_str());
        }
        for (const auto& [name, value] : r.numbers)
            std::printf("  number %-14s %g\n", name.c_str(), value);
        for (const auto& w : r.words) {
            std::string allowed;
            // The separator goes in front of a word only when one is already there, so the line
            // neither starts nor ends with a bar.
            for (const std::string& a : w.allowed)
                allowed += (allowed.empty() ? "" : " | ") + a;
            std::printf("  word   %-14s %s\n", w.name.c_str(), allowed.c_str());
        }
    }
    return 0;
}

// Draws a car class, or fetches its thumbnail, and counts the model's triangles. The model is
// built for the thumbnail too, because the count printed at the end is taken from it.
int ArtCar(const std::vector<std::string>& args) {
    // args: CLASS FILE [--thumbnail]
    std::vector<std::string> names;
    bool thumbnail = false;
    for (const std::string& arg : args) {
        if (arg == "--thumbnail") {
            thumbnail = true;
        } else if (arg.rfind("--", 0) == 0) {
            return UsageError(("unexpected argument " + arg).c_str());
        } else {
            // Words are collected without a limit and counted after the loop, so --thumbnail may
            // stand before, between or after them.
            names.push_back(arg);
        }
    }
    if (names.size() != 2) return UsageError("art car needs CLASS and FILE");
    const std::string& classId = names[0];
    // The car is built from its template in a world of its own, as the race builds it.
    Engine::World world;
    Game::Content::RegisterCarTemplates();
    // Filled in beforehand for the case where the name check refuses the class: LoadCarDesign is
    // then not called and sets no reason.
    std::string error = "no design file";
    // The class comes from the command line and leads to a file, so the name is checked before the
    // design is looked up.
    const std::optional<Game::Content::CarDesign> design =
        Engine::IsSafeName(classId) ? Game::Content::LoadCarDesign(classId, error) : std::nullopt;
    const std::string path = Game::Content::CarTemplatePath(classId);
    // Both are needed, the design for the drawing and the template for the model, so this is
    // settled before either is used.
    if (!design || !Engine::Resources::Contains<Engine::Template>(path)) {
        std::fprintf(stderr, "drift-tools: no car model of class %s: %s\n", classId.c_str(), error.c_str());
        return 1;
    }
    Engine::GameObject* car = Engine::Instantiate(Engine::Resources::LoadTemplate(path));
    Engine::RgbaImage image;
    if (thumbnail) {
        const Engine::Sprite* sprite =
            Engine::Resources::LoadSprite(Game::Content::CarThumbnailPath(classId));
        // Without a sprite or its texture the image stays empty.
        if (sprite && sprite->texture()) image = sprite->texture()->image();
    } else {
        image = Game::Content::CarPictures::Sheet(*car, *design, 320);
    }
    const std::vector<std::uint8_t> png = Engine::EncodeToPNG(image);
    // An empty encoding counts as a failure to write, so no empty file is left under the name
    // asked for.
    if (png.empty() ||
        !WriteOut(names[1], std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
        std::fprintf(stderr, "drift-tools: cannot write %s\n", names[1].c_str());
        return 1;
    }
    std::vector<Engine::MeshFilter*> filters;
    car->GetComponentsInChildren(filters, true);
    std::size_t triangles = 0;
    // A filter without a mesh adds nothing, but must not be dereferenced.
    for (const Engine::MeshFilter* filter : filters)
        triangles += filter->sharedMesh() ? filter->sharedMesh()->triangleCount() : 0;
    std::printf("%s: %zu triangles, %d x %d pixels in %s\n", classId.c_str(), triangles, image.width,
                image.height, names[1].c_str());
    return 0;
}

// Renders a circuit with the software renderer and prints what it is made of. Options that are not
// given keep the defaults of CircuitArtOptions.
int ArtCircuit(const std::vector<std::string>& args) {
    // args: CIRCUIT FILE [--at PERCENT] [--size WxH]
    std::vector<std::string> names;
    Game::Tools::CircuitArtOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything but the two options is settled here, as a name or as an error. What gets past
        // this block is --at or --size, which is why the last part of the loop handles --size
        // without testing for it.
        if (arg != "--at" && arg != "--size") {
            if (arg.rfind("--", 0) == 0) return UsageError(("unexpected argument " + arg).c_str());
            names.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) return UsageError((arg + " needs a value").c_str());
        const std::string& value = args[++i];
        const char* end = value.data() + value.size();
        if (arg == "--at") {
            float percent = -1.0f;
            const auto [stop, ec] = std::from_chars(value.data(), end, percent);
            // The value is a bare number: in "50%" the parse stops at the percent sign, short of
            // the end, and is refused.
            if (ec != std::errc() || stop != end || percent < 0.0f || percent > 100.0f)
                return UsageError("--at needs a percentage within 0..100");
            options.ChasePercent = percent;
            continue;
        }
        const std::size_t x = value.find('x');
        int w = 0;
        int h = 0;
        // The x is tested first, because the two parses build their ranges from its position. Only
        // the end positions are compared, not the error codes: in "x720" the left side is empty
        // and its end matches at once, but `w` stays 0.
        const bool ok = x != std::string::npos &&
                        std::from_chars(value.data(), value.data() + x, w).ptr == value.data() + x &&
                        std::from_chars(value.data() + x + 1, end, h).ptr == end;
        // The lower limit also catches what the parse lets through. An empty side, or a number too
        // large for an int such as 99999999999, leaves its 0 in place and fails here.
        if (!ok || w < 16 || h < 16 || w > 4096 || h > 4096)
            return UsageError("--size needs WxH, each within 16..4096");
        options.Width = w;
        options.Height = h;
    }
    // Checked before rendering, so that a forgotten file name does not cost a whole picture.
    if (names.size() != 2) return UsageError("art circuit needs CIRCUIT and FILE");
    std::string error;
    Game::Content::DressingReport report;
    // Fills `report` along with the picture; on failure `error` holds the reason and the report is
    // not used.
    const std::optional<Engine::RgbaImage> picture =
        Game::Tools::RenderCircuitArt(names[0], options, error, &report);
    if (!picture) {
        std::fprintf(stderr, "drift-tools: %s\n", error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> png = Engine::EncodeToPNG(*picture);
    if (!WriteOut(names[1], std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
        std::fprintf(stderr, "drift-tools: cannot write %s\n", names[1].c_str());
        return 1;
    }
    // The model count belongs to the scenery figure before it and is not a number of triangles.
    std::printf(
        "%s: %zu triangles (road %zu, barriers %zu, ground %zu, scenery %zu in %d models, gates %zu)\n",
        names[0].c_str(), report.Total(), report.Road, report.Barriers, report.Ground, report.Scenery,
        report.Models, report.Gates);
    return 0;
}

}  // namespace

// Appends this group's commands to the shared list and leaves the entries already there alone. An
// entry pairs the two words that name the command with its help text and its handler; the handlers
// read their arguments from the first word after that name.
void AddArtCommands(std::vector<ToolCommand>& out) {
    // The help repeats the options by hand, so a new option in ArtAtlas has to be added to this
    // text as well.
    out.push_back(
        {"art", "atlas",
         "art atlas FILE [--sprites LIST.json] [--only PATH] [--scale N] [--backdrop #RRGGBB|checker]\n"
         "    paint the sprite list (by default the built-in art/sprites.json) and write its atlas to\n"
         "    FILE as a PNG; for a closer look, only the sprite PATH, magnified N times over an opaque\n"
         "    backdrop\n",
         &ArtAtlas});
    out.push_back({"art", "car",
                   "art car CLASS FILE [--thumbnail]\n"
                   "    draw the car model of class CLASS in software into FILE as a PNG: five views\n"
                   "    (three-quarters, side, top, front, rear), or with --thumbnail the menus' thumbnail\n",
                   &ArtCar});
    out.push_back({"art", "kinds",
                   "art kinds\n    list the sprite recipes with every setting they take and its default\n",
                   &ArtKinds});
    out.push_back(
        {"art", "circuit",
         "art circuit CIRCUIT FILE [--at PERCENT] [--size WxH]\n"
         "    draw one of the game's circuits as its scene builds it into the PNG FILE, with the\n"
         "    software renderer: from above, and from behind the user's car at the start (or PERCENT\n"
         "    along the road); prints its triangle counts\n",
         &ArtCircuit});
}

}  // namespace App::Tools
