#pragma once

namespace gloam {

class AdMediationSdk;
class Gui;

// Draws the ad the mediation stand-in has open as a full-screen panel over everything else: what
// kind of ad it is, the countdown to its own close and a close button for closing it sooner. Pressing the panel's advertiser button counts
// as a click on the ad. Nothing is drawn while no ad is open.
void DrawAdPanel(Gui& gui, AdMediationSdk& sdk);

}  // namespace gloam
