#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "engine/core/transform.h"

namespace CorvaneFramework {

// A data asset holding one typed value for the whole run. The value is loaded on first use, from the
// save service under the asset's name when `saving` is on, else from the default; every change is
// announced through OnValueChanged, and a saving variable mirrors it into the save service.
template <class T>
class ScriptableVariable : public gloam::DataAsset {
public:
    // Where the registry asset sits in the authoring project; nothing reads it at run time.
    static constexpr const char* GLOBAL_VARIABLES_DATA_PATH =
        "Assets/CorvaneFramework/Modules/Scriptable/Data/GLOBAL_VARIABLES_DATA.asset";

    gloam::CallbackList<> OnValueChanged;  ///< after each change and each load; listeners read Value()
    T _defaultValue{};
    T _value{};
    bool isLoaded = false;  ///< loaded since the asset was last enabled
    bool saving = false;    ///< mirror the value into the save service

    void Describe(gloam::Schema& s) override {
        s.Field("_defaultValue", _defaultValue);
        s.Field("_value", _value);
        s.Field("isLoaded", isLoaded);
        s.Field("saving", saving);
    }
    void OnEnable() override { isLoaded = false; }
    void OnDisable() override { isLoaded = false; }

    virtual void SaveValue() = 0;
    virtual bool TryLoadFromSaveSystem(T& value) = 0;

    // Back to the default, stored and reloaded.
    virtual void ResetValue() {
        SetValue(_defaultValue);
        SaveValue();
        Load();
    }

    // (Re)loads from the save service or the default and announces the value. It neither reads nor
    // sets isLoaded.
    virtual void Load() {
        if (saving) {
            // One listener is enough: saving the same value twice changes nothing.
            if (!OnValueChanged.Contains(saveListener_)) saveListener_ = OnValueChanged.Add([this] { SaveValue(); });
            T loaded{};
            _value = TryLoadFromSaveSystem(loaded) ? loaded : _defaultValue;
        } else {
            _value = _defaultValue;
        }
        OnValueChanged.Raise();
    }

    const T& Value() {
        EnsureLoaded();
        return _value;
    }
    // Announces the new value only when it differs from the current one: by value for bools, numbers
    // and strings, by target for transforms. A list written is always a new list, so it always differs.
    void SetValue(T v) {
        EnsureLoaded();
        if (!IsList && v == _value) return;
        _value = std::move(v);
        OnValueChanged.Raise();
    }

private:
    static constexpr bool IsList = gloam::detail::IsVector<T>::value;

    void EnsureLoaded() {
        if (isLoaded) return;
        isLoaded = true;
        Load();
    }

    gloam::CallbackList<>::Id saveListener_ = 0;
};

class BoolVariable : public ScriptableVariable<bool> {
public:
    void SaveValue() override;
    bool TryLoadFromSaveSystem(bool& value) override;
};

class IntVariable : public ScriptableVariable<std::int32_t> {
public:
    void SaveValue() override;
    bool TryLoadFromSaveSystem(std::int32_t& value) override;
};

class FloatVariable : public ScriptableVariable<float> {
public:
    void SaveValue() override;
    bool TryLoadFromSaveSystem(float& value) override;
};

class LongVariable : public ScriptableVariable<std::int64_t> {
public:
    void SaveValue() override;
    bool TryLoadFromSaveSystem(std::int64_t& value) override;
};

class StringVariable : public ScriptableVariable<std::string> {
public:
    void SaveValue() override;
    bool TryLoadFromSaveSystem(std::string& value) override;
};

// Not kept by the save service: a saving list always starts empty.
class StringListVariable : public ScriptableVariable<std::vector<std::string>> {
public:
    void SaveValue() override {}
    bool TryLoadFromSaveSystem(std::vector<std::string>& value) override {
        value = {};
        return true;
    }
};

// A transform of the running scene; never saved, so it always starts from its default.
class TransformVariable : public ScriptableVariable<gloam::Ref<gloam::Transform>> {
public:
    void SaveValue() override {}
    bool TryLoadFromSaveSystem(gloam::Ref<gloam::Transform>& value) override {
        value = nullptr;
        return false;
    }
};

}  // namespace CorvaneFramework
