#pragma once
// The D-Bus session bus, which Qt's accessibility bridge asks for when the first window appears.

namespace pendrel {

// Whether a session bus is offered to this process: DBUS_SESSION_BUS_ADDRESS, or the per-user
// socket `$XDG_RUNTIME_DIR/bus` that libdbus looks for when that variable is unset or empty.
bool sessionBusOffered();

// Where no session bus is offered, libdbus would start one (dbus-launch and a dbus-daemon that
// outlive the clock, and up to a tenth of a second of start-up). Points libdbus at an address that
// fails at once instead, before Qt starts; accessibility then stays off, as it must without a
// bus. An offered bus is left as it is. Returns whether the address was set.
bool preventSessionBusAutoLaunch();

// The address given to libdbus when no session bus is offered.
inline constexpr const char *NoSessionBusAddress = "disabled:";

}  // namespace pendrel
