// Work SDL and Xlib do as they start that serves this program nothing,
// left out through the settings they read. Both must run before SDL starts
// anything, and before any other thread reads the environment.
#pragma once

namespace platform::host::sdl {

// The keys are read by position and no text is ever typed, so the input
// method SDL opens under X11 needs no compose table: Xlib is given an empty
// one instead of parsing the locale's (half a megabyte of text, parsed as
// the first window is made). Called before each video driver is tried:
// only for X11, since xkbcommon, which reads the same setting for the
// other drivers, takes no empty table and complains.
void take_no_composed_text(bool x11);

// SDL connects to the D-Bus session bus when it starts its first
// subsystem, and tries only once. Where the environment names no bus and
// none listens at $XDG_RUNTIME_DIR/bus, libdbus would start one through the
// X display: a fork, a search of PATH for dbus-launch and, where that is
// installed, a bus daemon left running after the program, on which nothing
// listens for it. So SDL's event subsystem is started first while DISPLAY
// is hidden from the process, which makes that attempt give up at once; a
// bus the environment names is found as before.
void start_events_without_starting_a_bus();

}  // namespace platform::host::sdl
