#include "platform/platform.h"

#include <SDL.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/display_named.h"
#include "platform/gl/gl_api.h"
#include "platform/internal/main_window.h"
#include "platform/internal/services.h"
#include "platform/internal/show_window.h"
#include "platform/internal/start_error.h"
#include "platform/never_destroyed.h"
#include "platform/quit_signal.h"

namespace platform {
namespace {

struct Listener {
  int id;
  internal::EventListener fn;
  void* user;
};

struct PlatformState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool running = false;
  bool quitRequested = false;
  std::string error;
  bool errorIsMemory = false;
  std::vector<Listener> listeners;
  int nextListenerId = 1;
  std::vector<void (*)()> shutdownHandlers;
};

PlatformState& State() {
  static NeverDestroyed<PlatformState> state;
  return state.Get();
}

// The caller reports the error (LastPlatformError). errno was cleared when the start began.
bool Fail(const char* what) {
  PlatformState& s = State();
  internal::StartError e = internal::DescribeStartError(what, SDL_GetError(), errno);
  s.error = std::move(e.text);
  s.errorIsMemory = e.memory;
  return false;
}

bool CreateContext(const PlatformConfig& config) {
  PlatformState& s = State();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // Made hidden and shown here: SDL's own show may wait without end for a window manager that is starting.
  s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              config.width, config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!s.window) return Fail("SDL_CreateWindow");
  if (!config.hidden && !internal::ShowWindowBounded(s.window)) {
    s.error = "the window system did not show the window within " +
              std::to_string(internal::SHOW_WINDOW_BOUND_MS / 1000) + " seconds";
    return false;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) return Fail("SDL_GL_CreateContext");
  SDL_GL_SetSwapInterval(0);  // the play loop paces frames itself
  const char* missing = nullptr;
  if (!gl::LoadFunctions(&missing)) {
    s.error = std::string("OpenGL entry point missing: ") + missing;
    return false;
  }
  return true;
}

}  // namespace

bool PlatformInit(const PlatformConfig& config) {
  PlatformState& s = State();
  if (s.running) return true;
  // A quit request that closed a message box before the window opened holds: the run ends at once.
  s.error.clear();
  s.errorIsMemory = false;
  errno = 0;
  ChooseX11WithoutWaylandDisplay();  // hints are cleared by every SDL_Quit
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return Fail("SDL_Init");
  s.running = true;
  if (!CreateContext(config)) {
    if (s.errorIsMemory) {  // SDL's teardown would need memory too: the system reclaims what it made
      s.window = nullptr;
      s.context = nullptr;
      s.running = false;
      return false;
    }
    std::string error = s.error;
    PlatformQuit();
    s.error = error;
    return false;
  }
  internal::StartPlatformServices();
  return true;
}

void PlatformQuit() {
  PlatformState& s = State();
  s.quitRequested = false;
  if (!s.running) return;
  for (auto it = s.shutdownHandlers.rbegin(); it != s.shutdownHandlers.rend(); ++it) (*it)();
  s.shutdownHandlers.clear();
  if (s.context) SDL_GL_DeleteContext(s.context);
  if (s.window) SDL_DestroyWindow(s.window);
  s.context = nullptr;
  s.window = nullptr;
  SDL_Quit();
  s.running = false;
}

bool PlatformIsRunning() { return State().running; }
const std::string& LastPlatformError() { return State().error; }
bool LastPlatformErrorIsMemory() { return State().errorIsMemory; }
bool QuitRequested() { return State().quitRequested || QuitSignal() != 0; }

bool ProcessMessages() {
  PlatformState& s = State();
  if (!s.running) return false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) internal::DispatchEvent(event);
  return !QuitRequested();
}

namespace internal {

void ReleaseEventText(SDL_Event& event) {
  if (event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);
  if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) SDL_free(event.drop.file);
}

void DispatchEvent(SDL_Event& event) {
  PlatformState& s = State();
  if (event.type == SDL_QUIT) s.quitRequested = true;
  // With a second window open, closing the main one sends no quit event of its own.
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE && s.window &&
      event.window.windowID == SDL_GetWindowID(s.window)) {
    s.quitRequested = true;
  }
  // A copy: a listener may add or remove listeners.
  std::vector<Listener> listeners = s.listeners;
  for (const Listener& l : listeners) l.fn(event, l.user);
  ReleaseEventText(event);
}

SDL_Window* MainSdlWindow() { return State().window; }
SDL_GLContext MainGlContext() { return State().context; }

int AddEventListener(EventListener listener, void* user) {
  PlatformState& s = State();
  s.listeners.push_back({s.nextListenerId, listener, user});
  return s.nextListenerId++;
}

void RemoveEventListener(int id) {
  auto& l = State().listeners;
  std::erase_if(l, [id](const Listener& x) { return x.id == id; });
}

void AddShutdownHandler(void (*handler)()) { State().shutdownHandlers.push_back(handler); }

}  // namespace internal
}  // namespace platform
