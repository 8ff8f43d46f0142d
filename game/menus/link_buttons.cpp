/*
 * Opens web pages from three triggers: a pointer release on a mesh, an on-screen button and a held
 * key combination. The first two open their page on each use, while the key combination disables
 * its own component after one.
 */
#include "game/menus/link_buttons.h"

#include <initializer_list>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "game/menus/menu_actions.h"

void OpenURL::Describe(gloam::Schema& s) {
    s.Field("URL", URL);
    s.Field("ClickMenuButtonSound", ClickMenuButtonSound);
    s.Field("ClickSound", ClickSound);
    s.Method("AlternativeClick", &OpenURL::AlternativeClick);
}

void OpenURL::OnPointerEnter() { Menus::TintRenderer(Owner(), Menus::kRed); }

void OpenURL::OnPointerLeave() { Menus::TintRenderer(Owner(), Menus::kWhite); }

// Shares the path of the designer-wired event, so both play the same click and open the same page.
void OpenURL::OnPointerRelease() { AlternativeClick(); }

void OpenURL::AlternativeClick() {
    Menus::PlayClick(ClickMenuButtonSound, ClickSound);
    gloam::Application::OpenURL(URL);
}

void PPLink::Describe(gloam::Schema& s) {
    s.Field("btn", btn);
    s.Field("privacyPolicyURL", privacyPolicyURL);
    s.Method("LinkClick", &PPLink::LinkClick);
}

void PPLink::OnStart() {
    // The lookup replaces whatever the btn field held, so only a Button on this object is listened
    // to.
    btn = Owner().GetComponent<gloam::Button>();
    if (gloam::Button* button = btn.Get()) button->onClick.AddListener(*this, &PPLink::LinkClick);
}

void PPLink::LinkClick() { gloam::Application::OpenURL(privacyPolicyURL); }

void CheatOpenAnimeChannel::Describe(gloam::Schema& s) {
    s.Field("LinkOpenSoundSource", LinkOpenSoundSource);
    s.Field("LinkOpenSound", LinkOpenSound);
    s.Field("URL", URL);
}

void CheatOpenAnimeChannel::OnFrame() {
    // Only a time scale of exactly 0 counts as paused; slow motion at 0.5 returns here.
    if (gloam::Time::TimeScale() != 0.0f) return;
    // Tests held keys, not fresh presses, so the keys may go down in any order as long as all five
    // are down in one frame.
    for (gloam::Key key : {gloam::Key::A, gloam::Key::N, gloam::Key::I, gloam::Key::M, gloam::Key::E})
        if (!gloam::Input::GetKey(key)) return;
    Menus::PlayClick(LinkOpenSoundSource, LinkOpenSound);
    gloam::Application::OpenURL(URL);
    // Without this the page would open again in every frame the keys stay held.
    SetEnabled(false);
}
