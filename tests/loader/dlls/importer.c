/* A DLL importing a function by number from loader_ordinals.dll and others
   by name from the system's libraries. */
#include <stdlib.h>

__declspec(dllimport) int ordinal_twice(int x);

int __stdcall DllMain(void* base, unsigned long reason, void* reserved) {
    (void)base;
    (void)reason;
    (void)reserved;
    return 1;
}

__declspec(dllexport) int importer_call(int x) { return ordinal_twice(x) + abs(-1); }
