/* A bar chart of a year's figures: patterned 3-D bars, labels in the bitmap font and a title in a
 * stroked font when TRIP.CHR is at hand (the bitmap font, scaled, otherwise). Any key ends it. */
#include <conio.h>
#include <graphics.h>
#include <stdio.h>

int main(void) {
    int gd = DETECT, gm, i, left, bottom, width;
    int figures[12] = {12, 19, 33, 41, 38, 52, 61, 58, 44, 30, 21, 15};
    const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[16];
    initgraph(&gd, &gm, "");
    if (graphresult() != grOk) {
        printf("Graphics error\n");
        return 1;
    }
    bottom = getmaxy() - 60;
    width = (getmaxx() - 100) / 12;
    setcolor(WHITE);
    line(60, 60, 60, bottom);
    line(60, bottom, getmaxx() - 20, bottom);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    for (i = 0; i < 12; i++) {
        left = 70 + i * width;
        setfillstyle(i % 11 + 1, i % 6 + 9);
        bar3d(left, bottom - figures[i] * 5, left + width - 16, bottom, 8, TOPON);
        outtextxy(left + (width - 16) / 2, bottom + 8, months[i]);
        sprintf(text, "%d", figures[i]);
        outtextxy(left + (width - 16) / 2, bottom - figures[i] * 5 - 20, text);
    }
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    graphresult();
    setcolor(YELLOW);
    outtextxy(getmaxx() / 2, 10, "Sales by month");
    /* A frame round the whole chart, drawn last. */
    setcolor(LIGHTGRAY);
    rectangle(0, 0, getmaxx(), getmaxy());
    getch();
    closegraph();
    return 0;
}
