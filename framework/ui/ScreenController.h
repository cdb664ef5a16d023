#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/ui/ShowParameters.h"

namespace Engine {
class GameObject;
}

namespace TessaroPlatform::UI {

class ScreenView;

// The logic half of a screen. The screen manager creates it on a new object under its "Screens" root when
// the screen is first requested, names that object after `SceneName`, loads that scene, adopts the scene's
// objects under it and finds its view; from then on it drives the screen through the hooks below. A
// controller is never placed in a scene by hand. Its object stays active while the scene loads (so its
// creation and first-frame steps run with no view) and is inactive from the end of the load until a show
// activates it.
//
// Hook order, for every run of a screen in or out: OnTransitionBegin(in), OnControlsActivate(false), ... the
// transition's time ..., OnControlsActivate(in), OnTransitionEnd(in); a run in activates the screen at its
// start (OnScreenActivate) and a run out deactivates it at its end (OnScreenDeactivate).
class ScreenController : public Engine::Behaviour {
  public:
    // The scene holding the screen's objects under a root "ScreenObjects".
    virtual std::string SceneName() const = 0;
    virtual PersistenceHint Persistence() const { return PersistenceHint::Default; }

    // The screen's music, read by the music bindings when a transition between screens is requested. An
    // empty name means the screen has no music.
    virtual std::string AudioBundleName() const { return "main"; }
    virtual std::string AudioName() const { return std::string(); }
    virtual bool AudioLoop() const { return true; }
    // The music is played over the music underneath (and restored at the close) instead of replacing it.
    virtual bool AudioOverrides() const { return false; }
    // The relative volume the music fades to.
    virtual float AudioVolume() const { return 1.0f; }

    // The scene's objects have been adopted and the view found (the view may be null).
    virtual void OnScreenLoaded() {}
    // No channel's stack holds the screen any more.
    virtual void OnScreenClose() {}
    // The screen is about to be forgotten, destroyed and its scene unloaded.
    virtual void OnScreenDestroy() {}
    // Right after the screen's object was activated.
    virtual void OnScreenActivate() {}
    // Right before the screen's object is deactivated.
    virtual void OnScreenDeactivate() {}
    virtual void OnTransitionBegin(bool /*isTransitionIn*/) {}
    virtual void OnTransitionEnd(bool /*isTransitionIn*/) {}
    // False when a transition begins; its direction right before it ends. Screens switch their controls here.
    virtual void OnControlsActivate(bool /*isEnable*/) {}

    // True: activate the object, then OnScreenActivate. False: OnScreenDeactivate, then deactivate.
    void ActivateScreen(bool isActive);

    ScreenView* View() const;
    void SetView(ScreenView* view);

    // Register (or unregister) the controls of an object's hierarchy with the view; nothing without a view.
    void OnGameObjectCreated(Engine::GameObject* object);
    void OnGameObjectReleased(Engine::GameObject* object);

  private:
    Engine::Ref<ScreenView> screenView_;
};

}  // namespace TessaroPlatform::UI
