// The program's window icon, decoded from the PNG built into the program.
#pragma once

struct SDL_Window;

namespace fw {

void SetWindowIcon(SDL_Window* window);

}  // namespace fw
