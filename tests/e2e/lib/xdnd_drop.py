#!/usr/bin/python3
"""Drops a file on an X window as a file manager does, through the XDND protocol: enter, position
over the window's middle, wait for the window to accept, drop, hand over the file's URI when the
window asks for the selection, and wait for it to finish. Exits 0 once the window has finished,
1 when it refuses or does not answer within 20 s.

With --watch X Y W H PX PY it then watches the window's pixels (many times a frame, so that a
picture shown for a few frames is seen): how many looks found light text in the rectangle
X, Y, W, H, until the pixel PX, PY changes or 180 s pass. It prints "text_seen=N changed=0|1".

Usage: xdnd_drop.py WINDOW_ID FILE [--watch X Y W H PX PY]
(DISPLAY from the environment; needs Debian's python3-xlib)
"""
import os
import select
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, protocol


def main():
    window_id, path = int(sys.argv[1], 0), sys.argv[2]
    uri = ('file://' + urllib.parse.quote(os.path.abspath(path)) + '\r\n').encode()
    d = display.Display()
    atom = d.intern_atom
    target = d.create_resource_object('window', window_id)
    root = d.screen().root
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)

    aware = target.get_full_property(atom('XdndAware'), Xatom.ATOM)
    if not aware or not aware.value:
        print('xdnd_drop: the window takes no drops (no XdndAware)', file=sys.stderr)
        return 1
    version = min(5, aware.value[0])
    source.set_selection_owner(atom('XdndSelection'), X.CurrentTime)

    def send(kind, data):
        event = protocol.event.ClientMessage(window=target, client_type=atom(kind), data=(32, data + [0] * (5 - len(data))))
        target.send_event(event, event_mask=0)
        d.flush()

    geometry = target.get_geometry()
    middle = target.translate_coords(root, 0, 0)  # the window's origin, seen from the root
    x, y = -middle.x + geometry.width // 2, -middle.y + geometry.height // 2
    send('XdndEnter', [source.id, version << 24, atom('text/uri-list')])
    send('XdndPosition', [source.id, 0, (x << 16) | y, X.CurrentTime, atom('XdndActionCopy')])

    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if not d.pending_events():
            select.select([d.fileno()], [], [], 0.1)
            continue
        event = d.next_event()
        if event.type == X.ClientMessage and event.client_type == atom('XdndStatus'):
            if not event.data[1][1] & 1:
                print('xdnd_drop: the window refuses the drop', file=sys.stderr)
                return 1
            send('XdndDrop', [source.id, 0, X.CurrentTime])
        elif event.type == X.SelectionRequest:
            requestor = event.requestor
            requestor.change_property(event.property, event.target, 8, uri)
            notify = protocol.event.SelectionNotify(time=event.time, requestor=requestor, selection=event.selection,
                                                    target=event.target, property=event.property)
            requestor.send_event(notify, event_mask=0)
            d.flush()
        elif event.type == X.ClientMessage and event.client_type == atom('XdndFinished'):
            if len(sys.argv) > 3 and sys.argv[3] == '--watch':
                watch(target, *[int(v) for v in sys.argv[4:10]])
            return 0
    print('xdnd_drop: no answer from the window', file=sys.stderr)
    return 1


def light_texels(data):
    """Texels of a 32-bit image whose three colour bytes are all 200 or more."""
    return sum(1 for i in range(0, len(data) - 3, 4) if data[i] >= 200 and data[i + 1] >= 200 and data[i + 2] >= 200)


def watch(target, x, y, w, h, px, py):
    before = target.get_image(px, py, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
    seen, changed = 0, 0
    # Long enough for a synthesis under the sanitizers on a loaded machine; it ends at the change.
    deadline = time.monotonic() + 180
    while time.monotonic() < deadline:
        if light_texels(target.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data) >= 20:
            seen += 1
        if target.get_image(px, py, 1, 1, X.ZPixmap, 0xFFFFFFFF).data != before:
            changed = 1
            break
    print('text_seen=%d changed=%d' % (seen, changed))


if __name__ == '__main__':
    sys.exit(main())
