// The clean-quit sequence: what the game saves and frees on its way out, once.
#pragma once

extern bool gQuitting; // the clean-quit sequence has begun

// Runs the clean-quit sequence once, then asks the layer to quit (throws Tarnet::QuitRequest).
[[noreturn]] void QuitCleanly();
