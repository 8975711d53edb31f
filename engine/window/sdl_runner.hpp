#pragma once

// The SDL event loop. It owns the main thread: it starts SDL video, creates the native windows
// (the primary one with an OpenGL 4.5 core context, inserted as `GlSurface`) before the first
// update, and then, each frame, moves every pending SDL event into `RawEventQueue`, runs
// `app.update()` and swaps the primary window's buffers. It returns the app's exit code (1 after
// a failure). When it returns, the windows are destroyed and SDL video is shut down.

namespace engine {

class App;

int run_sdl(App& app);

} // namespace engine
