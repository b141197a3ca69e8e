// SDL events to window messages: keys to our key codes, buttons with click counts, the wheel in
// 1/120 notches, window events to resize, paint, minimise and close messages.
#include "framework/sdl/sdl_messages.h"

namespace fw {

Key KeyFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<Key>('A' + (key - SDLK_a));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<Key>(int(Key::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_TAB: return Key::Tab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return Key::Control;
    case SDLK_LALT: case SDLK_RALT: return Key::Alt;
    case SDLK_PAUSE: return Key::Pause;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_END: return Key::End;
    case SDLK_HOME: return Key::Home;
    case SDLK_LEFT: return Key::Left;
    case SDLK_UP: return Key::Up;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_DOWN: return Key::Down;
    default: return Key::None;
  }
}

namespace {

MouseButton ButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::None;
  }
}

std::uint8_t HeldFromSdl(Uint32 state) {
  std::uint8_t held = 0;
  if (state & SDL_BUTTON_LMASK) held |= kLeftHeld;
  if (state & SDL_BUTTON_RMASK) held |= kRightHeld;
  if (state & SDL_BUTTON_MMASK) held |= kMiddleHeld;
  return held;
}

}  // namespace

void TranslateEvent(const SDL_Event& event, std::vector<Message>* out) {
  Message m;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      m.kind = event.type == SDL_KEYDOWN ? MessageKind::KeyDown : MessageKind::KeyUp;
      m.key = KeyFromSdl(event.key.keysym.sym);
      m.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      m.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
      if (m.key == Key::None) return;
      out->push_back(m);
      if (m.kind == MessageKind::KeyDown && m.key == Key::Enter && m.alt) {
        Message c = m;
        c.kind = MessageKind::Char;
        out->push_back(c);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      m.kind = MessageKind::MouseMove;
      m.x = event.motion.x;
      m.y = event.motion.y;
      m.buttonsHeld = HeldFromSdl(event.motion.state);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      m.button = ButtonFromSdl(event.button.button);
      if (m.button == MouseButton::None) return;
      m.x = event.button.x;
      m.y = event.button.y;
      m.clickCount = event.button.clicks;
      m.buttonsHeld = HeldFromSdl(SDL_GetMouseState(nullptr, nullptr));
      if (event.type == SDL_MOUSEBUTTONUP) {
        m.kind = MessageKind::ButtonUp;
      } else {
        // A second press in quick succession is a double click, and counts as a press.
        m.kind = event.button.clicks >= 2 && event.button.clicks % 2 == 0 ? MessageKind::DoubleClick
                                                                           : MessageKind::ButtonDown;
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      m.kind = MessageKind::Wheel;
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      m.wheelDelta = notches * 120;
      SDL_GetMouseState(&m.x, &m.y);
      m.buttonsHeld = HeldFromSdl(SDL_GetMouseState(nullptr, nullptr));
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          m.kind = MessageKind::Resized;
          m.width = event.window.data1;
          m.height = event.window.data2;
          break;
        case SDL_WINDOWEVENT_EXPOSED: m.kind = MessageKind::Paint; break;
        case SDL_WINDOWEVENT_MINIMIZED: m.kind = MessageKind::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: m.kind = MessageKind::Restored; break;
        case SDL_WINDOWEVENT_CLOSE: m.kind = MessageKind::Close; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: m.kind = MessageKind::CaptureLost; break;
        default: return;
      }
      break;
    case SDL_QUIT:
      m.kind = MessageKind::Close;
      break;
    case SDL_DROPFILE:  // the event owns the name, which SDL leaves to us to free
      if (!event.drop.file) return;
      m.kind = MessageKind::FileDropped;
      m.path = event.drop.file;
      SDL_free(event.drop.file);
      break;
    default:
      return;
  }
  out->push_back(m);
}

}  // namespace fw
