/*
 * Checks both forms of SetAlpha: the one that writes through a Graphic and the one that returns a
 * changed Color, each leaving red, green and blue alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Utils/UI.h"

using namespace Engine;
using TessaroPlatform::Utils::UI;

namespace {

TEST(UtilsUITest, SetAlphaKeepsTheColourAndReplacesTheAlpha) {
    World world(std::make_unique<ManualRealClock>());
    Graphic* graphic = GameObject::CreateWith<RectTransform>("Label")->AddComponent<Graphic>();
    graphic->SetColor(Color(0.25f, 0.5f, 0.75f, 1.0f));
    // Clears the marks left by the setup, so a dirty flag seen later can only come from SetAlpha.
    graphic->ClearDirty();
    UI::SetAlpha(graphic, 0.3f);
    EXPECT_EQ(graphic->color(), Color(0.25f, 0.5f, 0.75f, 0.3f));
    EXPECT_TRUE(graphic->verticesDirty());  // through the graphic's own setter, so it redraws
    UI::SetAlpha(static_cast<Graphic*>(nullptr), 0.5f);

    EXPECT_EQ(UI::SetAlpha(Color(1, 0, 0, 1), 0), Color(1, 0, 0, 0));
}

}  // namespace
