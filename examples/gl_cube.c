/* The rotating wireframe cube drawn with OpenGL on a pscreen window: the library gives the window,
 * its keys and close requests and the switch to full screen (Alt+Enter); the program draws with
 * the platform's own OpenGL and calls screen_flip once per frame. Ends on a key or a close request.
 * Builds on its own: cc gl_cube.c $(pkg-config --cflags --libs pscreen) -lGL -lm */
#ifdef _WIN32
#include <windows.h> /* the Windows OpenGL header needs its declarations */
#endif
#include <GL/gl.h>
#include <math.h>
#include <pscreen.h>
#include <stdio.h>

/* Corners of the cube as signs along its three rotated axes, and its edges with their colours:
 * the far face, the joins, the near face. */
static const double CORNERS[8][3] = {
    {-1, -1, +1}, {-1, +1, +1}, {+1, +1, +1}, {-1, -1, -1}, {-1, +1, -1}, {+1, +1, -1}, {+1, -1, -1}, {+1, -1, +1},
};
static const int EDGES[12][2] = {
    {0, 1}, {1, 4}, {4, 3}, {3, 0}, {0, 7}, {1, 2}, {4, 5}, {3, 6}, {7, 2}, {2, 5}, {5, 6}, {6, 7},
};
/* The default palette's colours 10, 11 and 12, one for each group of four edges. */
static const GLubyte COLOURS[3][3] = {{85, 255, 85}, {85, 255, 255}, {255, 85, 85}};

#define VIEWER_DISTANCE 4.0
#define FRAME_PAUSE_MS 12

/* Rotates by a in the x-y plane and b in the x-z plane, and projects for an eye on +x. */
static void project(double a, double b, double out[8][2]) {
    const double ca = cos(a), sa = sin(a), cb = cos(b), sb = sin(b);
    const double u[3] = {cb * ca, sa, sb * ca}, v[3] = {cb * -sa, ca, sb * -sa}, w[3] = {-sb, 0.0, cb};
    for (int i = 0; i < 8; ++i) {
        const double* s = CORNERS[i];
        const double x = s[0] * u[0] + s[1] * v[0] + s[2] * w[0];
        const double y = s[0] * u[1] + s[1] * v[1] + s[2] * w[1];
        const double z = s[0] * u[2] + s[1] * v[2] + s[2] * w[2];
        out[i][0] = y / (VIEWER_DISTANCE - x);
        out[i][1] = z / (VIEWER_DISTANCE - x);
    }
}

/* The largest 4:3 area centred in the drawable, which is larger than 640 x 480 in full screen. */
static void set_viewport(void) {
    int32_t w = 0, h = 0;
    screen_drawable_size(&w, &h);
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT);
    int32_t vw = w, vh = w * 3 / 4;
    if (vh > h) {
        vh = h;
        vw = h * 4 / 3;
    }
    glViewport((w - vw) / 2, (h - vh) / 2, vw, vh);
}

int main(void) {
    if (screen_open(PSCREEN_MODE_640X480X8, 8, 1, PSCREEN_OPENGL, 0) != 0) {
        fprintf(stderr, "gl_cube: %s\n", pscreen_error_text());
        return 1;
    }
    glDisable(GL_DITHER);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    double a = 0.0, b = 0.0, points[8][2];
    while (key_poll() == PSCREEN_KEY_NONE) {
        set_viewport();
        project(a, b, points);
        glBegin(GL_LINES);
        for (int e = 0; e < 12; ++e) {
            glColor3ubv(COLOURS[e / 4]);
            glVertex2dv(points[EDGES[e][0]]);
            glVertex2dv(points[EDGES[e][1]]);
        }
        glEnd();
        screen_flip(); /* shows the frame and takes the window's keys and close requests */
        a += 0.02;
        b -= 0.02;
        pause_ms(FRAME_PAUSE_MS);
    }
    screen_close();
    return 0;
}
