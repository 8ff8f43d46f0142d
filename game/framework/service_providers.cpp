/*
 * Describes the authored state of the save and ads services and holds the smart-ad chain walk that
 * ads providers share. ShowSmartChainEntry starts the current entry and sets the provider's flag;
 * AdvanceSmartChain, called once the ad has started, clears the flag and moves on. The position is
 * kept in currentSmartIndex between the two.
 */
#include "game/framework/service_providers.h"

#include "game/framework/Modules/Scriptable/event_channels.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"

namespace CorvaneFramework {

void SaveProvider::Describe(gloam::Schema& s) {
    s.Field("SavesCount", SavesCount);
    s.Field("SavingInProgress", SavingInProgress);
}

}  // namespace CorvaneFramework

void AdsProvider::Describe(gloam::Schema& s) {
    s.Field("IsStickyDisabled", IsStickyDisabled);
    s.Field("StickyOnStart", StickyOnStart);
    s.Field("OnInterRequested", OnInterRequested);
    s.Field("OnInterShowed", OnInterShowed);
    s.Field("OnInterFailed", OnInterFailed);
    s.Field("IsInterDisabled", IsInterDisabled);
    s.Field("InterCooldown", InterCooldown);
    s.Field("RequestInterAfterCooldown", RequestInterAfterCooldown);
    s.Field("ShowInterAfterRequest", ShowInterAfterRequest);
    s.Field("OnRewardedRequested", OnRewardedRequested);
    s.Field("OnRewardedShowed", OnRewardedShowed);
    s.Field("OnRewardedFailed", OnRewardedFailed);
    s.Field("SmartAdChain", SmartAdChain);
    s.Field("currentSmartIndex", currentSmartIndex);
}

void AdsProvider::ShowSmartChainEntry(const std::string& ID, bool& smartShowing) {
    // Set before the show call, so a provider that starts the ad within ShowInter or ShowRewarded
    // can already advance the chain.
    smartShowing = true;
    if (SmartAdChain.empty()) return;
    // An index of 5 in a chain of 3 restarts at 0, which is valid because an empty chain has
    // returned above.
    if (currentSmartIndex < 0 || currentSmartIndex >= static_cast<std::int32_t>(SmartAdChain.size()))
        currentSmartIndex = 0;
    switch (SmartAdChain[static_cast<std::size_t>(currentSmartIndex)]) {
        case CorvaneFramework::AnalyticAdType::INTERSTITIAL: ShowInter(ID); break;
        // Both callbacks are empty, so the chain does nothing of its own on a reward or a failure.
        case CorvaneFramework::AnalyticAdType::REWARDED: ShowRewarded(ID, {}, {}); break;
        case CorvaneFramework::AnalyticAdType::BANNER: break;
    }
}

void AdsProvider::AdvanceSmartChain(bool& smartShowing) {
    // An ad shown outside the chain leaves the position alone, and clearing the flag keeps a
    // repeated call for one show from skipping an entry.
    if (!smartShowing) return;
    smartShowing = false;
    if (SmartAdChain.empty()) return;
    // With three entries the index goes 0, 1, 2 and back to 0.
    if (++currentSmartIndex >= static_cast<std::int32_t>(SmartAdChain.size())) currentSmartIndex = 0;
}

// True needs both a variable in the field and a true value in it.
bool AdsProvider::IsOn(const gloam::Ref<CorvaneFramework::BoolVariable>& flag) {
    auto* variable = flag.Get();
    return variable && variable->Value();
}

void AdsProvider::Raise(const gloam::Ref<CorvaneFramework::VoidEventChannel>& channel) {
    if (auto* c = channel.Get()) c->Invoke();
}
