#pragma once

#include <string>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/scene_event.h"

namespace CorvaneFramework {

// How a channel reports itself to analytics: a design event named after the channel asset, and the
// mark "reported" stored as true under that name in the save service. A one-time channel reads the
// mark at its first raise, not when it is enabled: channels named by the configured providers are
// enabled while the configuration loads, before the service holder has its save provider.
namespace channel_analytics {
// Whether a one-time channel was reported in an earlier raise (the save service holds true).
bool AlreadyReported(const std::string& channelName, bool oneTime);
void Report(const std::string& channelName);
}  // namespace channel_analytics

// A named broadcast point. Listeners are called in the order they were added; a raise reaches every
// listener present when it began, also when listeners remove themselves or others meanwhile.
class VoidEventChannel : public gloam::DataAsset {
public:
    using ListenerId = gloam::CallbackList<>::Id;

    gloam::CallbackList<> _action;  ///< the current listeners
    bool analytic = false;          ///< report the channel to analytics when raised
    bool oneTime = false;           ///< report it once only

    void Describe(gloam::Schema& s) override;
    void OnEnable() override;

    ListenerId AddListener(std::function<void()> listener) { return _action.Add(std::move(listener)); }
    void RemoveListener(ListenerId id) { _action.Remove(id); }
    void Invoke() { _action.Raise(); }

private:
    void AnalyticsListener();
    ListenerId analyticsListener_ = 0;
};

// A channel that carries a value. The raised value is not sent to analytics.
template <class T>
class GenericEventChannel : public gloam::DataAsset {
public:
    using ListenerId = typename gloam::CallbackList<const T&>::Id;

    gloam::CallbackList<const T&> Action;
    bool analytic = false;
    bool oneTime = false;

    void Describe(gloam::Schema& s) override {
        s.Field("analytic", analytic);
        s.Field("oneTime", oneTime);
    }
    void OnEnable() override {
        if (!analytic) return;
        analyticsListener_ = Action.Add([this](const T&) {
            if (oneTime) Action.Remove(analyticsListener_);
            if (!channel_analytics::AlreadyReported(Name(), oneTime)) channel_analytics::Report(Name());
        });
    }

    ListenerId AddListener(std::function<void(const T&)> listener) { return Action.Add(std::move(listener)); }
    void RemoveListener(ListenerId id) { Action.Remove(id); }
    void Invoke(const T& value) { Action.Raise(value); }

private:
    ListenerId analyticsListener_ = 0;
};

// Raises its channel; meant for designer-wired scene events (a button, an animation event).
class VoidEventInvoker : public gloam::Component {
public:
    gloam::Ref<VoidEventChannel> channel;

    void Describe(gloam::Schema& s) override;
    void Invoke();
};

// Turns a channel into a scene event while the component is live.
class VoidEventListener : public gloam::Component {
public:
    gloam::SceneEvent<> OnEvent;
    gloam::Ref<VoidEventChannel> scriptableEvent;

    void Describe(gloam::Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEventRaised();
    VoidEventChannel::ListenerId handler_ = 0;
    gloam::Ref<VoidEventChannel> listenedTo_;  ///< where the handler was added, in case the field changes
};

}  // namespace CorvaneFramework
