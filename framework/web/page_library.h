// The page's JavaScript that the web platform calls (page_library.js, linked as an emscripten
// js-library): the box and canvas that stand for the window, the browser's full screen, the files
// the page was given and the lines it shows. Selectors are CSS ones ("#window").
#pragma once

extern "C" {

int PageHasCanvas(const char* box, const char* canvas);

// The box at a client size of width x height CSS pixels, never below minSide on either side.
void SizeBox(const char* box, double width, double height, int minSide);
void ShowBox(const char* box, int shown);
// The canvas at width x height CSS pixels (in full screen), or filling its box again (0 x 0).
void SizeCanvasCss(const char* canvas, int width, int height);

// Where the canvas's top-left corner is in the browser window's client area.
void CanvasOrigin(const char* canvas, double* x, double* y);

// Whether a press at the client point (x, y) is on the box's resize grip (its bottom-right corner,
// while the box can be resized): the page's to handle, not the program's.
int PressIsOnResizeGrip(const char* box, double x, double y);

// Asks the browser's full screen for the box; leaves it. Whether the box is windowed and settled
// (neither full screen nor on its way in or out); true once when full screen was refused, or
// ended by the browser rather than by the program.
void RequestBoxFullScreen(const char* box);
void LeaveFullScreen();
int BoxIsWindowed();
int TakeFullScreenEnd();

// A file the page was given (dropped on it or chosen with its button), written into the program's
// file system; its path in memory the caller frees, or null when none waits.
char* TakeGivenFile();
// Removes from the program's file system the files TakeGivenFile handed over until now, but for
// the newest when `keepNewest`.
void RemoveHandedFiles(int keepNewest);
// The files the page fetched for the options that name one (tileset=, example=), written where
// the options say they are, before the program reads them.
void WriteStartFiles();

// A report the desktop shows in a message box: the page's error line, and the console.
void ShowReportLine(const char* text, int warning);
// How long each of the last turns took, in milliseconds, for whoever measures the page.
void RecordTurnTime(double milliseconds);
void SayProgramEnded();

// A clone of the canvas, attributes and all, in its place; the old one goes with its WebGL context.
void ReplaceCanvasElement(const char* selector);

}  // extern "C"
