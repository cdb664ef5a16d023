#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "game/services/TessaroMediation.h"

namespace Game::Services {

// The receiver of the plug-in's callbacks (the ad driver). Every callback but OnShow runs on the main thread
// through the dispatcher; OnShow runs on the plug-in's thread, so what it touches must be safe there.
//
// The plug-in's threads reach a receiver only through its handle, which stops calling it once it detached.
// A receiver that is an engine component detaches in its destruction step, before its memory can go;
// the base destructor detaches whatever is left.
class TessaroMediationDelegate {
  public:
    using AdTypes = TessaroMediation::AdTypes;

    virtual void OnMediationInit(bool init) = 0;
    virtual void OnMediationLoaded(AdTypes adType) = 0;
    virtual void OnError(const std::string& description, AdTypes type, const std::string& zoneId) = 0;
    virtual void OnClick(AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnClose(AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnShow(AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnReward(AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;

    // How callbacks reach a receiver from any thread.
    class Handle {
      public:
        explicit Handle(TessaroMediationDelegate* receiver) : receiver_(receiver) {}

        // Runs `call` with the receiver while it is attached; it cannot detach meanwhile. False when it has
        // detached.
        template <typename Call>
        bool With(Call&& call) {
            std::lock_guard lock(mutex_);
            if (receiver_ == nullptr) return false;
            call(*receiver_);
            return true;
        }
        // Waits for a callback under way on another thread; from then on none reaches the receiver.
        void Detach() {
            std::lock_guard lock(mutex_);
            receiver_ = nullptr;
        }

      private:
        // Recursive: a callback may end its own receiver (destroy the driver) on the same thread.
        std::recursive_mutex mutex_;
        TessaroMediationDelegate* receiver_;
    };

    const std::shared_ptr<Handle>& MediationHandle() const { return handle_; }

  protected:
    TessaroMediationDelegate() : handle_(std::make_shared<Handle>(this)) {}
    virtual ~TessaroMediationDelegate() { handle_->Detach(); }
    TessaroMediationDelegate(const TessaroMediationDelegate&) = delete;
    TessaroMediationDelegate& operator=(const TessaroMediationDelegate&) = delete;

    void DetachFromMediation() { handle_->Detach(); }

  private:
    std::shared_ptr<Handle> handle_;
};

}  // namespace Game::Services
