#pragma once

#include "content/art/SoftwareRasterizer.h"
#include "content/cars/CarDesign.h"
#include "engine/core/GameObject.h"
#include "engine/render/RgbaImage.h"

namespace Game::Content {

struct CarAssets;

// Pictures of the car models, drawn in software: the menus' thumbnails, and the developer tools' sheets of
// views for judging a model's silhouette.
class CarPictures {
  public:
    enum class View { ThreeQuarter, Side, Front, Rear, Top };

    // Points the rasterizer at a car of this design standing at the origin, with the studio light.
    static void Frame(SoftwareRasterizer& rasterizer, const CarDesign& design, View view);
    // The car's parts at their rest poses, brake lights off.
    static void DrawParts(SoftwareRasterizer& rasterizer, const CarAssets& assets);
    // The thumbnail: the car from the front three-quarters on a transparent ground.
    static Engine::RgbaImage Thumbnail(const CarAssets& assets, int width, int height);
    // Five views of a built car (a copy of its template) on a plain ground: three-quarters, side, front, rear
    // and top, each `cell` pixels high, side by side on two rows.
    static Engine::RgbaImage Sheet(const Engine::GameObject& car, const CarDesign& design, int cell);
};

}  // namespace Game::Content
