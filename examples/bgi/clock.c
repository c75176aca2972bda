/* An analog clock, as a student writes it with graphics.h: each second the face and hands are drawn
 * on the page not shown, which is then shown. Any key ends it. */
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <math.h>
#include <stdio.h>
#include <time.h>

/* Polls the time and redraws only when the second has changed, waiting 20 ms otherwise. A redraw
   goes from the face through the three hands to the hub and the digital time, and only then is the
   page shown. Line style and text justification carry over from one step, and one frame, to the
   next. */
#define PI 3.14159265358979

/* turns is the part of a full circle clockwise from 12: 0.25 gives sin 1 and cos 0, so the hand
   points right. cos is subtracted because y grows downwards. */
static void hand(int cx, int cy, double turns, int length, int thickness, int color) {
    double a = turns * 2 * PI;
    setcolor(color);
    setlinestyle(SOLID_LINE, 0, thickness);
    line(cx, cy, cx + (int)(length * sin(a)), cy - (int)(length * cos(a)));
}

static void face(int cx, int cy, int r) {
    int i;
    char label[4];
    setfillstyle(SOLID_FILL, BLUE);
    setcolor(WHITE);
    fillellipse(cx, cy, r, r);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    for (i = 1; i <= 12; i++) {
        double a = i * PI / 6;
        sprintf(label, "%d", i);
        outtextxy(cx + (int)((r - 20) * sin(a)), cy - (int)((r - 20) * cos(a)), label);
    }
    for (i = 0; i < 60; i++) {
        double a = i * PI / 30;
        int inner = i % 5 == 0 ? r - 10 : r - 5;
        line(cx + (int)(inner * sin(a)), cy - (int)(inner * cos(a)), cx + (int)(r * sin(a)), cy - (int)(r * cos(a)));
    }
}

int main(void) {
    int gd = DETECT, gm, page = 1, cx, cy, r;
    time_t shown = 0;
    initgraph(&gd, &gm, "");
    if (graphresult() != grOk) {
        printf("Graphics error\n");
        return 1;
    }
    cx = getmaxx() / 2;
    cy = getmaxy() / 2;
    r = cy - 20;
    while (!kbhit()) {
        time_t now = time(NULL);
        struct tm* t = localtime(&now);
        char text[32];
        if (now == shown) {
            delay(20);
            continue;
        }
        shown = now;
        setactivepage(page);
        cleardevice();
        face(cx, cy, r);
        /* The minutes carry the hour hand on: 3:30 gives 3.5 / 12 of a turn, 105 degrees. */
        hand(cx, cy, (t->tm_hour % 12 + t->tm_min / 60.0) / 12, r / 2, THICK_WIDTH, YELLOW);
        hand(cx, cy, (t->tm_min + t->tm_sec / 60.0) / 60, r - 30, THICK_WIDTH, LIGHTGREEN);
        /* Last of the hands, so its thin line style is still set for the ticks of the next face. */
        hand(cx, cy, t->tm_sec / 60.0, r - 15, NORM_WIDTH, LIGHTRED);
        setfillstyle(SOLID_FILL, WHITE);
        fillellipse(cx, cy, 4, 4);
        strftime(text, sizeof text, "%H:%M:%S", t);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        setcolor(LIGHTGRAY);
        outtextxy(10, 10, text);
        setvisualpage(page);
        page = 1 - page;
    }
    getch();
    closegraph();
    return 0;
}
