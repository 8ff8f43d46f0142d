#pragma once

#include <string>

#include "engine/core/component.h"

// On the object of the closing credits' video player, beside a disabled LoadLevel: the "Exit"
// button skips the credits to EndLevel; the video's end enables the LoadLevel, which loads its own
// scene instead.
class TitlesPlayingEnd : public gloam::Component {
public:
    std::string EndLevel;  ///< the scene loaded when the credits are skipped

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
    void OnVideoEnd();
};
