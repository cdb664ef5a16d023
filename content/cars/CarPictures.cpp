/*
 * Renders cars with the software rasterizer, either from separate assets or from a built object.
 * Frame measures the design and sets light and camera for one view; the caller then draws and
 * resolves. Thumbnail draws the meshes through DrawParts, while Sheet walks the object's hierarchy
 * once for each view and copies the pictures into one image. Either way the car's root must stand
 * at the origin, because the camera is aimed from the design alone.
 */
#include "content/cars/CarPictures.h"

#include <algorithm>
#include <array>

#include "content/cars/CarTemplates.h"
#include "engine/math/Matrix4x4.h"

namespace Game::Content {

using Engine::Vector3;

namespace {

// The light of the pictures: from above, ahead and to the right of the car, so the faces a three-quarter view
// shows differ in brightness.
const Vector3 kStudioLight(-0.45f, -1.0f, -0.6f);
const Engine::Color kStudioColour(1.0f, 0.98f, 0.94f, 1.0f);
const Engine::Color kStudioAmbient(0.4f, 0.42f, 0.46f, 1.0f);
const Engine::Color32 kSheetGround(214, 220, 228, 255);

struct Extent {
    Vector3 centre;
    float length = 0;
    float width = 0;
    float height = 0;
};

Extent Measure(const CarDesign& d) {
    // Starts from the tyres' outer faces: a HalfTrack of 0.78 and a Width of 0.22 reach 0.89.
    float halfWidth = d.Wheels.HalfTrack + 0.5f * d.Wheels.Width;
    float top = 0.0f;
    for (const CarBodyStation& s : d.Body) {
        halfWidth = std::max(halfWidth, s.HalfWidth);
        top = std::max(top, s.Top);
    }
    for (const CarCabinStation& s : d.Cabin)
        top = std::max(top, s.Top);
    if (d.Spoiler.Chord != 0.0f) top = std::max(top, d.Spoiler.Height + d.Spoiler.Thickness + 0.05f);
    Extent e;
    e.length = d.FrontZ() - d.RearZ();
    e.width = 2.0f * halfWidth;
    e.height = top;
    // Heights in the design start at the road, so the middle is taken down by the root height into
    // the frame the meshes use.
    e.centre = Vector3(0.0f, 0.5f * top - kCarRootHeight, 0.5f * (d.FrontZ() + d.RearZ()));
    return e;
}

}  // namespace

void CarPictures::Frame(SoftwareRasterizer& r, const CarDesign& design, View view) {
    const Extent e = Measure(design);
    const float aspect = r.Aspect();
    constexpr float kMargin = 1.15f;
    r.SetLight(kStudioLight, kStudioColour, kStudioAmbient);
    switch (view) {
        case View::ThreeQuarter: {
            const Vector3 direction = Vector3(0.95f, 0.5f, 1.05f).normalized();
            // The distance grows with the car's length, so short and long cars fill the picture
            // alike.
            r.LookAt(e.centre + direction * (1.7f * e.length), e.centre, 28.0f);
            break;
        }
        case View::Side:
            // The last argument must cover the car's height as well as its length, which dividing
            // by the aspect turns into a height. A car 4.4 long and 1.3 high at aspect 1.6 needs
            // 3.16 against 1.50, so the length decides.
            r.LookAtOrthographic(e.centre + Vector3(20.0f, 0.0f, 0.0f), e.centre,
                                 std::max(e.length * kMargin / aspect, e.height * kMargin));
            break;
        case View::Front:
            r.LookAtOrthographic(e.centre + Vector3(0.0f, 0.0f, 20.0f), e.centre,
                                 std::max(e.width * kMargin / aspect, e.height * kMargin));
            break;
        case View::Rear:
            r.LookAtOrthographic(e.centre + Vector3(0.0f, 0.0f, -20.0f), e.centre,
                                 std::max(e.width * kMargin / aspect, e.height * kMargin));
            break;
        // Looking straight down, a vertical up direction would lie along the view, so another is
        // given.
        case View::Top:
            // The nose to the right, as in the side view.
            r.LookAtOrthographic(e.centre + Vector3(0.0f, 20.0f, 0.0f), e.centre,
                                 std::max(e.length * kMargin / aspect, e.width * kMargin),
                                 Vector3(-1.0f, 0.0f, 0.0f));
            break;
    }
}

void CarPictures::DrawParts(SoftwareRasterizer& r, const CarAssets& assets) {
    const CarMeshes& m = assets.meshes;
    const CarWheels& w = assets.design.Wheels;
    // The materials are in sub-mesh order: body, then lamps.
    r.DrawMesh(*m.body, Engine::Matrix4x4::identity(), {assets.bodyMaterial, assets.lampMaterial});
    const float y = w.Radius - kCarRootHeight;
    const std::array<Vector3, 4> hubs{Vector3(-w.HalfTrack, y, w.FrontZ), Vector3(w.HalfTrack, y, w.FrontZ),
                                      Vector3(-w.HalfTrack, y, w.RearZ), Vector3(w.HalfTrack, y, w.RearZ)};
    for (const Vector3& hub : hubs) {
        // The sign of X picks the mesh whose hub cap faces outwards.
        const auto& mesh = hub.x < 0.0f ? m.wheelLeft : m.wheelRight;
        r.DrawMesh(*mesh, Engine::Matrix4x4::Translate(hub), {assets.bodyMaterial});
    }
    r.DrawMesh(*m.shadow, Engine::Matrix4x4::identity(), {assets.shadowMaterial});
}

Engine::RgbaImage CarPictures::Thumbnail(const CarAssets& assets, int width, int height) {
    SoftwareRasterizer r(width, height);
    r.Clear(Engine::Color32(0, 0, 0, 0));
    Frame(r, assets.design, View::ThreeQuarter);
    DrawParts(r, assets);
    return r.Resolve();
}

Engine::RgbaImage CarPictures::Sheet(const Engine::GameObject& car, const CarDesign& design, int cell) {
    const int cellHeight = std::max(cell, 16);
    const int cellWidth = cellHeight * 8 / 5;
    constexpr std::array<View, 5> kViews{View::ThreeQuarter, View::Side, View::Top, View::Front, View::Rear};
    constexpr int kColumns = 3;
    constexpr int kRows = 2;
    Engine::RgbaImage sheet(cellWidth * kColumns, cellHeight * kRows);
    sheet.Fill(0, 0, sheet.width, sheet.height, kSheetGround);
    for (std::size_t i = 0; i < kViews.size(); ++i) {
        SoftwareRasterizer r(cellWidth, cellHeight);
        r.Clear(kSheetGround);
        Frame(r, design, kViews[i]);
        r.DrawHierarchy(car);
        const Engine::RgbaImage picture = r.Resolve();
        const int column = static_cast<int>(i) % kColumns;
        // Rows count from the bottom of the image: views 0 to 2 get row 1 and views 3 and 4 row 0,
        // leaving the sixth cell plain.
        const int row = kRows - 1 - static_cast<int>(i) / kColumns;  // the first row at the top
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x)
                sheet.SetPixel(column * cellWidth + x, row * cellHeight + y, picture.GetPixel(x, y));
        }
    }
    return sheet;
}

}  // namespace Game::Content
