/* A ball bouncing in a box: drawn once, saved with getimage, moved with putimage, as on a PC. The
 * speaker clicks at each bounce. Any key ends it. */
#include <conio.h>
#include <dos.h>
#include <graphics.h>
#include <stdio.h>
#include <stdlib.h>

/* Keeps two equal square images, one of the ball and one black; each step pastes the black one
   over the old place, moves, and pastes the ball at the new one. */
#define R 12

int main(void) {
    /* x and y are the top left corner of the ball's square, which spans 2 * R + 1 pixels each way. */
    int gd = VGA, gm = VGAHI, x = 100, y = 80, dx = 4, dy = 3, maxx, maxy;
    void* ball;
    void* blank;
    initgraph(&gd, &gm, "");
    if (graphresult() != grOk) {
        printf("Graphics error\n");
        return 1;
    }
    maxx = getmaxx();
    maxy = getmaxy();
    setcolor(WHITE);
    rectangle(0, 0, maxx, maxy);
    setfillstyle(SOLID_FILL, LIGHTRED);
    setcolor(LIGHTRED);
    fillellipse(R, R, R, R);
    ball = malloc(imagesize(0, 0, 2 * R, 2 * R));
    blank = malloc(imagesize(0, 0, 2 * R, 2 * R));
    getimage(0, 0, 2 * R, 2 * R, ball);
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, 2 * R, 2 * R);
    getimage(0, 0, 2 * R, 2 * R, blank);
    setcolor(WHITE);
    rectangle(0, 0, maxx, maxy);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtextxy(20, maxy - 30, "Press a key");
    while (!kbhit()) {
        putimage(x, y, blank, COPY_PUT);
        x += dx;
        y += dy;
        /* Turning takes two steps back, one to undo the move and one to go on: with maxx 639, x =
           616 becomes 608. */
        if (x <= 1 || x + 2 * R >= maxx - 1) {
            dx = -dx;
            x += 2 * dx;
            sound(880);
        }
        if (y <= 1 || y + 2 * R >= maxy - 40) {
            dy = -dy;
            y += 2 * dy;
            sound(660);
        }
        putimage(x, y, ball, COPY_PUT);
        /* Also sets how long a click sounds. */
        delay(15);
        nosound();
    }
    getch();
    free(ball);
    free(blank);
    closegraph();
    return 0;
}
