// The screen table, loading, the loading screen, unloading and the frame's work. Shows, closes and
// transitions are in ScreenManagerChannels.cpp.
#include "framework/ui/ScreenManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/Resources.h"
#include "framework/core/Utils/Scene.h"
#include "framework/ui/LoadingProgressUpdate.h"
#include "framework/ui/ScreenView.h"

namespace TessaroPlatform::UI {

namespace {

// A scene's load reports this progress once its data has loaded; the loading bar reads it as full.
constexpr float kLoadedProgress = 0.9f;

std::string ScreenLabel(const ScreenController* screen) {
    return screen != nullptr ? "\"" + screen->gameObject()->name() + "\"" : std::string("(none)");
}

}  // namespace

// LoadScreenAsync parents new screen objects under this root and creates them without a parent
// while it does not exist.
void ScreenManager::Awake() {
    Singleton::Awake();
    rootScreens_ = Engine::GameObject::Create(std::string(kRootScreensName));
}

// The exception is logged and swallowed, so the caller cannot tell from the call whether the hook
// succeeded. A caller that needs to know sets a flag inside the hook, as CompleteLoads does.
template <typename F>
void ScreenManager::RunHook(const ScreenController* screen, std::string_view what, F&& hook) {
    // A failing hook must not stop the screen's bookkeeping: the load would never count as finished and the
    // menus would wait for it for the rest of the run.
    try {
        hook();
    } catch (const std::exception& e) {
        Engine::Log::Error("Screen " + ScreenLabel(screen) + ": " + std::string(what) +
                           " failed: " + e.what());
    } catch (...) {
        Engine::Log::Error("Screen " + ScreenLabel(screen) + ": " + std::string(what) + " failed");
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Table

bool ScreenManager::BeginLoad(ScreenController* controller, const std::type_info& type,
                              bool showLoadingScreen) {
    Engine::GameObject* object = controller->gameObject();
    const std::string sceneName = controller->SceneName();
    object->SetName(sceneName);
    // The name may come from downloaded data (a race's circuit): only scenes of the built-in table load.
    if (!Engine::SceneRegistry::Contains(sceneName)) {
        Engine::Log::Error("The screen " + controller->TypeName() + " names no built-in scene (\"" +
                           sceneName + "\"); it is not loaded");
        // Nothing has been registered or announced yet, so destroying the object is all the
        // cleanup a refusal needs.
        Engine::DestroyImmediate(object);
        return false;
    }
    // Handlers run before the screen enters any table, so FindEntry and GetScreen do not find it
    // yet. A handler may also destroy the controller, hence the check before anything is
    // registered.
    OnScreenLoadRequest.Raise(controller);
    if (!Engine::IsAlive(controller)) return false;
    // The load record lasts only until the load completes, while the screen entry below stays
    // until Unload.
    asyncLoadingScenes_.push_back(LoadingScene{
        controller, Engine::SceneManager::Get().LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive)});
    screens_.push_back(std::make_unique<ScreenEntry>(
        ScreenEntry{.Controller = controller, .Type = &type, .ShowLoading = showLoadingScreen}));
    screensByType_[std::type_index(type)].emplace_back(controller);
    if (showLoadingScreen) ++showLoadingScreenCounter_;
    return true;
}

// Null is rejected first because the entry of a destroyed controller can hold an empty reference,
// which would otherwise match. Entries are held by unique_ptr, so a returned pointer survives
// growth of the table but not the removal of its own screen.
ScreenManager::ScreenEntry* ScreenManager::FindEntry(const ScreenController* screen) {
    if (screen == nullptr) return nullptr;
    for (const auto& entry : screens_) {
        if (entry->Controller.get() == screen) return entry.get();
    }
    return nullptr;
}

const ScreenManager::ScreenEntry* ScreenManager::FindEntry(const ScreenController* screen) const {
    return const_cast<ScreenManager*>(this)->FindEntry(screen);
}

// The key is the exact type the screen was loaded as, so asking for a base class does not find a
// derived screen. References to destroyed controllers are skipped.
ScreenController* ScreenManager::GetScreen(std::type_index type) const {
    auto it = screensByType_.find(type);
    if (it == screensByType_.end()) return nullptr;
    for (const auto& screen : it->second) {
        if (screen) return screen.get();
    }
    return nullptr;
}

// Unload empties a type's list but keeps its key, which is how a type never registered differs
// from one with no screens left.
std::optional<std::vector<ScreenController*>> ScreenManager::GetScreens(std::type_index type) const {
    auto it = screensByType_.find(type);
    if (it == screensByType_.end()) return std::nullopt;
    std::vector<ScreenController*> screens;
    for (const auto& screen : it->second) {
        if (screen) screens.push_back(screen.get());
    }
    return screens;
}

bool ScreenManager::IsScreenValid(const ScreenController* screen) const {
    return FindEntry(screen) != nullptr;
}

// An unregistered screen gives false, the same answer as one still loading; IsScreenValid tells
// them apart.
bool ScreenManager::HasScreenFinishedLoading(const ScreenController* screen) const {
    const ScreenEntry* entry = FindEntry(screen);
    return entry != nullptr && entry->FinishedLoading;
}

// A screen whose scene has no usable root keeps counting as pending, because CompleteLoad never
// marks it finished. Shows that wait for all loads stay deferred as long as it is registered.
bool ScreenManager::AreScreenLoadsPending() const {
    return std::any_of(screens_.begin(), screens_.end(), [](const auto& e) { return !e->FinishedLoading; });
}

bool ScreenManager::HasPendingShowScreen(const ScreenController* screen) const {
    const ScreenEntry* entry = FindEntry(screen);
    return entry != nullptr && entry->HasPendingShowScreen;
}

ScreenController* ScreenManager::GetObjectScreen(Engine::GameObject* object) {
    return object != nullptr ? object->GetComponentInParent<ScreenController>() : nullptr;
}

// On a 1920 by 1080 screen, (960, 540) becomes (0, 0) and (1920, 0) becomes (960, -540).
Engine::Vector2 ScreenManager::GetDialogScreenPosition(Engine::Vector2 canvasPosition) {
    return Engine::Vector2(canvasPosition.x - static_cast<float>(Engine::Screen::width()) * 0.5f,
                           canvasPosition.y - static_cast<float>(Engine::Screen::height()) * 0.5f);
}

// ---------------------------------------------------------------------------------------------------------------
// The frame

void ScreenManager::Update() {
    // Completing loads first lets the loading screen hide in the same frame in which the last load
    // that asked for it finishes.
    CompleteLoads();
    AdvanceTransitions(Engine::Time::unscaledDeltaTime());
    UpdateLoadingScreen();
    StartQueuedShows();
}

void ScreenManager::CompleteLoads() {
    scratchControllers_.clear();
    for (const LoadingScene& load : asyncLoadingScenes_) {
        if (load.Operation && load.Operation->isDone()) scratchControllers_.push_back(load.Controller);
    }
    // Hooks run below may load or unload screens: each completed controller is looked up again.
    for (const auto& controller : scratchControllers_) {
        auto it = std::find_if(asyncLoadingScenes_.begin(), asyncLoadingScenes_.end(),
                               [&](const LoadingScene& l) { return l.Controller == controller; });
        if (it == asyncLoadingScenes_.end()) continue;
        // The copy keeps the operation alive and identifies the record afterwards, since the
        // iterator may be invalid once the hooks have changed the list.
        const std::shared_ptr<Engine::AsyncOperation> operation = it->Operation;
        if (!controller) {  // destroyed by someone else while loading: nothing to adopt into
            asyncLoadingScenes_.erase(it);
            continue;
        }
        bool completed = false;
        // The flag stays false if an exception escapes, so the load record is kept and the
        // completion is tried again next frame.
        RunHook(controller.get(), "completing its load",
                [&] { completed = CompleteLoad(controller.get(), *operation); });
        if (!completed) continue;  // its root is not there yet: tried again next frame
        std::erase_if(asyncLoadingScenes_, [&](const LoadingScene& l) { return l.Operation == operation; });
    }
}

// Returns false, with nothing changed, while the scene's root cannot be found; once the root has been
// adopted the rest always runs, each hook guarded, and the result is true.
bool ScreenManager::CompleteLoad(ScreenController* controller, const Engine::AsyncOperation& operation) {
    ScreenEntry* entry = FindEntry(controller);
    if (entry == nullptr) return true;  // unloaded meanwhile: the operation is dropped

    // The root of the screen's own scene, so that two loads completing together never swap roots.
    Engine::GameObject* root = nullptr;
    for (Engine::GameObject* candidate : Engine::SceneManager::Get().GetRootGameObjects(operation.scene())) {
        if (candidate->name() == kScreenObjectsName && candidate->activeSelf()) {
            root = candidate;
            break;
        }
    }
    if (root == nullptr) {
        // The search is repeated every frame until a root turns up, so the error is logged only
        // once per screen.
        if (!entry->ReportedMissingRoot) {
            Engine::Log::Error(
                "The scene of the screen " + ScreenLabel(controller) +
                " has no active root object \"ScreenObjects\"; the screen cannot finish loading");
            entry->ReportedMissingRoot = true;
        }
        return false;
    }

    // From here on the root is being consumed, so the load counts as finished whatever fails below.
    const Engine::Ref<ScreenController> screen = controller;
    const Engine::Ref<Engine::GameObject> rootRef = root;
    // Stored before any hook runs, so that a hook that unloads this screen also gets its scene
    // unloaded.
    entry->LoadedScene = operation.scene();
    // Copied because the entry may be gone by the time the counter is lowered at the end.
    const bool showLoading = entry->ShowLoading;
    RunHook(controller, "adopting its scene's objects", [&] {
        Engine::Transform* target = controller->transform();
        // Child 0 is taken each time because reparenting removes it from the root and moves the
        // rest down: with A, B, C, moving A makes B the new child 0. Counting an index upwards
        // would skip B.
        while (rootRef && rootRef->transform()->childCount() > 0)
            rootRef->transform()->GetChild(0)->SetParent(target, true);
        if (rootRef) Engine::DestroyImmediate(rootRef.get());
        controller->SetView(
            Utils::Scene::SearchForFirstComponentInHierarchy<ScreenView>(controller->gameObject()));
        // Deactivated directly and not through ActivateScreen, so OnScreenDeactivate does not run
        // for a screen that has not been shown yet.
        controller->gameObject()->SetActive(false);
    });
    // Looked up again because the adoption may have run code that unloaded the screen. The flag is
    // set before the hooks below, so they already see the screen as loaded and a show they request
    // is not held back by its own load.
    if (ScreenEntry* adopted = FindEntry(controller)) adopted->FinishedLoading = true;

    if (screen)
        RunHook(controller, "OnFinishedLoading", [&] {
            if (ScreenView* view = controller->View()) view->OnFinishedLoading(controller);
        });
    // The reference is tested before each hook because the one before it may have destroyed the
    // screen. The view hears first, then the controller, then the event's subscribers.
    if (screen) RunHook(controller, "OnScreenLoaded", [&] { controller->OnScreenLoaded(); });
    if (screen) RunHook(controller, "OnScreenLoadFinish", [&] { OnScreenLoadFinish.Raise(controller); });
    // Runs even if the hooks destroyed this screen, since its load may have been the last one that
    // other deferred shows were waiting for.
    PerformDeferredShows(screen.get(), AreScreenLoadsPending());
    if (showLoading) --showLoadingScreenCounter_;
    return true;
}

// The screen just loaded goes first, then, once no load is pending, every other loaded screen with
// a deferred show, in registration order. Suppose A and B are loading, both with deferred shows,
// and A's waits for all loads. When A finishes it is held back; when B finishes, B is shown and
// then A.
void ScreenManager::PerformDeferredShows(ScreenController* loaded, bool loadsPending) {
    auto perform = [this](ScreenController* screen) {
        ScreenEntry* entry = FindEntry(screen);
        if (entry == nullptr || !entry->HasPendingShowScreen) return;
        // The flag is cleared and the parameters are copied before the show, which may defer the
        // screen again or remove its entry.
        entry->HasPendingShowScreen = false;
        const ShowParameters parameters = entry->PendingShowScreenParameters;
        RunHook(screen, "its deferred show", [&] { InternalShow(screen, parameters); });
    };
    if (ScreenEntry* entry = FindEntry(loaded)) {
        if (entry->HasPendingShowScreen &&
            !(loadsPending && entry->PendingShowScreenParameters.WaitForAllPendingLoads()))
            perform(loaded);
    }
    if (loadsPending) return;
    // A show can run screen code that loads or unloads screens and so changes the table, so the
    // loop walks a copy and looks each screen up again.
    std::vector<Engine::Ref<ScreenController>> snapshot;
    snapshot.reserve(screens_.size());
    for (const auto& entry : screens_)
        snapshot.push_back(entry->Controller);
    for (const auto& screen : snapshot) {
        const ScreenEntry* entry = FindEntry(screen.get());
        if (entry != nullptr && entry->FinishedLoading && entry->HasPendingShowScreen) perform(screen.get());
    }
}

void ScreenManager::UpdateLoadingScreen() {
    Engine::GameObject* root = loadingScreenRoot_.get();
    if (root == nullptr) return;
    // The active state is compared first, so the root is switched only when the counter has
    // crossed zero and not on every frame.
    if (showLoadingScreenCounter_ == 0 && root->activeSelf()) {
        root->SetActive(false);
    } else if (showLoadingScreenCounter_ > 0 && !root->activeSelf()) {
        root->SetActive(true);
    }
    if (!root->activeSelf()) return;
    auto* progressUpdate = root->GetComponent<LoadingProgressUpdate>();
    if (progressUpdate == nullptr) return;
    // Tells "no load to report" apart from a progress of 0; without a load the bar keeps its last
    // value.
    bool any = false;
    float progress = 0.0f;
    for (const LoadingScene& load : asyncLoadingScenes_) {
        const ScreenEntry* entry = FindEntry(load.Controller.get());
        if (entry == nullptr || entry->FinishedLoading || !entry->ShowLoading || !load.Operation) continue;
        progress = any ? std::max(progress, load.Operation->progress()) : load.Operation->progress();
        any = true;
    }
    // Two loads at 0.3 and 0.45 report 0.45 / 0.9 = 0.5.
    if (any) progressUpdate->OnLoadingProgressUpdate(progress / kLoadedProgress);
}

void ScreenManager::Unload(ScreenController* screen) {
    if (screen == nullptr) return;
    // Handlers of the request and OnScreenDestroy may destroy the controller, so the reference is
    // tested before each later use of the object.
    const Engine::Ref<ScreenController> alive = screen;
    OnScreenUnloadRequest.Raise(screen);
    if (alive) screen->OnScreenDestroy();
    auto it = std::find_if(screens_.begin(), screens_.end(),
                           [screen](const auto& entry) { return entry->Controller.get() == screen; });
    Engine::SceneHandle scene;
    if (it != screens_.end()) {
        // The scene and the type are read from the entry before it is erased, because both are
        // needed to undo the registration.
        scene = (*it)->LoadedScene;
        auto list = screensByType_.find(std::type_index(*(*it)->Type));
        if (list != screensByType_.end())
            std::erase_if(list->second, [screen](const auto& s) { return s == screen; });
        screens_.erase(it);
    }
    // Dropping the record keeps CompleteLoads from trying to adopt a scene for this screen. When
    // Unload is called from a hook of CompleteLoad, the later removal there simply finds nothing.
    std::erase_if(asyncLoadingScenes_, [screen](const LoadingScene& l) { return l.Controller == screen; });
    if (alive) Engine::Destroy(screen->gameObject());
    Engine::SceneManager& scenes = Engine::SceneManager::Get();
    // The handle is still the default one if the load never got as far as adoption, so it is
    // checked before unloading.
    if (scenes.IsLoaded(scene)) scenes.UnloadScene(scene);
    // Comes last, after the object and its scene have been given up, so that assets only this
    // screen used can count as unused.
    Engine::Resources::UnloadUnusedAssets();
}

}  // namespace TessaroPlatform::UI
