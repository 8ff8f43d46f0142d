/*
 * Carries a channel's raise to analytics and to scene events. An analytic channel puts its own
 * listener into its list on enabling, so reporting runs as part of the ordinary raise. A
 * VoidEventListener subscribes between OnEnable and OnDisable, and a VoidEventInvoker starts the
 * raise from the scene side.
 */
#include "game/framework/Modules/Scriptable/event_channels.h"

#include "game/framework/global_data.h"

namespace CorvaneFramework {

namespace channel_analytics {

// With a stored mark of true, a one-time channel gives true and stays silent, while a repeating
// channel gives false and reports again. A missing mark gives false for both.
bool AlreadyReported(const std::string& channelName, bool oneTime) {
    bool reported = false;
    return GlobalData::Saves().TryGetBool(channelName, reported) && reported && oneTime;
}

void Report(const std::string& channelName) {
    GlobalData::Analytics().SendDesignEvent(channelName);
    GlobalData::Saves().SetBool(channelName, true);
}

}  // namespace channel_analytics

void VoidEventChannel::Describe(gloam::Schema& s) {
    s.Field("analytic", analytic);
    s.Field("oneTime", oneTime);
}

void VoidEventChannel::OnEnable() {
    if (!analytic) return;
    analyticsListener_ = _action.Add([this] { AnalyticsListener(); });
}

void VoidEventChannel::AnalyticsListener() {
    // Later raises then skip the save lookup; the stored mark still covers the next time the
    // channel is enabled.
    if (oneTime) _action.Remove(analyticsListener_);
    if (!channel_analytics::AlreadyReported(Name(), oneTime)) channel_analytics::Report(Name());
}

void VoidEventInvoker::Describe(gloam::Schema& s) {
    s.Field("channel", channel);
    s.Message("Invoke", &VoidEventInvoker::Invoke);
}

void VoidEventInvoker::Invoke() {
    if (auto* c = channel.Get()) c->Invoke();
}

void VoidEventListener::Describe(gloam::Schema& s) {
    s.Field("OnEvent", OnEvent);
    s.Field("scriptableEvent", scriptableEvent);
}

void VoidEventListener::OnEnable() {
    VoidEventChannel* channel = scriptableEvent.Get();
    if (!channel) return;
    listenedTo_ = channel;
    handler_ = channel->AddListener([this] { OnEventRaised(); });
}

void VoidEventListener::OnDisable() {
    // Unsubscribes from the channel that issued handler_, since the id means nothing to another
    // channel's list.
    if (auto* channel = listenedTo_.Get()) channel->RemoveListener(handler_);
    listenedTo_ = nullptr;
    handler_ = 0;
}

void VoidEventListener::OnEventRaised() {
    if (!OnEvent.Empty()) OnEvent.Invoke();
}

}  // namespace CorvaneFramework
