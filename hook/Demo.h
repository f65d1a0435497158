#ifndef STELVARO_DEMO_H
#define STELVARO_DEMO_H

/* The hook library: while installed, it sends the toolbar's X window a ClientMessage of
 * type "STELVARO_NOTICE" whose first value is 1032 whenever the pointer may have moved onto
 * or within another window. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Starts watching the pointer for `window`; a second call replaces the first. Returns 1
 * when the watch runs, 0 when the X server or its input extension cannot be reached. */
unsigned char InstallHook(uint32_t window);
/* Stops the watch and waits for it to end. */
void UninstallHook(void);

#ifdef __cplusplus
}
#endif

#define STELVARO_NOTICE_ATOM "STELVARO_NOTICE"
#define STELVARO_NOTICE 1032

#endif
