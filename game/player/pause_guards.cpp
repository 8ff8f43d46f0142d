/*
 * Describes the target fields of the four guards under their member names; the switching itself
 * runs in the PauseGuard template, which reaches the same fields through the pointers each
 * constructor hands it.
 */
#include "game/player/pause_guards.h"

void ButtonSTFGOff::Describe(gloam::Schema& s) {
    s.Field("ButtonOne", ButtonOne);
    s.Field("ButtonTwo", ButtonTwo);
    s.Field("ButtonThree", ButtonThree);
    s.Field("ButtonFour", ButtonFour);
}

void DeleteInteractiveCanalizationOnPause::Describe(gloam::Schema& s) {
    s.Field("Card", Card);
    s.Field("Door", Door);
    s.Field("Button", Button);
}

void DeleteInteractiveCanalizationUpOnPause::Describe(gloam::Schema& s) { s.Field("ElectroShit", ElectroShit); }

void DeleteInteractiveCatacombSOnPause::Describe(gloam::Schema& s) { s.Field("DocumentS", DocumentS); }
