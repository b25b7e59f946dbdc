#pragma once
// The "reset" switch: the default settings file written before any window of the clock exists.

namespace pendrel {

// Writes the default settings file (the one of the config folder, or of the data folder when
// `global` is false), keeping the old one as a dated copy, and says so in a message box the user
// confirms. Returns false when the reset failed: the error is reported and the program starts
// as usual. The session's end (SIGTERM, SIGHUP, SIGINT) closes the box.
bool resetSettingsFile(bool global);

}  // namespace pendrel
