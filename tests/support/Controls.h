#pragma once
// The program's controls as tests reach them: by the object name each control carries.

#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string>

namespace pendrel::test {

// The child of `parent` (at any depth) with this object name and type. A missing control ends the
// test with a failure naming it.
template <class T>
T *child(const QObject *parent, const char *name) {
  T *found = parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
  if (!found)
    throw std::runtime_error(std::string("no control named ") + name + " in " +
                             (parent ? parent->objectName().toStdString() : "nothing"));
  return found;
}
template <class T>
T *child(const QObject &parent, const char *name) {
  return child<T>(&parent, name);
}
template <class T, class Parent>
T *child(const std::unique_ptr<Parent> &parent, const char *name) {
  return child<T>(parent.get(), name);
}

}  // namespace pendrel::test
