#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/Singleton.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/ShowParameters.h"

namespace TessaroPlatform::UI {

class ScreenTransition;

// The screen service. Each screen lives in a scene of its own: the manager creates the screen's controller
// when it is first requested, loads its scene additively, adopts the scene's "ScreenObjects" root under the
// controller when the load has finished, and keeps the screen hidden until it is shown.
//
// Screens are shown on integer channels; a channel holds a stack of screens (the top is the one shown) and is
// also the sort order of every canvas of its screens, so higher channels draw on top. Popups go to channels
// 10000, 10001 and so on. A show of a screen still loading is deferred until it has loaded; a show on a
// channel whose timed transition is still running is queued until it ends.
//
// Every frame, in this order: finished scene loads are completed, running transitions advance by the
// unscaled frame time (a transition's clock starts on its third advance), the loading screen is shown or
// hidden and told the load progress, and then at most one queued show starts per idle channel, in ascending
// channel order.
//
// Events are raised synchronously inside the operations; a handler sees the state of that moment (during the
// transition request of a show the incoming screen is not on its stack yet). The music bindings use the
// transition request; the instance bindings the load and unload requests.
class ScreenManager : public DesignPatterns::Singleton<ScreenManager> {
  public:
    using ShowMode = UI::ShowMode;
    using PersistenceHint = UI::PersistenceHint;
    using ShowParameters = UI::ShowParameters;
    using ShowParametersPopup = UI::ShowParametersPopup;

    static constexpr int kFirstPopupChannel = 10000;
    static constexpr std::string_view kRootScreensName = "Screens";
    static constexpr std::string_view kScreenObjectsName = "ScreenObjects";

    // A screen's load starts: raised as soon as its controller's object exists, before anything of the
    // screen can ask for object copies.
    Engine::Event<ScreenController*> OnScreenLoadRequest;
    // A screen is unloaded: raised before its controller is told (OnScreenDestroy) and its object destroyed.
    Engine::Event<ScreenController*> OnScreenUnloadRequest;
    Engine::Event<ScreenController*> OnScreenLoadFinish;
    // A show or close starts moving between two screens of a channel: the screen coming in (or null), the
    // screen going out (or null), the duration in seconds and whether it is a close.
    Engine::Event<ScreenController*, ScreenController*, float, bool> OnScreenTransitionRequest;
    Engine::Event<ScreenController*, bool> OnScreenTransitionBegin;
    // The screen, the direction and the t given to its transition.
    Engine::Event<ScreenController*, bool, float> OnScreenTransitionProgress;
    Engine::Event<ScreenController*, bool> OnScreenTransitionEnd;

    // The loading screen's root (may be null): shown exactly while a load that asked for it is running.
    Engine::GameObject* LoadingScreenRoot() const { return loadingScreenRoot_.get(); }
    void SetLoadingScreenRoot(Engine::GameObject* root) { loadingScreenRoot_ = root; }
    PersistenceHint DefaultPersistence() const { return defaultScreenPersistence_; }
    void SetDefaultPersistence(PersistenceHint hint) { defaultScreenPersistence_ = hint; }
    // The object every screen's object is created under.
    Engine::GameObject* RootScreens() const { return rootScreens_.get(); }

    // ---- Screen table and loading

    // Creates the controller of a new screen of type T and starts loading its scene. A scene name the
    // built-in scene table does not hold is refused: an error is logged, nothing stays registered and the
    // result is null.
    template <typename T>
    T* LoadScreenAsync(bool showLoadingScreen = false);
    // The registered screen of type T, else a new one from LoadScreenAsync.
    template <typename T>
    T* LoadAsyncOrGetScreen(bool showLoadingScreen = false);

    // The first registered screen of the type (from the moment its load was requested), or null.
    ScreenController* GetScreen(std::type_index type) const;
    template <typename T>
    T* GetScreen() const {
        return static_cast<T*>(GetScreen(std::type_index(typeid(T))));
    }
    // Every registered screen of the type; nothing for a type never registered, empty after its unload.
    std::optional<std::vector<ScreenController*>> GetScreens(std::type_index type) const;
    template <typename T>
    std::optional<std::vector<T*>> GetScreens() const;
    // A screen of type T is registered and its object is active (also while it is still loading).
    template <typename T>
    bool IsScreenVisible() const;
    bool IsScreenValid(const ScreenController* screen) const;
    bool HasScreenFinishedLoading(const ScreenController* screen) const;
    bool AreScreenLoadsPending() const;
    // The first controller on the object or above it.
    static ScreenController* GetObjectScreen(Engine::GameObject* object);
    // A position in screen pixels relative to the screen's centre.
    static Engine::Vector2 GetDialogScreenPosition(Engine::Vector2 canvasPosition);

    // ---- Channels

    // False only for a screen that is not registered; true when it was shown, queued, deferred, or already
    // the top of its channel (which changes nothing).
    bool ShowScreen(ScreenController* screenController, const ShowParameters& parameters);
    // Pushes the screen on the channel above the top popup (10000 for the first).
    bool ShowScreenPopup(ScreenController* screenController, const ShowParametersPopup& parameters);
    // Closes the channel's top screen: it leaves by its own entrance played backwards (or by the override)
    // and the screen below comes back with the transition that hid it. Refused (false, nothing changes) for a
    // channel that does not exist, is busy or is empty.
    bool CloseScreen(int channel, const std::shared_ptr<ScreenTransition>& transitionOverride = nullptr,
                     float transitionDurationOverride = 0);
    // Closes the top of the first channel holding the screen (not necessarily the screen itself).
    bool CloseScreen(ScreenController* screenController,
                     const std::shared_ptr<ScreenTransition>& transitionOverride = nullptr,
                     float transitionDurationOverride = 0);
    // Closes the top popup; its channel leaves the popup stack only when the close succeeds.
    bool CloseScreenPopup(const std::shared_ptr<ScreenTransition>& transitionOverride = nullptr,
                          float transitionDurationOverride = 0);
    // Empties a channel's stack, busy or not, taking each screen out as a close (true also for a channel
    // that does not exist). There is no form without a channel: emptying the manager's tables would leave
    // every loaded screen's scene behind and orphan the loads still running.
    bool CloseAllScreens(int channel, bool useCloseTransitions = true,
                         const std::shared_ptr<ScreenTransition>& transitionOverride = nullptr,
                         float transitionDurationOverride = 0);

    // The first channel, ascending, whose stack holds the screen at any depth; -1 when none does.
    int GetScreenChannel(const ScreenController* screen) const;
    bool IsScreenPresentInStacks(const ScreenController* screen) const;
    bool IsBusyScreenChannel(int channel) const;
    // The type of the screen last closed on the channel; null when the channel does not exist or nothing has
    // been closed on it.
    const std::type_info* GetTypeOfLastScreenClosed(int channel) const;
    // (offsetX, offsetY, 0) of the screen's latest show request: its resting position.
    Engine::Vector3 GetInitialScreenPosition(const ScreenController* screen) const;
    // A transition runs, a show is queued or deferred, or a screen is still loading. Screens ignore presses
    // that open, close or switch screens while this is true.
    bool IsInTransitionOrLoadingState() const;

    // Read-outs: the channel's stack, bottom first; the shows queued on it; the popup channels, bottom first;
    // whether a screen has a deferred show; whether it has a running timed transition.
    std::vector<ScreenController*> GetChannelStack(int channel) const;
    std::size_t GetQueuedShowCount(int channel) const;
    const std::vector<int>& GetPopupChannels() const { return popupChannels_; }
    bool HasPendingShowScreen(const ScreenController* screen) const;
    bool IsScreenInTransition(const ScreenController* screen) const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    struct ScreenEntry {
        Engine::Ref<ScreenController> Controller;
        const std::type_info* Type = nullptr;
        bool FinishedLoading = false;
        bool HasPendingShowScreen = false;
        ShowParameters PendingShowScreenParameters;
        ShowParameters LastShowScreenParameters;
        bool ShowLoading = false;
        // The scene the load created: the one unloaded with the screen, whatever its SceneName says later.
        Engine::SceneHandle LoadedScene;
        bool ReportedMissingRoot = false;
    };
    struct LoadingScene {
        Engine::Ref<ScreenController> Controller;
        std::shared_ptr<Engine::AsyncOperation> Operation;
    };
    struct ShowScreenEntry {
        Engine::Ref<ScreenController> Controller;
        ShowParameters Parameters;
        std::uint64_t Serial = 0;
    };
    struct ChannelEntry {
        bool IsBusy = false;
        std::vector<ShowScreenEntry> ScreenStack;
        std::vector<ShowScreenEntry> PendingShowScreens;  // oldest first
        const std::type_info* LastScreenClosed = nullptr;
    };
    struct TransitionState {
        Engine::Ref<ScreenController> Controller;
        std::shared_ptr<ScreenTransition> Transition;
        bool IsTransitionIn = false;
        float CurrentTime = 0;
        int FrameCount = 0;
        int Channel = 0;
        ShowMode Mode = ShowMode::Replace;
        float Duration = 0;
        bool IsCloseTransition = false;
        std::uint64_t IncomingSerial = 0;  // the show's own entry, which the show's mode never removes
        bool Ended = false;
    };
    // One run of a screen in or out, as a show or a close starts it.
    struct TransitionRun {
        ScreenController* Screen;
        std::shared_ptr<ScreenTransition> Transition;
        bool IsTransitionIn;
        int Channel;
        float Duration;
        ShowMode Mode;
        bool IsCloseTransition;
        std::uint64_t IncomingSerial;
    };

    // Screen table and loading (ScreenManager.cpp).
    bool BeginLoad(ScreenController* controller, const std::type_info& type, bool showLoadingScreen);
    ScreenEntry* FindEntry(const ScreenController* screen);
    const ScreenEntry* FindEntry(const ScreenController* screen) const;
    void CompleteLoads();
    bool CompleteLoad(ScreenController* controller, const Engine::AsyncOperation& operation);
    void PerformDeferredShows(ScreenController* loaded, bool loadsPending);
    void UpdateLoadingScreen();
    void Unload(ScreenController* screen);
    template <typename F>
    void RunHook(const ScreenController* screen, std::string_view what, F&& hook);

    // Channels, shows, closes and transitions (ScreenManagerChannels.cpp).
    ChannelEntry* FindChannel(int channel);
    const ChannelEntry* FindChannel(int channel) const;
    void InternalShow(ScreenController* screen, const ShowParameters& parameters);
    void StartTransition(const TransitionRun& run);
    void AdvanceTransitions(float dt);
    void EndTransition(std::size_t index);
    void EndRunningTransitionOf(const ScreenController* screen);
    void OutEnd(int channel, ScreenController* outgoing, ShowMode mode, bool isClose,
                std::uint64_t incomingSerial);
    void FinalClose(int channel, ScreenController* screen);
    void StartQueuedShows();

    Engine::Ref<Engine::GameObject> loadingScreenRoot_;
    Engine::Ref<Engine::GameObject> rootScreens_;
    std::vector<LoadingScene> asyncLoadingScenes_;
    // Table order is registration order.
    std::vector<std::unique_ptr<ScreenEntry>> screens_;
    std::map<std::type_index, std::vector<Engine::Ref<ScreenController>>> screensByType_;
    std::map<int, ChannelEntry> channels_;
    std::vector<int> popupChannels_;
    std::vector<TransitionState> activeTransitions_;
    int showLoadingScreenCounter_ = 0;
    PersistenceHint defaultScreenPersistence_ = PersistenceHint::KeepAlways;
    std::uint64_t nextShowSerial_ = 0;
    // Reused by the frame's work.
    std::vector<Engine::Ref<ScreenController>> scratchControllers_;
    std::vector<int> scratchChannels_;
};

template <typename T>
T* ScreenManager::LoadScreenAsync(bool showLoadingScreen) {
    static_assert(std::is_base_of_v<ScreenController, T>, "a screen is a ScreenController");
    Engine::GameObject* object =
        Engine::GameObject::Create(std::string(), rootScreens_ ? rootScreens_->transform() : nullptr);
    T* controller = object->AddComponent<T>();
    if (controller == nullptr) return nullptr;
    return BeginLoad(controller, typeid(T), showLoadingScreen) ? controller : nullptr;
}

template <typename T>
T* ScreenManager::LoadAsyncOrGetScreen(bool showLoadingScreen) {
    if (T* screen = GetScreen<T>()) return screen;
    return LoadScreenAsync<T>(showLoadingScreen);
}

template <typename T>
std::optional<std::vector<T*>> ScreenManager::GetScreens() const {
    std::optional<std::vector<ScreenController*>> screens = GetScreens(std::type_index(typeid(T)));
    if (!screens) return std::nullopt;
    std::vector<T*> typed;
    typed.reserve(screens->size());
    for (ScreenController* screen : *screens)
        typed.push_back(static_cast<T*>(screen));
    return typed;
}

template <typename T>
bool ScreenManager::IsScreenVisible() const {
    const ScreenController* screen = GetScreen<T>();
    return screen != nullptr && screen->gameObject()->activeSelf();
}

}  // namespace TessaroPlatform::UI
