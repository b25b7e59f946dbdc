#pragma once
// The program's settings: one record of every value the settings file persists, owned by the
// program and handed to each window that shows or changes it. Every change goes through change()
// or set(), which tell the windows by the `changed` signal; no window keeps a setting of its own,
// and the settings file is written from here alone.

#include "core/settings/SettingValues.h"

#include <QObject>

#include <utility>

namespace pendrel {

class ClockSettings : public QObject {
  Q_OBJECT
public:
  // Starts with the code defaults.
  explicit ClockSettings(QObject *parent = nullptr);

  const SettingValues &values() const { return values_; }
  const SettingValues *operator->() const { return &values_; }

  // Takes `values`; emits `changed` when they differ from the current ones.
  void set(const SettingValues &values);
  // Takes `values` as new throughout (the settings file was loaded): emits `reloaded`, and the
  // windows show every value again, also those that did not change.
  void reload(const SettingValues &values);
  // Edits a copy of the values with `edit(SettingValues &)` and takes it.
  template <class Edit>
  void change(Edit &&edit) {
    SettingValues next = values_;
    std::forward<Edit>(edit)(next);
    set(next);
  }

signals:
  // After a change; `before` holds the values as they were.
  void changed(const pendrel::SettingValues &before);
  void reloaded();

private:
  SettingValues values_;
};

}  // namespace pendrel
