/* A paint program with the mouse: the left button draws, the right one fills what lines of the colour enclose, a click
 * on the palette row picks the colour; C clears, Esc ends. graphics.h has no mouse: it is read through pscreen's own
 * call, the one line that is not Borland's. */
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <pscreen/mouse.h>
#include <stdio.h>

static void palette_row(int current) {
    int c;
    for (c = 0; c < 16; c++) {
        setfillstyle(SOLID_FILL, c);
        bar(c * 30, 0, c * 30 + 28, 20);
        setcolor(c == current ? WHITE : DARKGRAY);
        rectangle(c * 30, 0, c * 30 + 28, 20);
    }
}

int main(void) {
    int gd = VGA, gm = VGAHI, color = WHITE, drawing = 0, filled = 0;
    initgraph(&gd, &gm, "");
    if (graphresult() != grOk) {
        printf("Graphics error\n");
        return 1;
    }
    palette_row(color);
    setcolor(WHITE);
    rectangle(0, 24, getmaxx(), getmaxy());
    for (;;) {
        int32_t x, y, wheel, buttons;
        if (kbhit()) {
            int key = getch();
            if (key == 27) break;
            if (key == 0) getch();
            if (key == 'c' || key == 'C') {
                setfillstyle(SOLID_FILL, BLACK);
                bar(1, 25, getmaxx() - 1, getmaxy() - 1);
            }
        }
        if (screen_read_mouse(&x, &y, &wheel, &buttons) != PSCREEN_MOUSE_INSIDE) buttons = 0;
        if ((buttons & PSCREEN_BUTTON_LEFT) && y <= 20) {
            color = x / 30 < 16 ? x / 30 : color;
            palette_row(color);
        } else if ((buttons & PSCREEN_BUTTON_LEFT) && y > 25) {
            setcolor(color);
            if (drawing) {
                lineto(x, y);
            } else {
                moveto(x, y);
                putpixel(x, y, color);
            }
            drawing = 1;
        } else {
            drawing = 0;
        }
        /* One fill for each press of the right button, where it is first held over the drawing. */
        if ((buttons & PSCREEN_BUTTON_RIGHT) && !filled && y > 25) {
            /* Fills up to lines of the colour, within the drawing area's viewport. */
            setfillstyle(SOLID_FILL, color);
            setviewport(1, 25, getmaxx() - 1, getmaxy() - 1, CLIP_ON);
            floodfill(x - 1, y - 25, color);
            setviewport(0, 0, getmaxx(), getmaxy(), CLIP_ON);
            filled = 1;
        }
        if (!(buttons & PSCREEN_BUTTON_RIGHT)) filled = 0;
        delay(10);
    }
    closegraph();
    return 0;
}
