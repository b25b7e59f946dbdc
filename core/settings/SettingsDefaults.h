#pragma once
// The three sets of default settings. Each belongs to its own path and they differ on purpose:
// the code defaults are in force from the start until the settings file is loaded; the load
// fallbacks stand in for a key that is missing or invalid (a first start without a file gives a
// normal window at 256, 130); the reset file is what "-reset" writes (a stay-on-top window at 60, 5).

#include "core/settings/SettingValues.h"

#include <string>

namespace pendrel {

const SettingValues &codeDefaults();
const SettingValues &loadFallbacks();

// The 34 lines of the reset file, each ended with CR LF.
std::string defaultSettingsText();

}  // namespace pendrel
