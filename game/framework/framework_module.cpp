/*
 * Registers the framework's data assets and scene components with the engine's type registry, each
 * under a name given as a string, then adds two hooks for the service holder. Data types go
 * through AddAsset and components through AddComponent. One hook empties GlobalData's static
 * reference between runs, the other builds the holder at process start.
 */
#include "game/framework/framework_module.h"

#include "engine/core/type_registry.h"
#include "game/framework/Modules/Scriptable/event_channels.h"
#include "game/framework/Modules/Scriptable/global_variables.h"
#include "game/framework/Modules/Scriptable/scriptable_actions.h"
#include "game/framework/Modules/Scriptable/scriptable_conditions.h"
#include "game/framework/Modules/Scriptable/scriptable_pools.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"
#include "game/framework/game_configuration.h"
#include "game/framework/global_data.h"
#include "game/framework/input_data.h"
#include "game/framework/level_load_handler.h"
#include "game/framework/ui_cursor_hider.h"
#include "game/framework/ui_variable_widgets.h"
#include "game/framework/ui_virtual_controls.h"

namespace CorvaneFramework {

void RegisterFramework(gloam::TypeRegistry& registry) {
    // The abstract kinds are named too, so that errors about references read "not a SaveProvider".
    registry.AddAsset<AnalyticProvider>("AnalyticProvider");
    // AdsProvider is declared at global scope, unlike the analytics and save providers beside it,
    // hence the leading qualifier.
    registry.AddAsset<::AdsProvider>("AdsProvider");
    registry.AddAsset<SaveProvider>("SaveProvider");
    // GlobalData's start-up accepts no other type for the GAME_CONFIG asset, so the choice of
    // services rests on this one.
    registry.AddAsset<GameConfiguration>("GameConfiguration");
    // GlobalData::Init adds this component itself, to an object it creates at start-up.
    registry.AddComponent<GlobalData>("GlobalData");
    registry.AddComponent<LevelLoadHandler>("LevelLoadHandler");

    // The strings are separate from the C++ names: renaming a class leaves its registered name as
    // it was until the string is edited too.
    registry.AddAsset<BoolVariable>("BoolVariable");
    registry.AddAsset<IntVariable>("IntVariable");
    registry.AddAsset<FloatVariable>("FloatVariable");
    registry.AddAsset<LongVariable>("LongVariable");
    registry.AddAsset<StringVariable>("StringVariable");
    registry.AddAsset<StringListVariable>("StringListVariable");
    registry.AddAsset<TransformVariable>("TransformVariable");
    registry.AddAsset<GlobalVariablesData>("GlobalVariablesData");
    registry.AddComponent<GlobalVariablesReference>("GlobalVariablesReference");

    // The six event fields of AdsProvider refer to channels of this type.
    registry.AddAsset<VoidEventChannel>("VoidEventChannel");
    registry.AddComponent<VoidEventInvoker>("VoidEventInvoker");
    registry.AddComponent<VoidEventListener>("VoidEventListener");

    registry.AddAsset<ScriptableAction>("ScriptableAction");
    registry.AddAsset<BoolScriptableAction>("BoolScriptableAction");
    registry.AddAsset<IntScriptableAction>("IntScriptableAction");
    registry.AddAsset<FloatScriptableAction>("FloatScriptableAction");
    registry.AddAsset<StringScriptableAction>("StringScriptableAction");
    registry.AddAsset<VoidScriptableAction>("VoidScriptableAction");
    registry.AddAsset<SetBoolVariableValue>("SetBoolVariableValue");
    registry.AddAsset<ToggleBoolVariableAction>("ToggleBoolVariableAction");
    registry.AddAsset<HalveFloatVariable>("HalveFloatVariable");
    registry.AddAsset<MultiplyFloatVariable>("MultiplyFloatVariable");

    registry.AddAsset<ScriptableCondition>("ScriptableCondition");
    registry.AddAsset<AndCondition>("AndCondition");
    registry.AddAsset<OrCondition>("OrCondition");
    registry.AddComponent<ConditionListener>("ConditionListener");

    registry.AddAsset<GameObjectPool>("GameObjectPool");

    // The action maps are an asset because the on-screen controls and the game code share them by
    // name; the controls themselves are components on scene objects.
    registry.AddAsset<InputData>("InputData");
    registry.AddComponent<UIBoolVirtualButton>("UIBoolVirtualButton");
    registry.AddComponent<UICanvasControllerInput>("UICanvasControllerInput");
    registry.AddComponent<UIVirtualJoystick>("UIVirtualJoystick");
    registry.AddComponent<UIVirtualTouchZone>("UIVirtualTouchZone");
    registry.AddComponent<UICursorHider>("UICursorHider");
    registry.AddComponent<UIIntVariableCounter>("UIIntVariableCounter");
    registry.AddComponent<UIFloatVariableSlider>("UIFloatVariableSlider");

    // From this reset until the next Init, Instance() gives nullptr and the static accessors of
    // GlobalData answer with providers that do nothing.
    registry.AddStaticReset([] { GlobalData::ResetStatics(); });
    // A hook and not a direct call, since Init needs a current World to create the holder in and
    // to get the content system from.
    registry.AddBootHook([] { GlobalData::Init(); });
}

}  // namespace CorvaneFramework
