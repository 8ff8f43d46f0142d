/*
 * Describes the three service references under the field names that GlobalData::Load repeats in
 * its error text.
 */
#include "game/framework/game_configuration.h"

namespace CorvaneFramework {

void GameConfiguration::Describe(gloam::Schema& s) {
    s.Field("analyticProvider", analyticProvider);
    s.Field("adsProvider", adsProvider);
    s.Field("saveProvider", saveProvider);
}

}  // namespace CorvaneFramework
