/* Jupiter's rise and set on a UT day at a site, through libvostra's C interface.
 *   rise_set_c DEGREES_WEST DEGREES_NORTH yyyy-mm-dd
 * Build: cc rise_set.c $(pkg-config --cflags --libs vostra) -o rise_set_c */
#include <vostra/vostra_c.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

/* The fraction of the day gives the time, while exactly -1 prints "none" and exactly 0 prints "-". */
static void print_time(const char* label, double date) {
    /* Rounding can reach 86400 just before midnight; the remainder turns that into 00:00:00
       instead of 24:00:00. A fraction of 0.75 gives 64800 seconds, printed as 18:00:00. */
    long seconds = lround((date - floor(date)) * 86400.0) % 86400;
    if (date == -1.0)
        printf(" %s none", label);
    else if (date == 0.0)
        printf(" %s -", label);
    else
        printf(" %s %02ld:%02ld:%02ld", label, seconds / 3600, seconds / 60 % 60, seconds % 60);
}

/* Turns the library's zero-for-success into 1, so calls can be chained with &&. */
static int check(VostraObject* object, int error, const char* what) {
    if (error != 0)
        fprintf(stderr, "rise_set_c: %s failed: error %d, %s\n", what, error, vostra_error_text(object));
    return error == 0;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: rise_set_c DEGREES_WEST DEGREES_NORTH yyyy-mm-dd\n");
        return 2;
    }
    VostraObject* object = vostra_new();
    if (object == NULL)
        return 1;
    VostraValue lng = {VOSTRA_DOUBLE, atof(argv[1]), NULL};
    VostraValue lat = {VOSTRA_DOUBLE, atof(argv[2]), NULL};
    VostraValue date = {VOSTRA_STRING, 0.0, argv[3]};
    VostraValue body = {VOSTRA_STRING, 0.0, "Jupiter"};
    VostraValue rise, set;
    /* The site, day and planet are set before RADEC2ALTAZ runs, and the results are read after it.
       The chain stops at the first failure, so rise and set, which start uninitialised, are used
       only when ok is 1. */
    int ok = check(object, vostra_put(object, "LNG", lng), "LNG") &&
             check(object, vostra_put(object, "lat", lat), "lat") &&
             check(object, vostra_put(object, "UTDate", date), "UTDate") &&
             check(object, vostra_put(object, "PlanetName", body), "PlanetName") &&
             check(object, vostra_call(object, "RADEC2ALTAZ", &date, 1, NULL), "RADEC2ALTAZ") &&
             check(object, vostra_get(object, "RiseDate", &rise), "RiseDate") &&
             check(object, vostra_get(object, "SetDate", &set), "SetDate");
    if (ok) {
        printf("Jupiter");
        print_time("rise", rise.number);
        print_time("set", set.number);
        printf("\n");
    }
    /* Reached on success and failure alike, so the object is freed once either way. */
    vostra_free(object);
    return ok ? 0 : 1;
}
