/*
 * Matches the plug-in's callbacks by method name, decodes their arguments and turns each into a
 * call on the receiver behind the shared handle. Decoding happens on the calling thread, so a
 * mismatch is answered at once with nullopt. Queued callbacks carry copies of their arguments and
 * go through the handle only when they run, since the receiver may detach in between.
 */
#include "game/services/TessaroMediationListener.h"

#include <string>
#include <utility>

#include "game/services/TessaroMediationEvents.h"

namespace Game::Services {

namespace {

using Engine::BridgeValue;
using AdTypes = TessaroMediation::AdTypes;

}  // namespace

TessaroMediationAndroid::TessaroMediationListener::TessaroMediationListener(
    std::shared_ptr<TessaroMediationDelegate::Handle> delegateObject)
    : delegateObject_(std::move(delegateObject)) {}

std::optional<BridgeValue> TessaroMediationAndroid::TessaroMediationListener::Call(
    std::string_view method, const std::vector<BridgeValue>& args) {
    if (!delegateObject_) return std::nullopt;
    // Runs on the main thread's next dispatch, while the receiver is still attached.
    auto queue = [handle = delegateObject_](auto call) {
        TessaroMediationEvents::Post([handle, call = std::move(call)] { handle->With(call); });
        // The empty value reports that the callback was accepted. It is returned even if Post
        // dropped the action or the receiver detaches before it runs.
        return std::optional<BridgeValue>(BridgeValue{});
    };

    if (method == "onInit") {
        auto a = Engine::BridgeArgs<bool>(args);
        if (!a) return std::nullopt;
        return queue([state = std::get<0>(*a)](TessaroMediationDelegate& d) { d.OnMediationInit(state); });
    }
    if (method == "onMediationTypeLoad") {
        auto a = Engine::BridgeArgs<int>(args);
        if (!a) return std::nullopt;
        // The cast does not check the range: a 2 from the plug-in reaches the receiver as a value
        // with no enumerator.
        const auto type = static_cast<AdTypes>(std::get<0>(*a));
        return queue([type](TessaroMediationDelegate& d) { d.OnMediationLoaded(type); });
    }
    if (method == "onError") {
        auto a = Engine::BridgeArgs<std::string, int, std::string>(args);
        if (!a) return std::nullopt;
        // The tuple is copied into the closure because `args` belongs to the caller and the
        // closure runs later.
        return queue([a = *a](TessaroMediationDelegate& d) {
            d.OnError(std::get<0>(a), static_cast<AdTypes>(std::get<1>(a)), std::get<2>(a));
        });
    }
    using Callback = void (TessaroMediationDelegate::*)(AdTypes, const std::string&, const std::string&);
    // These three share one signature, so a member pointer selects the target. It stays null for
    // other names, which go on to the onShow test.
    Callback callback = nullptr;
    if (method == "onClose") callback = &TessaroMediationDelegate::OnClose;
    if (method == "onClick") callback = &TessaroMediationDelegate::OnClick;
    if (method == "onReward") callback = &TessaroMediationDelegate::OnReward;
    if (callback != nullptr) {
        auto a = Engine::BridgeArgs<int, std::string, std::string>(args);
        if (!a) return std::nullopt;
        return queue([callback, a = *a](TessaroMediationDelegate& d) {
            (d.*callback)(static_cast<AdTypes>(std::get<0>(a)), std::get<1>(a), std::get<2>(a));
        });
    }
    if (method == "onShow") {
        auto a = Engine::BridgeArgs<int, std::string, std::string, int, int>(args);
        if (!a) return std::nullopt;
        const auto type = static_cast<AdTypes>(std::get<0>(*a));
        const std::string& name = std::get<1>(*a);
        const std::string& extra = std::get<2>(*a);
        // Stored before OnShow so that the receiver can already read BannerSize there. It is
        // stored for whatever ad type is reported, and even if the receiver has detached.
        TessaroMediation::SetBannerSize(
            Engine::Vector2(static_cast<float>(std::get<3>(*a)), static_cast<float>(std::get<4>(*a))));
        // Capturing by reference works because With calls the lambda before it returns. The
        // handle's lock is held throughout OnShow, so a Detach on another thread waits for it.
        delegateObject_->With([&](TessaroMediationDelegate& d) { d.OnShow(type, name, extra); });
        return BridgeValue{};
    }
    return std::nullopt;
}

}  // namespace Game::Services
