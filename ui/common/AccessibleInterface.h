#pragma once
// Qt makes a widget's accessible interface at the first accessibility event about it and keeps it.
// Qt 6.8 already does so while the widget is being built (a base class's constructor sets a text
// or a caption), before the class with an interface of its own exists, and the base class's
// interface would stay. A class whose interface comes from a factory of its own calls this at
// the end of its constructor.

#include <QAccessible>

class QObject;

namespace pendrel {

// Installs `factory` the first time it is asked for; later calls do nothing. A class calls this
// first thing in its constructor.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

// Drops the interface Qt keeps for `object`, so the next one made is the class's own.
void dropEarlyAccessibleInterface(QObject &object);

}  // namespace pendrel
