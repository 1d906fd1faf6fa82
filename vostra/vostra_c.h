#ifndef VOSTRA_VOSTRA_C_H
#define VOSTRA_VOSTRA_C_H
/* The class Vostra for a C program: an object is made, its properties are put and got and its
 * methods called by name, with values as the dispatch interface passes them. Every call returns
 * the automation error number of the member (0 on success); vostra_error_text tells why. */

#include "vostra/vostra_export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VostraObject VostraObject;

/* The kinds of value, in the order of the dispatch interface's variants. */
enum {
    VOSTRA_EMPTY = 0,
    VOSTRA_NULL = 1,
    VOSTRA_INTEGER = 2,
    VOSTRA_LONG = 3,
    VOSTRA_DOUBLE = 4,
    /* Days since 1899-12-30 00:00 UT; the fraction is the time of day. */
    VOSTRA_DATE = 5,
    VOSTRA_STRING = 6,
    VOSTRA_BOOLEAN = 7
};

typedef struct VostraValue {
    int type;
    double number;    /* numbers, dates and booleans (true is -1) */
    const char* text; /* VOSTRA_STRING only; a got text lives until the next call on the object */
} VostraValue;

/* A new object with the machine's clock and zone; NULL when memory ran out. */
VOSTRA_API VostraObject* vostra_new(void);
VOSTRA_API void vostra_free(VostraObject* object);

VOSTRA_API int vostra_put(VostraObject* object, const char* name, VostraValue value);
VOSTRA_API int vostra_get(VostraObject* object, const char* name, VostraValue* value);
/* Arguments in their natural order; trailing optional ones may be left out. result may be NULL. */
VOSTRA_API int vostra_call(VostraObject* object, const char* name, const VostraValue* args, int count,
                           VostraValue* result);
/* The text of the object's last error, "" after a call that succeeded. */
VOSTRA_API const char* vostra_error_text(const VostraObject* object);

#ifdef __cplusplus
}
#endif

#endif
