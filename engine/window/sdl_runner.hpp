#pragma once

// The SDL event loop. It owns the main thread: it starts SDL video, creates the native windows
// (the primary one with an OpenGL 4.5 core context, current on this thread, inserted as
// `GlSurface`), and only then finishes the plugins (`App::finish`), so a plugin's `finish` can take
// the window's context. Then, each frame, it moves every pending SDL event into `RawEventQueue`,
// runs `app.update()` and swaps the primary window's buffers; where the platform refused vsync it
// paces the frames to the display's rate itself (frame_pacer.hpp). It returns the app's exit code
// (1 after a failure, including one in `finish`; the app's failures are logged on "engine::app").
// Before it returns it runs `GlSurfaceReleases`, then destroys the windows and shuts SDL video down.
//
// No display is an error (one line on "engine::window", code 1): when SDL can reach no display
// and falls back to a driver without a screen (offscreen, dummy), the runner stops before any
// window exists, unless SDL_VIDEODRIVER asked for that driver (tests, offscreen runs).

namespace engine {

class App;

int run_sdl(App& app);

} // namespace engine
