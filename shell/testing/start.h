// Test helpers: the program as start-up leaves it, or only its defaults and menus.
#pragma once
#include <string_view>

#include "platform/windows/windows.h"

// Once per test program: a preferences folder of its own holding a file of
// the built-in settings, so that start-up finds one and asks nothing, and no
// test sees what another saved. Startshell and Startprogram call it.
void Usetestprefs();

// A fresh screen and the program's start-up defaults and menus, without the
// buffers, windows and clipboard start-up makes.
void Startshell();

// A fresh screen and the whole start-up as a run goes through it: the undo,
// clipboard and ROI buffers, the floating windows, the menus with their
// update hook, the clipboard taken over. Tests then drive the program
// through its menus, keys and event passes. `answers` is script text queued
// before start-up, for the alerts start-up itself may show.
void Startprogram(std::string_view answers = {});

// Closes every image and text window without asking, and releases what
// start-up allocated, so that the next test starts afresh.
void Stopprogram();

// Passes of the main loop until the queued input and the events it made are used up.
void Play();
// Passes of the main loop until one did the idle work.
void Idlepass();
// Queues a click on the close box of window w, as a person closes it; false
// when w shows none.
bool Clickclosebox(WindowPtr w);
