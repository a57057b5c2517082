#pragma once
// How Moraven starts, in one place for the program, its tests and its benchmarks.
#include "engine/instance_channel.h"

#include <memory>
#include <string>
#include <vector>

// Large blocks of memory go back to the system as soon as they are freed, so
// that listing a folder of a million files leaves no heap behind it. Call
// first, before anything sizeable is allocated.
void KeepLargeBlocksReturnable();

// The program places its own windows, which Wayland does not allow: on a
// Wayland session it goes through XWayland unless the user picked a platform.
// Call before the QApplication exists.
void PreferXWayland();

// The program's look and language on the running QApplication: the style and
// palette, the window icon, the fonts and the toolkit's own texts in the
// language the program speaks.
void SetUpToolkit();

// One Moraven per user and display, however many starts come at once. This
// start either hands its files (absolute paths, their exact bytes) to the
// running one and ends (handedOver), or becomes the running one for as long
// as `listener` lives: files that later starts hand over join the job list as
// those named on its own command line do, and the main window comes to the
// front. A start that another is becoming the running one waits for it. With
// neither (no private place for the socket, or a running one that never
// answered), the program runs on its own with its files and says why.
struct StartRole {
    bool handedOver = false;
    std::unique_ptr<TInstanceListener> listener;
};
StartRole HandOverOrTakeLaterStarts(const std::vector<std::string>& files);

// A fresh start of both windows: the picker first, so it becomes the main
// form (the one the loop shows and whose closing ends the program), then the
// main window, whose creation reads the settings.
void CreateForms();
// Deletes both windows and forgets them.
void DestroyForms();
