// Translation of SDL events into the framework's window messages. Only this file and the
// framework's window code look at SDL events.
#pragma once
#include <SDL.h>
#include <vector>
#include "framework/message.h"

namespace fw {

// Appends the messages one SDL event stands for (none, one, or two for Alt+Enter, which is a key
// press followed by its character message).
void TranslateEvent(const SDL_Event& event, std::vector<Message>* out);

Key KeyFromSdl(SDL_Keycode key);

}  // namespace fw
