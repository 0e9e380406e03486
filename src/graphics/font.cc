// The library's built-in data beside the fonts: mouse cursor shapes and fill patterns.
#include "graphics/font.h"

// Cursor pictures: X black (masks 0/0), o white (0/1), . transparent (1/0), ^ inverted (1/1).

// Hot spot (0, 0).
//   X...............
//   XX..............
//   XoX.............
//   XooX............
//   XoooX...........
//   XooooX..........
//   XoooooX.........
//   XooooooX........
//   XoooooooX.......
//   XooooooooX......
//   XoooooXXXXX.....
//   XooXooX.........
//   XoX.XooX........
//   XX..XooX........
//   X....XooX.......
//   .....XXXX.......
const uint16_t PointingArrow[kCursorShapeWords] = {
    0,
    0,
    // screen mask
    0x7FFF,
    0x3FFF,
    0x1FFF,
    0x0FFF,
    0x07FF,
    0x03FF,
    0x01FF,
    0x00FF,
    0x007F,
    0x003F,
    0x001F,
    0x01FF,
    0x10FF,
    0x30FF,
    0x787F,
    0xF87F,
    // cursor mask
    0x0000,
    0x0000,
    0x4000,
    0x6000,
    0x7000,
    0x7800,
    0x7C00,
    0x7E00,
    0x7F00,
    0x7F80,
    0x7C00,
    0x6C00,
    0x4600,
    0x0600,
    0x0300,
    0x0000,
};

// Hot spot (3, -1).
//   ...XXXX.........
//   ...XooX.........
//   ...XooX.........
//   ...XooX.........
//   ...XooXXXXXXX...
//   ...XooXooXooXXX.
//   XXXXooXooXooXoX.
//   XooXooooooooooX.
//   XooXooooooooooX.
//   XoooooooooooooX.
//   .XooooooooooooX.
//   .XooooooooooooX.
//   ..XooooooooooX..
//   ..XooooooooooX..
//   ...XooooooooX...
//   ...XXXXXXXXXX...
const uint16_t PointingHand[kCursorShapeWords] = {
    3,
    static_cast<uint16_t>(-1),
    // screen mask
    0xE1FF,
    0xE1FF,
    0xE1FF,
    0xE1FF,
    0xE007,
    0xE001,
    0x0001,
    0x0001,
    0x0001,
    0x0001,
    0x8001,
    0x8001,
    0xC003,
    0xC003,
    0xE007,
    0xE007,
    // cursor mask
    0x0000,
    0x0C00,
    0x0C00,
    0x0C00,
    0x0C00,
    0x0DB0,
    0x0DB4,
    0x6FFC,
    0x6FFC,
    0x7FFC,
    0x3FFC,
    0x3FFC,
    0x1FF8,
    0x1FF8,
    0x0FF0,
    0x0000,
};

// Hot spot (6, 6).
//   ......^.........
//   ......^.........
//   ......^.........
//   ......^.........
//   ......^.........
//   ................
//   ^^^^^...^^^^^...
//   ................
//   ......^.........
//   ......^.........
//   ......^.........
//   ......^.........
//   ......^.........
//   ................
//   ................
//   ................
const uint16_t CrossHairs[kCursorShapeWords] = {
    6,
    6,
    // screen mask
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    // cursor mask
    0x0200,
    0x0200,
    0x0200,
    0x0200,
    0x0200,
    0x0000,
    0xF8F8,
    0x0000,
    0x0200,
    0x0200,
    0x0200,
    0x0200,
    0x0200,
    0x0000,
    0x0000,
    0x0000,
};

// Hot spot (8, 8).
//   ................
//   ................
//   ................
//   ....X......X....
//   ...XX......XX...
//   ..XoX......XoX..
//   .XooXXXXXXXXooX.
//   XooooooooooooooX
//   XooooooooooooooX
//   .XooXXXXXXXXooX.
//   ..XoX......XoX..
//   ...XX......XX...
//   ....X......X....
//   ................
//   ................
//   ................
const uint16_t LRarrow[kCursorShapeWords] = {
    8,
    8,
    // screen mask
    0xFFFF,
    0xFFFF,
    0xFFFF,
    0xF7EF,
    0xE7E7,
    0xC7E3,
    0x8001,
    0x0000,
    0x0000,
    0x8001,
    0xC7E3,
    0xE7E7,
    0xF7EF,
    0xFFFF,
    0xFFFF,
    0xFFFF,
    // cursor mask
    0x0000,
    0x0000,
    0x0000,
    0x0000,
    0x0000,
    0x1008,
    0x300C,
    0x7FFE,
    0x7FFE,
    0x300C,
    0x1008,
    0x0000,
    0x0000,
    0x0000,
    0x0000,
    0x0000,
};

// Hot spot (8, 8).
//   ................
//   .......XX.......
//   ......XooX......
//   .....XooooX.....
//   ....XooooooX....
//   ...XXXXooXXXX...
//   ......XooX......
//   ......XooX......
//   ......XooX......
//   ......XooX......
//   ...XXXXooXXXX...
//   ....XooooooX....
//   .....XooooX.....
//   ......XooX......
//   .......XX.......
//   ................
const uint16_t UDarrow[kCursorShapeWords] = {
    8,
    8,
    // screen mask
    0xFFFF,
    0xFE7F,
    0xFC3F,
    0xF81F,
    0xF00F,
    0xE007,
    0xFC3F,
    0xFC3F,
    0xFC3F,
    0xFC3F,
    0xE007,
    0xF00F,
    0xF81F,
    0xFC3F,
    0xFE7F,
    0xFFFF,
    // cursor mask
    0x0000,
    0x0000,
    0x0180,
    0x03C0,
    0x07E0,
    0x0180,
    0x0180,
    0x0180,
    0x0180,
    0x0180,
    0x0180,
    0x07E0,
    0x03C0,
    0x0180,
    0x0000,
    0x0000,
};

// Hot spot (6, 15).
//   ....XXXXX.......
//   ....XoooX.......
//   ....XXXXX.......
//   ....XoooX.......
//   ....XoXoX.......
//   ....XoXoX.......
//   ....XoXoX.......
//   ....XoXoX.......
//   ....XoXoX.......
//   ....XoXoX.......
//   ....XoXoX.......
//   ....XoooX.......
//   .....XoX........
//   .....XoX........
//   ......X.........
//   ......X.........
const uint16_t Pencil[kCursorShapeWords] = {
    6,
    15,
    // screen mask
    0xF07F,
    0xF07F,
    0xF07F,
    0xF07F,
    0xF07F,
    0xF07F,
    0xF07F,
    0xF07F,
    0xF07F,
    0xF07F,
    0xF07F,
    0xF07F,
    0xF8FF,
    0xF8FF,
    0xFDFF,
    0xFDFF,
    // cursor mask
    0x0000,
    0x0700,
    0x0000,
    0x0700,
    0x0500,
    0x0500,
    0x0500,
    0x0500,
    0x0500,
    0x0500,
    0x0500,
    0x0700,
    0x0200,
    0x0200,
    0x0000,
    0x0000,
};

const uint16_t normal_fill_pattern[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                          0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                          0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

const uint16_t dashed_fill_pattern[16] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA,
                                          0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA,
                                          0x5555, 0xAAAA, 0x5555, 0xAAAA};
