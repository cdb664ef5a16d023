#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/scene/SceneManager.h"

// Tall-screen measure and an optional camera letterboxing to a 16:9 frame.
class iPhoneXUIFit {
  public:
    // The share of the screen's height beyond a 16:9 frame: max(0, 1 - k * width / height) with k = 9/16 in
    // landscape-left and 16/9 in every other orientation. 0 for a screen without height.
    static float VCropSize();

    // Every camera of the loaded scenes (active or not) except one named "BlackCamera" gets the viewport
    // rectangle. FixCameras gives (0, c / 2, 1, 1 - c) with c = VCropSize, UndoFixCameras the full (0, 0, 1,
    // 1).
    static void FixCameras();
    static void UndoFixCameras();
    static void ApplyRectToCameras(const Engine::Rect& nextCamRect);

    // FixCameras now, and again after every scene load of the current world (subscribed once per world).
    static void Init();
    static void OnLevelFinishedLoading(Engine::SceneHandle scene, Engine::LoadSceneMode mode);
};
