#pragma once
/* Symbols of the library's interface; everything else stays hidden. */

#define VOSTRA_API __attribute__((visibility("default")))
