/*
 * Keeps one process-wide list of the variables set here, which the first function fills and the
 * second undoes in a copy of the environment. The process's own environment stays as set.
 */
#include "core/platform/ProgramEnvironment.h"

#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <vector>

namespace pendrel {

namespace {

struct OwnVariable {
  QByteArray name;
  std::optional<QByteArray> before;  // empty: not set before
  QByteArray value;
};

std::vector<OwnVariable> &ownVariables() {
  static std::vector<OwnVariable> variables;
  return variables;
}

}  // namespace

void setOwnVariable(const char *name, const QByteArray &value) {
  auto &variables = ownVariables();
  const auto known = std::find_if(variables.begin(), variables.end(),
                                  [name](const OwnVariable &v) { return v.name == name; });
  // A repeated call leaves `before` alone: for a variable that was "a", setting "b" then "c" still
  // restores "a", not "b".
  if (known != variables.end()) {
    known->value = value;
  } else {
    std::optional<QByteArray> before;
    if (qEnvironmentVariableIsSet(name))
      before = qgetenv(name);
    variables.push_back({name, before, value});
  }
  qputenv(name, value);
}

QProcessEnvironment environmentForOtherPrograms() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const OwnVariable &own : ownVariables()) {
    const QString name = QString::fromLocal8Bit(own.name);
    if (!environment.contains(name) || environment.value(name).toLocal8Bit() != own.value)
      continue;  // changed since: no longer the program's own setting
    // A variable that was set but empty goes back as empty; one that was absent is removed, since
    // programs may tell the two apart.
    if (own.before)
      environment.insert(name, QString::fromLocal8Bit(*own.before));
    else
      environment.remove(name);
  }
  return environment;
}

}  // namespace pendrel
