// The screenshot key: F12 saves the frame as shown, HUD included, as a PNG in the user's pictures
// folder, under Quorvel2/, named by the local date and time, and says where on the console. An
// existing file is never overwritten, and a picture that cannot be written costs a console line.
#pragma once

#include "Shell/FramePng.h"

#include <SDL.h>

#include <ctime>
#include <filesystem>

constexpr int kScreenshotScancode = SDL_SCANCODE_F12; // no default binding uses it

void InstallScreenshotKey(); // the renderer hands every frame to the key before presenting it

// The pictures folder as the desktop names it: XDG_PICTURES_DIR from user-dirs.dirs in the
// configuration folder, else from the environment, else ~/Pictures; empty without a home folder.
std::filesystem::path UserPicturesFolder();

// Saves `frame` in `folder`/Quorvel2/ (made when missing) as "Quorvel2_YYYY-MM-DD_HH-MM-SS.png",
// or with "-2", "-3"... when that name is taken; writes the console line either way. Returns the
// file written, empty on failure.
std::filesystem::path SaveScreenshot(const std::filesystem::path& folder, const std::tm& local,
                                     const FramePixels& frame);
