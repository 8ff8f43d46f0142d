#pragma once

#include "engine/core/data_asset.h"
#include "game/framework/service_providers.h"

namespace CorvaneFramework {

// Which analytics, ads and save services run; stored as the resource "GAME_CONFIG".
class GameConfiguration : public gloam::DataAsset {
public:
    gloam::Ref<CorvaneFramework::AnalyticProvider> analyticProvider;
    gloam::Ref<::AdsProvider> adsProvider;
    gloam::Ref<CorvaneFramework::SaveProvider> saveProvider;

    void Describe(gloam::Schema& s) override;

    // nullptr when the field is empty.
    ::AdsProvider* AdsProvider() const { return adsProvider.Get(); }
    CorvaneFramework::SaveProvider* SaveProvider() const { return saveProvider.Get(); }
    CorvaneFramework::AnalyticProvider* AnalyticProvider() const { return analyticProvider.Get(); }
};

}  // namespace CorvaneFramework
