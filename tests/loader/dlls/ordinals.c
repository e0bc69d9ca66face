/* A DLL whose one function is exported by number only (see ordinals.def). */
int ordinal_twice(int x) { return 2 * x; }

int __stdcall DllMain(void* base, unsigned long reason, void* reserved) {
    (void)base;
    (void)reason;
    (void)reserved;
    return 1;
}
