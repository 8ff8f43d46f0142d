/*
 * Ties the component classes of the start scene to text names in the registry the caller hands in;
 * it creates no component itself. Each name repeats its class name letter for letter, odd
 * spellings such as "Disclamer" included, so class and string have to change together.
 */
#include "engine/core/type_registry.h"
#include "game/menus/credits.h"
#include "game/menus/disclaimer.h"
#include "game/menus/end_screen.h"
#include "game/menus/hover_colours.h"
#include "game/menus/link_buttons.h"
#include "game/menus/load_level.h"
#include "game/menus/menus_module.h"
#include "game/menus/start_menu_entries.h"

// The start scene's disclaimer and menu entries, the hover colours, the links, the credits and the
// end screens.
void RegisterStartMenus(gloam::TypeRegistry& registry) {
    registry.AddComponent<StartScene_Disclamer>("StartScene_Disclamer");
    registry.AddComponent<MenuDisclamerAnimation>("MenuDisclamerAnimation");
    registry.AddComponent<StartScene_Menu>("StartScene_Menu");
    registry.AddComponent<Skarrow_Menu>("Skarrow_Menu");
    registry.AddComponent<Skarrow_MenuCut>("Skarrow_MenuCut");
    registry.AddComponent<MenuManagerNew>("MenuManagerNew");
    // The two cursor markers declare no fields and no overrides, so their presence on an object is
    // all that can be read from them; they are registered like the rest even so.
    registry.AddComponent<CursorVisible>("CursorVisible");
    registry.AddComponent<CursorInvisible>("CursorInvisible");
    registry.AddComponent<ThreeDTextColorChange>("ThreeDTextColorChange");
    registry.AddComponent<ThreeDTextColorChangeTwoV>("ThreeDTextColorChangeTwoV");
    registry.AddComponent<UITextColorChange>("UITextColorChange");
    registry.AddComponent<OpenURL>("OpenURL");
    registry.AddComponent<PPLink>("PPLink");
    registry.AddComponent<CheatOpenAnimeChannel>("CheatOpenAnimeChannel");
    registry.AddComponent<TitlesPlayingEnd>("TitlesPlayingEnd");
    registry.AddComponent<LoadLevel>("LoadLevel");
    registry.AddComponent<Skarrow_TheEndsButton>("Skarrow_TheEndsButton");
}
