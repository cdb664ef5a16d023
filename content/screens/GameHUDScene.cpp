/*
 * Builds the race HUD's object tree and gives its view pointers to the pieces it drives.
 * RegisterGameHUDScene stores BuildHUD together with the view class; when the scene is built,
 * BuildHUD creates the canvas and calls one builder per area, and each adds objects under the
 * canvas and fills its own members of a single shared Parts. Creation order is layering order,
 * since later siblings lie above earlier ones. SetParts comes at the very end, when all builders
 * have filled their members.
 */
#include "content/screens/GameHUDScene.h"

#include <array>
#include <string>

#include "content/art/SpriteFrames.h"
#include "content/scenes/ScreenScenes.h"
#include "content/screens/UiParts.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/IControlInput.h"
#include "framework/ui/ImageAnimators.h"
#include "framework/ui/NonDrawingGraphic.h"
#include "game/screens/GameHUDScreenView.h"

namespace Game::Content {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::TextAnchor;
using Engine::Vector2;
using Engine::Vector3;
using Screens::GameHUDScreenView;
using TessaroPlatform::UI::ButtonActionId;
using namespace UiParts;

// The HUD's palette.
constexpr Color kInk(0.106f, 0.133f, 0.2f);
// Slightly translucent, so a little of the race shows through the panels.
constexpr Color kPanel(1, 1, 1, 0.92f);
constexpr Color kUberTint(0.92f, 0.5f, 0.99f);
constexpr Color kLabel(0.75f, 0.82f, 0.9f);
constexpr Color kGold(1.0f, 0.84f, 0.31f);

// The sizes the layout is built on.
constexpr float kMargin = 28.0f;
// Bar sizes are those of the frames; the fills are made smaller where they are built.
constexpr Vector2 kNitroBar(540, 34);
constexpr Vector2 kUberBar(540, 22);
constexpr float kProgressLength = 1000.0f;  // progress 100 × 10
constexpr float kProgressHeight = 22.0f;

// A screen corner, with the scale that turns artwork drawn for the bottom left towards the middle
// of the screen.
struct Corner {
    Vector2 anchor;
    Vector3 mirror;  // the rays' sprite fans from its bottom-left corner
};
// The loops over this table append to lists in Parts, so its order fixes which index is which
// corner. The top right has -1 on both axes: its fan is flipped to open down and to the left.
constexpr std::array<Corner, 4> kCorners = {{
    {kBottomLeft, {1, 1, 1}},
    {kBottomRight, {-1, 1, 1}},
    {kTopLeft, {1, -1, 1}},
    {kTopRight, {-1, -1, 1}},
}};

// Returns the image so that a caller can keep it as the panel's root in Parts; callers with no use
// for it ignore the result.
Engine::Image* Panel(GameObject* object, const Color& tint = kPanel) {
    return AddImage(object, "UI/Sprites/Panel", tint);
}

// Makes a new object for the text. Where the object itself is needed, as for the combo caption,
// Rect and AddText are called separately.
Engine::Text* Label(GameObject* parent, const std::string& name, const Place& place, const std::string& text,
                    int size, TextAnchor alignment, const Color& color = Color::white()) {
    return AddText(Rect(name, parent->transform(), place), text, size, alignment, color);
}

// Fills FailCorners and FailCornersRays in the same order, so one index means the same corner in
// both.
void BuildCorners(GameObject* canvas, GameHUDScreenView::Parts& parts) {
    for (const Corner& corner : kCorners) {
        // The glow is centred on the corner itself, so a quarter of it, 310 by 310 of its 620 by
        // 620, falls on the screen.
        GameObject* glow =
            RectPivot("FailCorner", canvas->transform(), {corner.anchor, {}, {620, 620}}, kCentre);
        parts.FailCorners.emplace_back(AddImage(glow, "UI/Sprites/HUD/FailCorner"));
        // The glow starts switched off, while the rays object is left active.
        glow->SetActive(false);
        GameObject* rays = Rect("FailCornerRays", canvas->transform(), {corner.anchor, {}, {340, 340}});
        // Negative scale mirrors the one rays sprite, so the four corners share the same frames.
        rays->transform()->SetLocalScale(corner.mirror);
        parts.FailCornersRays.emplace_back(AddLooper(rays, "UI/Sprites/FX/FailRays", 30));
    }
}

void BuildConstantPanel(GameObject* canvas, GameHUDScreenView::Parts& parts) {
    GameObject* panel = Rect("ConstantUI", canvas->transform(), {kTopLeft, {kMargin, -kMargin}, {430, 160}});
    parts.RootConstantUI = Panel(panel);
    // Both texts start empty, so no made-up value shows before the view writes one.
    parts.TextTime =
        Label(panel, "TextTime", {kTopLeft, {28, -16}, {380, 76}}, std::string(), 60, TextAnchor::MiddleLeft);
    parts.TextSpeed = Label(panel, "TextSpeed", {kTopLeft, {28, -90}, {380, 56}}, std::string(), 42,
                            TextAnchor::MiddleLeft, kGold);
}

// The nitro bar and the effects running on it.
void BuildNitroBar(GameObject* panel, GameHUDScreenView::Parts& parts) {
    // The bar starts at 130, clear of the icon to its left, which covers 26 to 118.
    GameObject* frame = Rect("NitroBar", panel->transform(), {kTopLeft, {130, -34}, kNitroBar});
    AddImage(frame, "UI/Sprites/BarFrame");
    // The fill is 12 smaller than the frame both ways, 528 by 22, and starts 6 in, which leaves an
    // even border of 6.
    GameObject* fill =
        Rect("ImageProgressNitro", frame->transform(), {kLeft, {6, 0}, kNitroBar - Vector2(12, 12)});
    // Progress is shown by the fill amount, starting at 0; the rectangle keeps its full width, so
    // the effects parented to it have a fixed space to move in.
    parts.ImageProgressNitro = AddFilledImage(fill, "UI/Sprites/BarFillNitro", 0.0f);
    for (int i = 0; i < 2; ++i) {
        GameObject* load = Stretch("NitroBarLoad", fill->transform());
        parts.NitroBarLoadImageLoopers.emplace_back(AddLooper(load, "UI/Sprites/FX/NitroBarLoad", 30));
    }
    // The sparks run along the fill from its left end.
    GameObject* spark = RectPivot("NitroConversionSpark", fill->transform(), {kLeft, {}, {96, 96}}, kCentre);
    parts.NitroConversionSparkImageLooper = AddLooper(spark, "UI/Sprites/FX/NitroSpark", 24);
    // AddLooper returns the animator, but the view needs the image too, so it is fetched from the
    // same object. This relies on AddLooper having put an image there.
    parts.NitroConversionSparkImage = spark->GetComponent<Engine::Image>();
    GameObject* failSpark = RectPivot("NitroFailSpark", fill->transform(), {kLeft, {}, {96, 96}}, kCentre);
    parts.NitroFailSparkImageLooper = AddLooper(failSpark, "UI/Sprites/FX/NitroFailSpark", 24);
    parts.NitroFailSparkImage = failSpark->GetComponent<Engine::Image>();
    // The conversion bursts sit along the bar.
    for (int i = 0; i < 6; ++i) {
        // Spreads six centres evenly, 40 in from each end: the step is (540 - 80) / 5 = 92, giving
        // 40, 132, 224, 316, 408 and 500. The divisor is the burst count less one, so it must
        // change with the loop's limit.
        const float x = 40.0f + static_cast<float>(i) * (kNitroBar.x - 80.0f) / 5.0f;
        GameObject* burst =
            RectPivot("NitroConversionFX", frame->transform(), {kLeft, {x, 0}, {84, 84}}, kCentre);
        parts.NitroConversionFX.emplace_back(AddLooper(burst, "UI/Sprites/FX/NitroConversion", 24));
    }
}

void BuildTopPanel(GameObject* canvas, GameHUDScreenView::Parts& parts) {
    GameObject* panel = Rect("TopUI", canvas->transform(), {kTop, {0, -kMargin}, {860, 150}});
    parts.RootTopUI = Panel(panel);
    GameObject* icon = Rect("ImageIconUberNitro", panel->transform(), {kLeft, {26, 0}, {92, 92}});
    parts.ImageIconUberNitro = AddImage(icon, "UI/Sprites/Upgrades/NITRO");

    // Created before the uber bar so that the glow lies behind it; it reaches past the bar on
    // every side.
    GameObject* charge = Rect("ChargeUberNitroFX", panel->transform(), {kTopLeft, {110, -78}, {600, 56}});
    parts.ChargeUberNitroFX = AddImage(charge, "UI/Sprites/Glow", kUberTint.WithAlpha(0.55f));
    BuildNitroBar(panel, parts);
    GameObject* uberFrame = Rect("UberBar", panel->transform(), {kTopLeft, {130, -88}, kUberBar});
    AddImage(uberFrame, "UI/Sprites/BarFrame");
    // Leaves 5 free at each end and 4 above and below: 530 by 14 inside 540 by 22.
    GameObject* uberFill =
        Rect("ImageProgressUberNitro", uberFrame->transform(), {kLeft, {5, 0}, kUberBar - Vector2(10, 8)});
    parts.ImageProgressUberNitro = AddFilledImage(uberFill, "UI/Sprites/BarFillUber", 0.0f);

    parts.TextCombo = Label(panel, "TextCombo", {kRight, {-24, 10}, {150, 84}}, std::string(), 64,
                            TextAnchor::MiddleRight, kGold);
    // The caption's wording is fixed here, so Parts keeps the whole object rather than its text.
    GameObject* comboName = Rect("TextComboName", panel->transform(), {kRight, {-24, -44}, {150, 36}});
    AddText(comboName, "COMBO", 28, TextAnchor::MiddleRight, kLabel);
    parts.TextComboName = comboName;
    // Centred 90 from the right edge, over the combo number, which spans 24 to 174 from that edge;
    // being created later, it is drawn on top.
    GameObject* lost =
        RectPivot("ImageNitroDissapear", panel->transform(), {kRight, {-90, 0}, {150, 150}}, kCentre);
    AddImage(lost, std::string_view());
    auto* once = lost->AddComponent<TessaroPlatform::UI::ImageAnimOnce>();
    once->SetFrames(LoadSpriteFrames("UI/Sprites/FX/FailFlash"));
    once->SetFps(24);
    // Runs on real time, so the flash keeps its pace when game time is slowed or stopped.
    once->SetUseRealTimeTimer(true);
    parts.ImageNitroDissapear = lost;
}

void BuildUberPanel(GameObject* canvas, GameHUDScreenView::Parts& parts) {
    // Has the same anchor, offset and size as TopUI, so the two panels occupy the same spot and
    // one can take the other's place.
    GameObject* panel = Rect("TopUIUberNitro", canvas->transform(), {kTop, {0, -kMargin}, {860, 150}});
    parts.RootTopUIUberNitro = Panel(panel, kUberTint);
    // Largest first, so that each smaller circle lies on top of the one before. They share one
    // centre, and the 170 circle stands out 10 above and below the 150 high panel.
    const float sizes[] = {170, 130, 96};
    for (float size : sizes) {
        GameObject* circle =
            RectPivot("UberNitroCircle", panel->transform(), {kLeft, {72, 0}, {size, size}}, kCentre);
        parts.UberNitroCircles.emplace_back(AddImage(circle, "UI/Sprites/Gear", Color(1, 0.85f, 1, 0.35f)));
    }
    GameObject* frame = Rect("UberRay", panel->transform(), {kLeft, {150, 0}, {660, 56}});
    AddImage(frame, "UI/Sprites/BarFrame");
    // An even border of 7: 660 - 14 = 646 and 56 - 14 = 42.
    GameObject* fill = Rect("UberNitroRayFill", frame->transform(), {kLeft, {7, 0}, {646, 42}});
    parts.UberNitroRayFill = AddFilledImage(fill, "UI/Sprites/BarFillUber", 0.0f);
    Label(panel, "UberLabel", {kCentre, {70, 0}, {600, 56}}, "UBER NITRO", 40, TextAnchor::MiddleCenter);
    for (int i = 0; i < 3; ++i) {
        // The flashes are centred at 260, 460 and 660, within the ray's frame, which runs from 150
        // to 810.
        GameObject* flash =
            RectPivot("UberNitroComboFX", panel->transform(),
                      {kLeft, {260.0f + 200.0f * static_cast<float>(i), 0}, {150, 150}}, kCentre);
        parts.UberNitroComboFX.emplace_back(AddImage(flash, std::string_view()));
        auto* once = flash->AddComponent<TessaroPlatform::UI::ImageAnimOnce>();
        once->SetFrames(LoadSpriteFrames("UI/Sprites/FX/SparkBurst"));
        once->SetFps(30);
        once->SetUseRealTimeTimer(true);
        // Each flash waits inactive until something activates its object.
        flash->SetActive(false);
    }
}

void BuildProgressBars(GameObject* canvas, GameHUDScreenView::Parts& parts) {
    GameObject* root =
        Rect("ProgressBars", canvas->transform(), {kBottom, {0, kMargin}, {kProgressLength + 200, 112}});
    parts.ProgressBars = root;
    Panel(root, Color(1, 1, 1, 0.75f));
    // The name does more than label the object: the comparison at the end of the loop uses it to
    // choose the member of Parts. If the first row were renamed without changing that comparison,
    // both images would go to AIProgressBar and UserProgressBar would stay unset.
    const struct {
        const char* name;
        const char* label;
        const char* fill;
        float y;
    } bars[] = {{"UserProgressBar", "YOU", "UI/Sprites/BarFillGreen", 24},
                {"AIProgressBar", "RIVAL", "UI/Sprites/BarFillRed", -24}};
    for (const auto& bar : bars) {
        Label(root, std::string(bar.name) + "Label", {kLeft, {16, bar.y}, {150, 40}}, bar.label, 28,
              TextAnchor::MiddleLeft, kLabel);
        // The track is 12 larger than a full fill both ways, 1012 by 34, so a fill of 1000 placed
        // 6 in ends 6 short of the right edge.
        GameObject* track = Rect("Track", root->transform(),
                                 {kLeft, {170, bar.y}, {kProgressLength + 12, kProgressHeight + 12}});
        AddImage(track, "UI/Sprites/BarFrame");
        // Starts at zero width. These are plain images, not filled ones, so their length is set
        // through the rectangle: at 10 units a point, progress 45 is 450 wide.
        GameObject* fill = Rect(bar.name, track->transform(), {kLeft, {6, 0}, {0, kProgressHeight}});
        Engine::Image* image = AddImage(fill, bar.fill);
        (std::string_view(bar.name) == "UserProgressBar" ? parts.UserProgressBar : parts.AIProgressBar) =
            image;
    }
}

void BuildLeadPanel(GameObject* canvas, GameHUDScreenView::Parts& parts) {
    // Placed below the pause button in the same corner: the button covers 28 to 164 from the top,
    // and this panel starts at 188.
    GameObject* root =
        Rect("AIDistance", canvas->transform(), {kTopRight, {-kMargin, -kMargin - 160}, {400, 100}});
    Panel(root);
    GameObject* arrow = Rect("ImageAIDistanceArrow", root->transform(), {kLeft, {18, 0}, {64, 64}});
    parts.ImageAIDistanceArrow = AddImage(arrow, "UI/Sprites/ArrowUp");
    parts.TextAIDistance =
        Label(root, "TextAIDistance", {kLeft, {96, 0}, {290, 80}}, std::string(), 40, TextAnchor::MiddleLeft);
    parts.AIDistanceRoot = root;
}

// Gives back two things: the button's object as the result, for callers that add children to it,
// and its control through the reference, for Parts.
GameObject* IconButton(GameObject* parent, const std::string& name, const Place& place, const char* sprite,
                       const char* icon, const std::string& text, ButtonActionId action,
                       TessaroPlatform::UI::ControlInput*& control) {
    GameObject* button = Rect(name, parent->transform(), place);
    control = AddButton(button, sprite, action);
    // Icon and label sizes follow from the button's size. At 480 by 120 the icon is 84, the label
    // starts at 84 + 44 = 128 and is 480 - 84 - 70 = 326 wide, so it ends 26 from the right edge,
    // the same margin the icon has on the left.
    const float iconSize = place.size.y - 36.0f;
    AddImage(Rect("Icon", button->transform(), {kLeft, {26, 4}, {iconSize, iconSize}}), icon);
    // With an empty text the button has its icon alone.
    if (!text.empty())
        Label(button, "Label", {kLeft, {iconSize + 44, 4}, {place.size.x - iconSize - 70, place.size.y - 24}},
              text, 46, TextAnchor::MiddleLeft, kInk);
    return button;
}

void BuildPauseMenu(GameObject* canvas, GameHUDScreenView::Parts& parts) {
    TessaroPlatform::UI::ControlInput* pause = nullptr;
    // The button is a child of the canvas, not of the menu, so it stays visible while the menu is
    // closed. It is created before the dim and is therefore covered when the menu opens.
    GameObject* pauseButton =
        Rect("ButtonPause", canvas->transform(), {kTopRight, {-kMargin, -kMargin}, {136, 136}});
    pause = AddButton(pauseButton, "UI/Sprites/ButtonBlue", ButtonActionId::Button);
    AddImage(Rect("Icon", pauseButton->transform(), {kCentre, {0, 4}, {84, 84}}), "UI/Sprites/Pause");
    parts.ButtonPause = pause;

    // The dim takes every press while the menu is open, so no press reaches the touch panel below it.
    GameObject* root = Stretch("PausePanel", canvas->transform());
    AddImage(root, std::string_view(), Color(0.02f, 0.03f, 0.06f, 0.6f), true);
    parts.PausePanelRoot = root;
    GameObject* panel = Rect("Panel", root->transform(), {kCentre, {}, {640, 600}});
    AddImage(panel, "UI/Sprites/Panel");
    Label(panel, "Title", {kTop, {0, -30}, {560, 100}}, "PAUSED", 72, TextAnchor::MiddleCenter);

    // One variable serves all three buttons, and each call overwrites it, so it has to be copied
    // into Parts before the next call.
    TessaroPlatform::UI::ControlInput* control = nullptr;
    // The buttons step down by 140, which leaves 20 between them; the last ends at 550 in a panel
    // 600 high.
    IconButton(panel, "ButtonPauseResume", {kTop, {0, -150}, {480, 120}}, "UI/Sprites/ButtonGreen",
               "UI/Sprites/Play", "RESUME", ButtonActionId::ButtonBack, control);
    parts.ButtonPauseResume = control;
    // The object is kept here because the fuel icon and the retry cost are added to it.
    GameObject* retry =
        IconButton(panel, "ButtonPauseRetry", {kTop, {0, -290}, {480, 120}}, "UI/Sprites/Button",
                   "UI/Sprites/Retry", "RETRY", ButtonActionId::ButtonStartRace, control);
    parts.ButtonPauseRetry = control;
    AddImage(Rect("Fuel", retry->transform(), {kRight, {-110, 4}, {56, 56}}), "UI/Sprites/Fuel");
    // The cost takes 18 to 108 from the right edge and the fuel icon starts at 110, so a wider
    // cost text would need the icon moved.
    parts.TextFuelRetryCost = Label(retry, "TextFuelRetryCost", {kRight, {-18, 4}, {90, 70}}, "X1", 40,
                                    TextAnchor::MiddleRight, kInk);
    IconButton(panel, "ButtonPauseExit", {kTop, {0, -430}, {480, 120}}, "UI/Sprites/ButtonGrey",
               "UI/Sprites/Close", "EXIT", ButtonActionId::ButtonChangeScreen, control);
    parts.ButtonPauseExit = control;
    // The menu starts closed. Its children keep their own active state, so activating this one
    // object shows the whole menu.
    root->SetActive(false);
}

void BuildHUD(Engine::SceneBuildContext& /*context*/) {
    GameObject* screenObjects = GameObject::Create("ScreenObjects");
    GameObject* canvas = Stretch("GameHUD", screenObjects->transform());
    auto* canvasComponent = canvas->AddComponent<Engine::Canvas>();
    // The race points it at the circuit's camera.
    canvasComponent->SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
    canvas->AddComponent<Engine::CanvasScaler>()->SetUiScaleMode(
        Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);

    // Collects pointers from all the builders below; a member that no builder sets reaches the
    // view with its default value.
    GameHUDScreenView::Parts parts;
    parts.Canvas = canvasComponent;

    // The touch panel is the first child: every other control lies above it and takes its own presses.
    GameObject* touch = Stretch("TouchPanel", canvas->transform());
    touch->AddComponent<TessaroPlatform::UI::NonDrawingGraphic>();
    parts.TouchPanel = touch->AddComponent<TessaroPlatform::UI::ControlInput>();

    // The corner effects come before the panels, so the fail glow and rays are drawn beneath the
    // readouts.
    BuildCorners(canvas, parts);
    BuildConstantPanel(canvas, parts);
    BuildTopPanel(canvas, parts);
    BuildUberPanel(canvas, parts);
    BuildLeadPanel(canvas, parts);
    BuildProgressBars(canvas, parts);
    // These bursts are made after the panels and so play above them, but still below the pause
    // menu. They follow the order of kCorners, like the fail effects.
    for (const Corner& corner : kCorners) {
        GameObject* burst = Rect("UberStartCorner", canvas->transform(), {corner.anchor, {}, {460, 460}});
        burst->transform()->SetLocalScale(corner.mirror);
        parts.UberStartCorners.emplace_back(AddLooper(burst, "UI/Sprites/FX/UberStartCorner", 30));
    }
    // The three text positions are empty objects of zero size, kept only for their transforms: 240
    // and 40 above the screen's centre, and 200 below it.
    parts.InGameTextPositionTop =
        Rect("InGameTextPositionTop", canvas->transform(), {kCentre, {0, 240}, {}})->transform();
    parts.InGameTextPositionCombo =
        Rect("InGameTextPositionCombo", canvas->transform(), {kCentre, {0, 40}, {}})->transform();
    parts.InGameTextPositionDrift =
        Rect("InGameTextPositionDrift", canvas->transform(), {kCentre, {0, -200}, {}})->transform();
    // Built after everything else on the canvas, so that the dim covers the whole HUD.
    BuildPauseMenu(canvas, parts);

    // Parts is moved into the view, so nothing may read it after this line.
    canvas->AddComponent<GameHUDScreenView>()->SetParts(std::move(parts));
}

}  // namespace

// The view class named here must be the one BuildHUD adds to the canvas, since it is what
// ScreenSceneViewType reports for this scene.
void RegisterGameHUDScene() {
    RegisterScreenScene<GameHUDScreenView>(std::string(kGameHUDSceneName), BuildHUD);
}

}  // namespace Game::Content
