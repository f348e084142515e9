// Test helper: a fresh screen and the program's start-up defaults and menus.
#pragma once

void Startshell();
