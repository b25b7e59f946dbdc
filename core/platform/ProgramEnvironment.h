#pragma once
// The variables the program puts into its own environment before Qt and its libraries start (the
// X11 platform, no auto-launched session bus) are for this process only: a program it starts (the
// browser About opens) gets the environment as the user gave it.

#include <QByteArray>
#include <QProcessEnvironment>

namespace pendrel {

// Sets `name` to `value` in the program's own environment, remembering what it was.
void setOwnVariable(const char *name, const QByteArray &value);

// The program's environment as it is now, less what setOwnVariable() changed (each such variable
// back as it was, or absent), unless it was changed again since.
QProcessEnvironment environmentForOtherPrograms();

}  // namespace pendrel
