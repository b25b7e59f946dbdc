/*
 * Replaces the whole settings record, then signals, so slots reading values() already see the new
 * one.
 */
#include "core/settings/ClockSettings.h"

#include "core/settings/SettingsDefaults.h"

namespace pendrel {

ClockSettings::ClockSettings(QObject *parent) : QObject(parent), values_(codeDefaults()) {}

void ClockSettings::set(const SettingValues &values) {
  // Stops a slot that sets equal values from signalling again.
  if (values == values_)
    return;
  const SettingValues before = std::exchange(values_, values);
  emit changed(before);
}

void ClockSettings::reload(const SettingValues &values) {
  values_ = values;
  emit reloaded();
}

}  // namespace pendrel
