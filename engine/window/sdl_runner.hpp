#pragma once

// The SDL event loop. It owns the main thread: it starts SDL video, creates the native windows
// (the primary one with an OpenGL 4.5 core context, current on this thread, inserted as
// `GlSurface`), and only then finishes the plugins (`App::finish`), so a plugin's `finish` can take
// the window's context. Then, each frame, it moves every pending SDL event into `RawEventQueue`,
// runs `app.update()` and swaps the primary window's buffers. It returns the app's exit code (1
// after a failure, including one in `finish`). Before it returns it runs `GlSurfaceReleases`, then
// destroys the windows and shuts SDL video down.

namespace engine {

class App;

int run_sdl(App& app);

} // namespace engine
