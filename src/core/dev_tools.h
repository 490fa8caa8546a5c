#pragma once
// The developer switch. The developer tools (the screenshot key, the player
// warp marker, the model-loading panel, the memory-test scene switch) and the
// on-screen log console's "log.txt" act only while it is on; players never see
// them.
//
// It exists only in builds without NDEBUG (debug and test builds); release
// builds compile it to a constant false. In such a build it is on when the
// environment variable ISLAND_DEV_TOOLS is "1" at start, or when code (a test,
// a developer's scene) turns it on with setEnabled.

struct DevTools {
#ifdef NDEBUG
  static constexpr bool kCompiledIn = false;
#else
  static constexpr bool kCompiledIn = true;
#endif
  static bool enabled();
  // Ignored in release builds.
  static void setEnabled(bool on);
};
