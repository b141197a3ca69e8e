// The X shared-memory image: a System V segment attached by the server, and an XImage over it.
// An attach the server refuses (BadAccess, as a server on another machine or in another
// container does) is caught here rather than reported as an X error; the image is then not made
// and the frame is copied as it would be without it.
#include "framework/sdl/x11_shm_image.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstring>

namespace fw {

// Whatever of the image has been made; each part is ended in reverse order.
struct X11ShmImage::Parts {
  Display* display = nullptr;
  Window window = 0;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool mapped = false;    // segment attached in this process
  bool attached = false;  // and by the server
  GC gc = nullptr;

  ~Parts() {
    if (gc) XFreeGC(display, gc);
    if (attached) {
      XShmDetach(display, &segment);
      XSync(display, False);
    }
    if (mapped) shmdt(segment.shmaddr);
    if (image) {
      image->data = nullptr;  // the segment's, not the image's to free
      XDestroyImage(image);
    }
  }
};

namespace {

// While the attach is waited for: an error of the extension's request is the refusal; any other
// goes to the handler that was in place.
int g_shmRequestCode = 0;
bool g_attachRefused = false;
XErrorHandler g_previousHandler = nullptr;
int RecordAttachRefusal(Display* display, XErrorEvent* event) {
  if (event->request_code == g_shmRequestCode) {
    g_attachRefused = true;
    return 0;
  }
  return g_previousHandler ? g_previousHandler(display, event) : 0;
}

// The server shares memory only with clients on its own machine.
bool LocalServer(Display* display) {
  const char* name = DisplayString(display);
  return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

}  // namespace

X11ShmImage::X11ShmImage(std::unique_ptr<Parts> parts)
    : parts_(std::move(parts)), texels_(reinterpret_cast<std::uint32_t*>(parts_->segment.shmaddr)) {}

X11ShmImage::~X11ShmImage() = default;

std::unique_ptr<X11ShmImage> X11ShmImage::Make(SDL_Window* sdlWindow, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdlWindow || !SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  const Window window = info.info.x11.window;
  int shmRequestCode = 0, firstEvent = 0, firstError = 0;
  if (!display || !window || width <= 0 || height <= 0 || !LocalServer(display) || !XShmQueryExtension(display) ||
      !XQueryExtension(display, "MIT-SHM", &shmRequestCode, &firstEvent, &firstError))
    return nullptr;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return nullptr;
  const Visual* visual = attributes.visual;
  // DirectColor as TrueColor, as SDL's own window surface takes it (the window's colour map is
  // the identity unless someone changes it).
  const bool trueOrDirect = visual && (visual->c_class == TrueColor || visual->c_class == DirectColor);
  if (attributes.depth != 24 || !trueOrDirect || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return nullptr;

  auto parts = std::make_unique<Parts>();
  parts->display = display;
  parts->window = window;
  parts->image = XShmCreateImage(display, attributes.visual, 24, ZPixmap, nullptr, &parts->segment, unsigned(width),
                                 unsigned(height));
  XImage* image = parts->image;
  const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (!image || image->bits_per_pixel != 32 || image->bytes_per_line != width * 4 || image->byte_order != nativeOrder)
    return nullptr;

  parts->segment.shmid = shmget(IPC_PRIVATE, std::size_t(width) * 4 * std::size_t(height), IPC_CREAT | 0600);
  if (parts->segment.shmid < 0) return nullptr;
  void* memory = shmat(parts->segment.shmid, nullptr, 0);
  // Marked for removal at once: it goes when both sides have detached, also if this process dies.
  shmctl(parts->segment.shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1)) return nullptr;
  parts->mapped = true;
  parts->segment.shmaddr = static_cast<char*>(memory);
  parts->segment.readOnly = True;  // the server only reads it
  image->data = parts->segment.shmaddr;

  g_shmRequestCode = shmRequestCode;
  g_attachRefused = false;
  g_previousHandler = XSetErrorHandler(RecordAttachRefusal);
  const bool sent = XShmAttach(display, &parts->segment);
  XSync(display, False);
  XSetErrorHandler(g_previousHandler);
  g_previousHandler = nullptr;
  if (!sent || g_attachRefused) return nullptr;
  parts->attached = true;
  parts->gc = XCreateGC(display, window, 0, nullptr);
  if (!parts->gc) return nullptr;
  return std::unique_ptr<X11ShmImage>(new X11ShmImage(std::move(parts)));
}

void X11ShmImage::Put() {
  Parts& p = *parts_;
  XShmPutImage(p.display, p.window, p.gc, p.image, 0, 0, 0, 0, unsigned(p.image->width), unsigned(p.image->height),
               False);
  // The next frame is drawn into the same memory: the server must be done reading it.
  XSync(p.display, False);
}

}  // namespace fw
