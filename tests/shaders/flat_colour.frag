#version 330 core
// The tests' flat-colour program: every pixel it draws takes pixel constant 0.
uniform vec4 pc[8];
out vec4 color;
void main() { color = pc[0]; }
